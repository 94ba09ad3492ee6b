#pragma once
// The info panel's editor for each operand of an instruction: a register
// list, a list of key or media names, modifier or mouse-button bits to tick,
// or a number field over the operand type's range. The captions are the
// script tools' own English words.
#include <QString>
#include <utility>
#include <vector>

#include "logic/scripts/instructions.hpp"
#include "logic/scripts/operand_names.hpp"

namespace script_editor {

using OperandChoice = std::pair<int, QString>;  // (value, label)

enum class OperandEditorKind {
  registerChoice,
  nameChoice,  // one key or media name
  bits,        // modifier or mouse-button bits
  number,
};

struct OperandEditorSpec {
  OperandEditorKind kind;
  QString caption;
  OprandNaming naming = OprandNaming::none;  // of names and bits
  qint64 min = 0;                            // of numbers
  qint64 max = 0;
  bool operator==(const OperandEditorSpec&) const = default;
};

OperandEditorSpec operandEditorFor(const InstrInfo& info, int operand);
// The entries of a choice or bits editor: registers by name, names with
// their code ("hidkey_A 0x04").
std::vector<OperandChoice> operandChoices(const OperandEditorSpec& spec);
// The register list shows an id that no register has as register id 4.
int shownRegister(qint64 id);
// The ticked entries of a bits editor: those whose code shares a bit with
// `value`.
std::vector<int> tickedBits(OprandNaming naming, qint64 value);
// The bitwise or of the ticked codes.
qint64 bitsValue(const std::vector<int>& ticked);

// "----": the instruction list's entry while the line holds no instruction.
inline constexpr int kNoInstruction = -1;
QString noInstructionLabel();

}  // namespace script_editor
