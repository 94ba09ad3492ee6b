// Assembler::parseBytes: a slot's script buffer to instructions and data
// blocks.
#include <QSet>

#include "logic/scripts/assembler.hpp"
#include "logic/scripts/script_buffer.hpp"

namespace {

bool isEnd(const Instr& instr) { return instr.opcode() == kEndOpcode; }

bool anyNonZero(const QByteArray& buffer, qsizetype from, qsizetype to) {
  for (qsizetype i = from; i < to; ++i) {
    if (buffer[i] != '\0') return true;
  }
  return false;
}

struct Blocks {
  QList<QByteArray> dbs;
  qsizetype areaStart;  // lowest byte that belongs to the blocks and tail
  int count = 0;        // the blocks the count byte names
};

// Walks the blocks down from the count byte. An empty block is listed too:
// its length byte takes space, so later blocks and the code's references to
// them keep their addresses.
Blocks readBlocks(MemoryStream& stream) {
  const QByteArray& buffer = stream.buffer();
  const qsizetype length = buffer.size();
  Blocks blocks{{}, std::max<qsizetype>(length - ScriptBuffer::kTailBytes, 0)};
  if (length < ScriptBuffer::kTailBytes + 1) return blocks;
  stream.setPosition(length - ScriptBuffer::kTailBytes);
  blocks.count = stream.u8();
  qsizetype position = length - ScriptBuffer::kTailBytes - 1;
  for (int k = 0; k < blocks.count; ++k) {
    if (position < 1 || position >= length) break;
    const int size = quint8(buffer[position]);
    if (position - size < 0) break;
    blocks.dbs.append(buffer.mid(position - size, size));
    position -= size + 1;
  }
  blocks.areaStart = position + 1;
  return blocks;
}

// Decodes from the stream's position until an END is followed by nothing
// but zero bytes before `codeEnd`. Nothing (and the position back where it
// was) when the bytes do not decode that far.
std::optional<QList<Instr>> decodeToLastEnd(MemoryStream& stream, qsizetype codeEnd) {
  const qsizetype start = stream.position();
  // Only zero bytes follow from here on: found once, not after every END.
  qsizetype zerosFrom = codeEnd;
  while (zerosFrom > start && stream.buffer()[zerosFrom - 1] == '\0') --zerosFrom;
  QList<Instr> instrs;
  while (stream.position() < codeEnd) {
    auto decoded = Instr::fromStream(stream);
    if (!decoded || !*decoded || stream.position() > codeEnd) break;
    instrs.append(std::move(**decoded));
    if (isEnd(instrs.back()) && stream.position() >= zerosFrom) return instrs;
  }
  stream.setPosition(start);
  return std::nullopt;
}

// The code after the first END. Code may go on behind it (a subroutine
// reached by CALL, say); it is kept when it decodes cleanly up to a last END
// that only zero bytes follow, so that opening and saving a slot never drops
// it.
void decodeAfterFirstEnd(MemoryStream& stream, QList<Instr>& instrs, qsizetype codeEnd) {
  if (!anyNonZero(stream.buffer(), stream.position(), codeEnd)) return;
  if (auto more = decodeToLastEnd(stream, codeEnd)) instrs += std::move(*more);
}

// A jump may land on the zero bytes right behind the code: the END that a
// script written "END", ".out:", "END" ends with. Such a run of targets,
// each right behind the one before, is kept as END instructions, so that
// the jumps name labels there. A target further into the zeros keeps its
// number: reading every zero up to it as END would fill the text with lines
// the script never had. Whatever lies behind the code and was not kept
// counts as the zeros a save writes there, so that a slot opens as the text
// its saved form opens as.
void endsWhereJumpsLand(MemoryStream& stream, QList<Instr>& instrs, qsizetype codeEnd) {
  QSet<qint64> targets;
  for (const Instr& instr : instrs) {
    const auto target = instr.getJumpAddr(instr.address);
    if (target && *target >= stream.position() && *target < codeEnd) targets.insert(*target);
  }
  const InstrInfo& end = *Instructions::getInstrInfoByOpcode(kEndOpcode);
  qsizetype address = stream.position();
  while (targets.contains(address)) instrs.append(Instr(end, {}, int(address++)));
  stream.setPosition(address);
}

struct Parsed {
  ParsedScript script;
  qsizetype areaStart;  // of the blocks and tail
  int blockCount;       // as the count byte gives it
};

zuvi::Result<Parsed, QString> parse(MemoryStream& stream) {
  Blocks blocks = readBlocks(stream);
  stream.setPosition(0);
  QList<Instr> instrs;
  while (true) {
    auto decoded = Instr::fromStream(stream);
    if (!decoded) return zuvi::err(decoded.error());
    if (!*decoded) break;
    instrs.append(std::move(**decoded));
    if (isEnd(instrs.back())) {
      decodeAfterFirstEnd(stream, instrs, blocks.areaStart);
      endsWhereJumpsLand(stream, instrs, blocks.areaStart);
      break;
    }
  }
  return Parsed{ParsedScript{std::move(instrs), std::move(blocks.dbs)}, blocks.areaStart,
                blocks.count};
}

// Where the code stops being script: after its last instruction, or at the
// final END, whose zero byte may be the lowest byte of the blocks.
qsizetype codeEnd(const QList<Instr>& instrs) {
  if (instrs.isEmpty()) return 0;
  const Instr& last = instrs.back();
  return isEnd(last) ? last.address : last.address + last.length();
}

}  // namespace

zuvi::Result<ParsedScript, QString> Assembler::parseBytes(MemoryStream& stream) {
  auto parsed = parse(stream);
  if (!parsed) return zuvi::err(parsed.error());
  return std::move(parsed->script);
}

zuvi::Result<ParsedScript, QString> Assembler::parseSlot(MemoryStream& stream) {
  const qsizetype length = stream.buffer().size();
  if (length > ScriptBuffer::kMaxSlotLength) {
    return zuvi::err(QStringLiteral("Script slot too large: %1 bytes, at most %2")
                         .arg(length)
                         .arg(ScriptBuffer::kMaxSlotLength));
  }
  if (length < ScriptBuffer::kTailBytes) {
    return zuvi::err(QStringLiteral("Script slot too small: %1 bytes, at least %2")
                         .arg(length)
                         .arg(ScriptBuffer::kTailBytes));
  }
  auto parsed = parse(stream);
  if (!parsed) return zuvi::err(parsed.error());
  if (parsed->script.dbs.size() < parsed->blockCount) {
    return zuvi::err(QStringLiteral("Data block count %1, but the slot holds %2 blocks")
                         .arg(parsed->blockCount)
                         .arg(parsed->script.dbs.size()));
  }
  if (codeEnd(parsed->script.instrs) > parsed->areaStart) {
    return zuvi::err(QStringLiteral("Code runs into the data blocks at %1").arg(parsed->areaStart));
  }
  return std::move(parsed->script);
}
