// Opening a device script slot: its byte image is read into instructions and
// data blocks, shown as script text (with and without jump labels), and that
// text goes through the assembler as the editor does. Memory errors,
// undefined behaviour and crashes only; whether the text assembles back into
// the same slot is the script tests' business.
//
// Input: the slot's bytes.
#include <QStringList>
#include <cstdint>

#include "fuzz_support.hpp"
#include "logic/scripts/assembler.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zuvi_fuzz::silence_standard_output();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QByteArray slot(reinterpret_cast<const char*>(data), qsizetype(size));
  const QByteArray original = slot;
  MemoryStream stream(slot);
  const auto parsed = Assembler::parseBytes(stream);
  zuvi_fuzz::require(slot == original);  // reading never writes
  if (!parsed) return 0;
  for (bool labels : {false, true}) {
    const QString text = Assembler::disassemble(parsed->instrs, parsed->dbs, labels);
    (void)Assembler::assemble(text.split(u'\n'), int(size));
  }
  return 0;
}
