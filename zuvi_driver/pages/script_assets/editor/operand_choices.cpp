/*
 * Decides which editor an operand gets and converts between operand values and what that editor
 * shows. operandEditorFor() yields a spec from the operand's type and the opcode's naming;
 * operandChoices() then turns that spec into list entries. tickedBits() and bitsValue() are the
 * two directions of a bits editor.
 */
#include "pages/script_assets/editor/operand_choices.hpp"

#include "logic/scripts/hid_keys.hpp"
#include "logic/scripts/registers.hpp"

namespace script_editor {

namespace {

constexpr int kFallbackRegister = 4;

OperandEditorSpec numberSpec(OprandType type) {
  const OprandTypeInfo& info = oprandTypeInfo(type);
  // "u16" for both byte orders: the field edits the value, not its bytes.
  QString caption = QString::fromLatin1(info.name);
  if (caption.endsWith(u"le") || caption.endsWith(u"be")) caption.chop(2);
  return {OperandEditorKind::number, caption, OprandNaming::none, info.min, info.max};
}

}  // namespace

OperandEditorSpec operandEditorFor(const InstrInfo& info, int operand) {
  const OprandType type = info.oprandTypes.at(operand);
  if (type == OprandType::reg) return {OperandEditorKind::registerChoice, QStringLiteral("Register")};
  // Only a u8 operand can carry names; an operand of another type gets the number field even when
  // its opcode has a naming.
  const OprandNaming naming = type == OprandType::u8 ? oprandNaming(info.opcode) : OprandNaming::none;
  switch (naming) {
    case OprandNaming::key:
      return {OperandEditorKind::nameChoice, QStringLiteral("Key"), naming};
    case OprandNaming::media:
      return {OperandEditorKind::nameChoice, QStringLiteral("Media"), naming};
    case OprandNaming::modifierBits:
      return {OperandEditorKind::bits, QStringLiteral("Modifier"), naming};
    case OprandNaming::mouseBits:
      return {OperandEditorKind::bits, QStringLiteral("Mouse"), naming};
    case OprandNaming::none:
      break;
  }
  return numberSpec(type);
}

std::vector<OperandChoice> operandChoices(const OperandEditorSpec& spec) {
  std::vector<OperandChoice> choices;
  if (spec.kind == OperandEditorKind::registerChoice) {
    for (const RegisterInfo& reg : Registers::regs()) choices.emplace_back(reg.id, reg.name);
    return choices;
  }
  // A number spec ends here with an empty list, so the name table is looked up only for a real
  // naming.
  if (spec.naming == OprandNaming::none) return choices;
  for (const HidName& entry : oprandNameTable(spec.naming).entries())
    choices.emplace_back(entry.value,
                         entry.name + QStringLiteral(" 0x") +
                             QStringLiteral("%1").arg(entry.value, 2, 16, QLatin1Char('0')).toUpper());
  return choices;
}

// The range is tested on the 64-bit value before the cast, since narrowing first could turn
// 4294967300 into the valid-looking id 4.
int shownRegister(qint64 id) {
  return id >= 0 && id <= 255 && Registers::getRegisterInfoById(int(id)) ? int(id) : kFallbackRegister;
}

std::vector<int> tickedBits(OprandNaming naming, qint64 value) {
  std::vector<int> ticked;
  for (const HidName& entry : oprandNameTable(naming).entries())
    if (entry.value & value) ticked.push_back(entry.value);
  return ticked;
}

// Bits that no table entry covers are lost on the way through tickedBits() and back: with entries
// 1 and 2 only, a value of 5 ticks 1 and returns as 1.
qint64 bitsValue(const std::vector<int>& ticked) {
  qint64 value = 0;
  for (int bit : ticked) value |= bit;
  return value;
}

QString noInstructionLabel() { return QStringLiteral("----"); }

}  // namespace script_editor
