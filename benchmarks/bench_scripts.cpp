// Assembling and disassembling a full 4 KiB script slot.
#include <benchmark/benchmark.h>

#include "logic/scripts/assembler.hpp"
#include "logic/scripts/script_buffer.hpp"

namespace {

constexpr int kSlotLength = 4096;

// A script whose code and blocks fill the slot: key presses, delays,
// arithmetic, loops with labels, calls and two data blocks.
QStringList fullSlotScript() {
  // These blocks take the part of the slot that kCodeRoom leaves free; lengthening them means
  // lowering that constant.
  QStringList lines = {".greeting: \"Hello from a full slot; with a comment after\" ; note",
                       ".keys: h\"zuvi123\"", ".raw: " + QStringList(120, "0x5a").join(u' ')};
  const QStringList body = {"PRESS_SK hidkey_L_Ctrl hidkey_L_Shift",
                            "PRESS_GK hidkey_A",
                            "SLEEP 20",
                            "RELEASE_GK hidkey_A",
                            "RELEASE_SK",
                            "MOV16 R0, greeting",
                            "MOV8 R1 10 ; counter",
                            "ADD8 R1 1",
                            "MOV32 GL_1 123456",
                            "MO_XYZ 0 -5",
                            "DJNZ R1 loop%1",
                            "CJNE R0 R1 next%1",
                            "SJMP loop%1",
                            "CALL loop0"};
  // Must match what the lines of body assemble to, since the loop below counts with it instead of
  // measuring.
  constexpr int kBodyBytes = 43;
  constexpr int kCodeRoom = 3900;  // the slot less the blocks and the tail
  int block = 0;
  // Stops while the next copy still stays under the room: 90 copies make 3870 bytes, and a 91st
  // would reach 3913. With 14 body lines and two labels each, that gives 1440 lines.
  for (int bytes = 0; bytes + kBodyBytes < kCodeRoom; bytes += kBodyBytes) {
    lines.append(QStringLiteral(".loop%1:").arg(block));
    // The copy's number makes its labels unique, so copy 5 jumps to loop5 and next5. Lines without
    // a placeholder go in unchanged, among them the call, which targets loop0 from every copy.
    for (const QString& line : body) lines.append(line.contains("%1") ? line.arg(block) : line);
    lines.append(QStringLiteral(".next%1:").arg(block));
    ++block;
  }
  lines.append("EXIT");
  return lines;
}

// Assembles, then lays code and data blocks out as one image. An empty result means the layout
// failed; assembler messages are not looked at here, so the caller checks them.
QByteArray assembleImage(const QStringList& lines) {
  const AssembleResult result = Assembler::assemble(lines, kSlotLength);
  QList<QByteArray> blocks;
  for (const AssemblyDefineBytes& db : result.dbs) blocks.append(db.bytes);
  const auto image = ScriptBuffer::layout(result.instrs, blocks, kSlotLength);
  return image ? *image : QByteArray();
}

void BM_AssembleFullSlot(benchmark::State& state) {
  const QStringList lines = fullSlotScript();
  // Assembled once outside the timing, both to reject a script with messages and to supply the
  // instruction counts reported below.
  const AssembleResult check = Assembler::assemble(lines, kSlotLength);
  if (!check.messages.isEmpty() || assembleImage(lines).isEmpty()) {
    state.SkipWithError("the benchmark script does not assemble");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(assembleImage(lines));
  int codeBytes = 0;
  for (const Instr& instr : check.instrs) codeBytes += instr.length();
  state.counters["lines"] = double(lines.size());
  state.counters["instrs"] = double(check.instrs.size());
  state.counters["codeBytes"] = codeBytes;
}
BENCHMARK(BM_AssembleFullSlot)->Unit(benchmark::kMicrosecond);

void BM_DisassembleFullSlot(benchmark::State& state) {
  // The image comes without the kept bytes, so zeros stand in for them to make a whole slot. The
  // length check also catches a failed layout, whose empty image leaves only these zeros.
  QByteArray slot = assembleImage(fullSlotScript()) + QByteArray(ScriptBuffer::kKeptBytes, '\0');
  if (slot.size() != kSlotLength) {
    state.SkipWithError("the benchmark script does not assemble");
    return;
  }
  for (auto _ : state) {
    // A new stream for each run, so that parsing starts at the first byte of the slot. The time
    // covers both parsing the bytes and turning them into text.
    MemoryStream stream(slot);
    const auto parsed = Assembler::parseBytes(stream);
    benchmark::DoNotOptimize(Assembler::disassemble(parsed->instrs, parsed->dbs, true));
  }
}
BENCHMARK(BM_DisassembleFullSlot)->Unit(benchmark::kMicrosecond);

}  // namespace
