/*
 * Turns a slot's bytes into the text an editor opens with, and keeps from an assembly just the
 * instructions and block bytes that differs() later compares with a newer run.
 */
#include "pages/script_assets/editor/slot_script.hpp"

#include "logic/scripts/assembler.hpp"
#include "logic/scripts/script_buffer.hpp"
#include "logic/streams/memory_stream.hpp"

namespace script_editor {

zuvi::Result<QString, QString> slotText(QByteArray bytes, bool generateLabels) {
  MemoryStream stream(bytes);
  auto parsed = Assembler::parseSlot(stream);
  if (!parsed) return zuvi::err(parsed.error());
  QList<Instr>& instrs = parsed->instrs;
  // At most one END goes, the last; an END further up stays in the text.
  if (!instrs.isEmpty() && instrs.back().opcode() == kEndOpcode) instrs.removeLast();
  QString text = Assembler::disassemble(instrs, parsed->dbs, generateLabels);
  if (!instrs.isEmpty()) text += u'\n';
  return text;
}

AcceptedAssembly acceptedOf(const AssembleResult& run) {
  AcceptedAssembly accepted{run.instrs, {}};
  accepted.dbs.reserve(run.dbs.size());
  for (const AssemblyDefineBytes& db : run.dbs) accepted.dbs.append(db.bytes);
  return accepted;
}

bool differs(const std::optional<AcceptedAssembly>& accepted, const AssembleResult& run) {
  // The size check also keeps the index below in range for both lists: with 2 accepted blocks
  // against 3 new ones the loop never starts.
  if (!accepted || accepted->instrs != run.instrs || accepted->dbs.size() != run.dbs.size()) return true;
  for (qsizetype i = 0; i < run.dbs.size(); ++i)
    if (accepted->dbs[i] != run.dbs[i].bytes) return true;
  return false;
}

}  // namespace script_editor
