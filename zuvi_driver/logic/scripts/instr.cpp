/*
 * Decodes one instruction from bytes, encodes it again and writes it as script text. The opcode
 * selects an InstrInfo, whose operand types steer both the reading in fromStream and the writing
 * in toBytes. For text, toString asks BoundaryInstrs which operand is a jump target and leaves the
 * others to _oprandToString. An Instr keeps only a pointer to its InstrInfo, which must outlive
 * it.
 */
#include "logic/scripts/instr.hpp"

#include "logic/scripts/boundary_instrs.hpp"
#include "logic/scripts/instr_operand.hpp"
#include "logic/scripts/number_text.hpp"
#include "logic/scripts/operand_names.hpp"
#include "logic/scripts/registers.hpp"
#include "logic/scripts/script_trace.hpp"

namespace {

// "0x" and upper-case hex digits, "-0x" before the magnitude of negatives.
void appendHexOprand(QString& out, qint64 value) {
  if (value < 0) out += u'-';
  out += QLatin1String("0x");
  // Negating as unsigned avoids signed overflow; -5 becomes 5 and is written "-0x5".
  const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
  appendNumber(out, qint64(magnitude), 16, 1, true);
}

// Names of the set bits 0 to 7, lowest first. Bits without a name follow
// as one number, so that the text always reads back: a lone number stands
// for the whole value, and after a name further numbers add bits.
void appendBitNames(QString& out, const HidNameTable& table, qint64 value) {
  bool first = true;
  // With the mouse table, 33 gives hidmouse_0 followed by the number 32.
  int unnamed = 0;
  for (int bit = 0; bit < 8; ++bit) {
    const int mask = 1 << bit;
    if (!(value & mask)) continue;
    const auto name = table.name(mask);
    if (!name) {
      unnamed |= mask;
      continue;
    }
    if (!first) out += u' ';
    out += *name;
    first = false;
  }
  if (!unnamed) return;
  if (!first) out += u' ';
  appendNumber(out, unnamed);
}

}  // namespace

Instr::Instr(const InstrInfo& info, Oprands oprands, int address)
    : address(address), oprands(std::move(oprands)), info_(&info) {}

Instr Instr::empty(const InstrInfo& info) {
  // One zero per operand type, so the count check in toBytes holds.
  return Instr(info, Oprands(info.oprandTypes.size(), 0));
}

// Has three outcomes: an instruction, nothing (at the end of the stream, or for cut-off operands
// when not strict), or an error. An unknown opcode is an error in either mode.
Instr::ParseResult Instr::fromStream(MemoryStream& stream, bool strict) {
  if (stream.eof()) return std::optional<Instr>();
  const qsizetype start = stream.position();
  const int opcode = stream.u8();
  const InstrInfo* info = Instructions::getInstrInfoByOpcode(opcode);
  if (!info) return zuvi::err(QStringLiteral("Invalid opcode: ") + QString::number(opcode));
  try {
    Oprands values = InstrOprand::getOprands(stream, info->oprandTypes);
    return std::optional<Instr>(Instr(*info, std::move(values), int(start)));
  } catch (const MemoryStreamError& error) {
    if (scriptTraceEnabled()) {
      scriptTrace(QStringLiteral("stream pos %1 instr: %2, error: %3")
                      .arg(start)
                      .arg(info->mnemonic, QString::fromUtf8(error.what())));
    }
    // Back to the opcode byte, so that a failed read of operands consumes nothing.
    stream.setPosition(start);
    if (strict) return zuvi::err(QStringLiteral("Invalid oprands"));
    return std::optional<Instr>();
  }
}

Instr::ParseResult Instr::fromBytes(const QByteArray& bytes, bool strict) {
  QByteArray buffer = bytes;
  MemoryStream stream(buffer);
  return fromStream(stream, strict);
}

std::optional<QByteArray> Instr::toBytes() const {
  const QList<OprandType>& types = oprandTypes();
  // The loop below indexes the operands by type, so the counts must match.
  if (types.size() != oprands.size()) return std::nullopt;
  QByteArray bytes;
  bytes.reserve(length());
  bytes.append(char(opcode()));
  for (qsizetype i = 0; i < types.size(); ++i)
    InstrOprand::appendBytes(bytes, types[i], oprands[i]);
  return bytes;
}

QString Instr::toString(bool overrideJmpDestWithLabel) const {
  QString text;
  text.reserve(48);
  text += mnemonic();
  const std::optional<int> targetIndex = BoundaryInstrs::addrOprandIndex(opcode());
  for (qsizetype i = 0; i < oprands.size(); ++i) {
    text += u' ';
    // For a non-jump targetIndex is empty and equals no index.
    if (overrideJmpDestWithLabel && targetIndex == i) {
      if (const auto target = getJumpAddr(address)) {
        appendJumpLabelName(text, *target);
        continue;
      }
    }
    _oprandToString(text, int(i));
    // Together with the blank before each operand this puts two blanks between neighbours.
    if (i + 1 < oprands.size()) text += u' ';
  }
  return text;
}

void Instr::_oprandToString(QString& out, int index) const {
  const qint64 value = oprands[index];
  // Registers and names all stand for single bytes.
  const bool isByte = value >= 0 && value <= 255;
  if (index < oprandTypes().size() && oprandTypes()[index] == OprandType::reg) {
    if (isByte) Registers::appendName(out, int(value));
    return;
  }
  // Comes before the naming, so every non-register operand of a jump is hex, not just its target.
  if (isJump()) return appendHexOprand(out, value);
  // Values beyond a byte stay plain numbers; narrowing them to int could otherwise match a wrong
  // name.
  const OprandNaming naming = isByte ? oprandNaming(opcode()) : OprandNaming::none;
  switch (naming) {
    case OprandNaming::key:
    case OprandNaming::media:
      if (const auto name = oprandNameTable(naming).name(int(value))) {
        out += *name;
        return;
      }
      break;
    case OprandNaming::modifierBits:
    case OprandNaming::mouseBits:
      return appendBitNames(out, oprandNameTable(naming), value);
    case OprandNaming::none:
      break;
  }
  appendNumber(out, value);
}

std::optional<qint64> Instr::getJumpAddr(qint64 pc) const {
  return BoundaryInstrs::oprand2absAddr(opcode(), oprands, pc);
}

bool Instr::operator==(const Instr& other) const {
  // The address is left out, so the same instruction at two offsets compares equal.
  return mnemonic() == other.mnemonic() && oprandTypes() == other.oprandTypes() &&
         oprands == other.oprands;
}

void appendJumpLabelName(QString& out, qint64 address) {
  // Used for both the label line and the jump operand, so the two agree: 0x20 gives "loc_0020".
  out += QLatin1String("loc_");
  appendNumber(out, address, 16, 4);
}
