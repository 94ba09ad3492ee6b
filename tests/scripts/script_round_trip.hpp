#pragma once
// The round trip of a script through a device slot: text assembled and laid
// out as the slot image, the image read back and disassembled the way the
// script editor opens a slot, and that text assembled again.
#include <QByteArray>
#include <QStringList>

#include "logic/scripts/assembler.hpp"
#include "logic/scripts/script_buffer.hpp"

struct SlotReading {
  bool generateLabels;
  bool dropFinalEnd;  // as the editor does
};

// The slot image of assembled text, or the messages / layout error.
inline zuvi::Result<QByteArray, QString> assembleToImage(const QStringList& lines, int slotLength) {
  const AssembleResult result = Assembler::assemble(lines, slotLength);
  if (!result.messages.isEmpty()) {
    QStringList texts;
    for (const EditorOverlayMessage& m : result.messages) texts.append(toString(m));
    return zuvi::err(texts.join(u'\n'));
  }
  QList<QByteArray> blocks;
  for (const AssemblyDefineBytes& block : result.dbs) blocks.append(block.bytes);
  return ScriptBuffer::layout(result.instrs, blocks, slotLength);
}

// The text a slot of these bytes (its kept tail included) opens as.
inline zuvi::Result<QString, QString> openWholeSlot(QByteArray slot, SlotReading reading) {
  MemoryStream stream(slot);
  auto parsed = Assembler::parseSlot(stream);
  if (!parsed) return zuvi::err(parsed.error());
  QList<Instr> instrs = parsed->instrs;
  if (reading.dropFinalEnd && !instrs.isEmpty() && instrs.back().opcode() == 0) instrs.removeLast();
  QString text = Assembler::disassemble(instrs, parsed->dbs, reading.generateLabels);
  if (!instrs.isEmpty()) text += u'\n';
  return text;
}

// The text a slot holding `image` opens as; the kept tail bytes are junk.
inline zuvi::Result<QString, QString> openSlot(const QByteArray& image, SlotReading reading) {
  return openWholeSlot(image + QByteArray(ScriptBuffer::kKeptBytes, char(0xEE)), reading);
}
