// The script assembler on text a user typed or pasted, the slot layout of
// what it assembled, and opening that slot image again.
//
// Input: [slot size code][script text, UTF-8]; the slot holds 64 << (code % 8)
// bytes (64 to 8192).
#include <QStringList>
#include <cstdint>

#include "fuzz_support.hpp"
#include "fuzz_support_qt.hpp"
#include "logic/scripts/assembler.hpp"
#include "logic/scripts/script_buffer.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zuvi_fuzz::silence_standard_output();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zuvi_fuzz::Input input(data, size);
  const int slotLength = 64 << (input.u8() % 8);
  const QStringList lines = QString::fromUtf8(zuvi_fuzz::qt_bytes(input.rest_view())).split(u'\n');
  const AssembleResult result = Assembler::assemble(lines, slotLength);
  zuvi_fuzz::require(result.lineIndex2AsmAddr.size() == lines.size());
  for (const EditorOverlayMessage& message : result.messages)
    zuvi_fuzz::require(message.lineIndex >= 0 && message.lineIndex < lines.size());
  if (!result.messages.isEmpty()) return 0;

  QList<QByteArray> blocks;
  for (const AssemblyDefineBytes& block : result.dbs) blocks.append(block.bytes);
  const auto image = ScriptBuffer::layout(result.instrs, blocks, slotLength);
  if (!image) return 0;
  QByteArray slot = *image + QByteArray(ScriptBuffer::kKeptBytes, '\0');
  MemoryStream stream(slot);
  if (const auto parsed = Assembler::parseBytes(stream))
    (void)Assembler::disassemble(parsed->instrs, parsed->dbs, true);
  return 0;
}
