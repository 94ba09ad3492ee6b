/*
 * Turns bytes into instructions and back, and instructions into script text. fromStream looks up
 * the InstrInfo of an opcode and reads the operands by the types listed there; toBytes writes them
 * in the same order. toString asks _oprandToString for each operand, which chooses register name,
 * hex, key or bit names, or decimal. An Instr keeps only a pointer to its InstrInfo, so the info
 * must outlive it.
 */
#include "utilitys/scripts/instr.hpp"

#include "utilitys/scripts/boundary_instrs.hpp"
#include "utilitys/scripts/instr_oprand.hpp"
#include "utilitys/scripts/oprand_names.hpp"
#include "utilitys/scripts/registers.hpp"
#include "utilitys/scripts/script_trace.hpp"

namespace {

QString hexOprand(qint64 value) {
  // The sign goes before the prefix and only the digits are upper-cased: 26 gives 0x1A and -26
  // gives -0x1A.
  if (value < 0) return QStringLiteral("-0x") + QString::number(-value, 16).toUpper();
  return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

// Names of the set bits 0 to 7, lowest first. Bits without a name follow
// as one number, so that the text always reads back: a lone number stands
// for the whole value, and after a name further numbers add bits.
QString bitNames(const HidNameTable& table, qint64 value) {
  QStringList parts;
  int unnamed = 0;
  for (int bit = 0; bit < 8; ++bit) {
    const int mask = 1 << bit;
    if (!(value & mask)) continue;
    if (const auto name = table.name(mask))
      parts.append(*name);
    else
      unnamed |= mask;
  }
  // If bits 8 and 16 are set and have no names, the text ends in 24.
  if (unnamed) parts.append(QString::number(unnamed));
  return parts.join(u' ');
}

}  // namespace

Instr::Instr(const InstrInfo& info, QList<qint64> oprands, int address)
    : address(address), oprands(std::move(oprands)), info_(&info) {}

Instr Instr::empty(const InstrInfo& info) {
  // One zero for each operand type, so the count passes the check in toBytes.
  return Instr(info, QList<qint64>(info.oprandTypes.size(), 0));
}

Instr::ParseResult Instr::fromStream(MemoryStream& stream, bool strict) {
  // The end of the stream before an opcode is no error, even in strict mode: the result holds no
  // instruction.
  if (stream.eof()) return std::optional<Instr>();
  const qsizetype start = stream.position();
  const int opcode = stream.u8();
  const InstrInfo* info = Instructions::getInstrInfoByOpcode(opcode);
  // An unknown opcode fails in both modes, since without its operand types the instruction's
  // length cannot be known.
  if (!info) return zuvi::err(QStringLiteral("Invalid opcode: ") + QString::number(opcode));
  try {
    QList<qint64> values = InstrOprand::getOprands(stream, info->oprandTypes);
    return std::optional<Instr>(Instr(*info, std::move(values), int(start)));
  } catch (const MemoryStreamError& error) {
    if (scriptTraceEnabled()) {
      scriptTrace(QStringLiteral("stream pos %1 instr: %2, error: %3")
                      .arg(start)
                      .arg(info->mnemonic, QString::fromUtf8(error.what())));
    }
    // Back to the opcode, so that the caller finds the cut-off instruction unread. Strict mode
    // reports it as an error, the other mode as no instruction.
    stream.setPosition(start);
    if (strict) return zuvi::err(QStringLiteral("Invalid oprands"));
    return std::optional<Instr>();
  }
}

// Reads the first instruction only; bytes after it are ignored.
Instr::ParseResult Instr::fromBytes(const QByteArray& bytes, bool strict) {
  QByteArray buffer = bytes;
  MemoryStream stream(buffer);
  return fromStream(stream, strict);
}

std::optional<QByteArray> Instr::toBytes() const {
  const QList<OprandType>& types = oprandTypes();
  // A missing or surplus operand gives no bytes at all, because the encoding would no longer match
  // the opcode's layout.
  if (types.size() != oprands.size()) return std::nullopt;
  QByteArray bytes;
  bytes.reserve(length());
  bytes.append(char(opcode()));
  for (qsizetype i = 0; i < types.size(); ++i) bytes.append(InstrOprand::toBytes(types[i], oprands[i]));
  return bytes;
}

QString Instr::toString(bool overrideJmpDestWithLabel) const {
  QString text = mnemonic();
  const std::optional<int> targetIndex = BoundaryInstrs::addrOprandIndex(opcode());
  for (qsizetype i = 0; i < oprands.size(); ++i) {
    // An empty targetIndex equals no index, so an instruction without an address operand is
    // written with plain operands throughout.
    if (overrideJmpDestWithLabel && targetIndex == i) {
      if (const auto target = getJumpAddr(address)) {
        text += u' ' + jumpLabelName(*target);
        continue;
      }
    }
    text += u' ' + _oprandToString(int(i));
    // With the leading space of the next operand this makes two spaces between operands, as in "1
    // 2".
    if (i + 1 < oprands.size()) text += u' ';
  }
  return text;
}

QString Instr::_oprandToString(int index) const {
  const qint64 value = oprands[index];
  // Registers and names all stand for single bytes.
  const bool isByte = value >= 0 && value <= 255;
  if (index < oprandTypes().size() && oprandTypes()[index] == OprandType::reg) {
    const RegisterInfo* reg = isByte ? Registers::getRegisterInfoById(int(value)) : nullptr;
    return reg ? reg->name : QString();
  }
  // Register operands have returned above, so in a jump only the other operands are written in
  // hex.
  if (isJump()) return hexOprand(value);
  const OprandNaming naming = isByte ? oprandNaming(opcode()) : OprandNaming::none;
  switch (naming) {
    case OprandNaming::key:
    case OprandNaming::media:
      // A code without a name is written as its decimal number.
      return oprandNameTable(naming).name(int(value)).value_or(QString::number(value));
    case OprandNaming::modifierBits:
    case OprandNaming::mouseBits: return bitNames(oprandNameTable(naming), value);
    case OprandNaming::none: break;
  }
  return QString::number(value);
}

std::optional<qint64> Instr::getJumpAddr(qint64 pc) const {
  return BoundaryInstrs::oprand2absAddr(opcode(), oprands, pc);
}

bool Instr::operator==(const Instr& other) const {
  // The address is left out, so the same instruction at two places compares equal.
  return mnemonic() == other.mnemonic() && oprandTypes() == other.oprandTypes() &&
         oprands == other.oprands;
}

QString jumpLabelName(qint64 address) {
  // Pads to four hex digits but cuts nothing: 26 gives loc_001a, 0x12345 gives loc_12345. Jumps
  // and label lines both take their names from here, so they match.
  return QStringLiteral("loc_") + QString::number(address, 16).rightJustified(4, u'0');
}
