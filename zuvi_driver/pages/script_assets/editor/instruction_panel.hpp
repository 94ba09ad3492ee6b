#pragma once
// The panel right of the script text for the line at the cursor: the line's
// instruction picked from the instruction table, an editor per operand and
// the instruction's description. A choice rewrites the line: a new
// instruction with every operand 0, or the instruction with the new operand
// (jump targets as numbers; a comment on the line goes).
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "logic/scripts/instr.hpp"

class DropDownSingleSelection;
class QLabel;
class QVBoxLayout;

class InstructionPanel : public QWidget {
 public:
  // `rewriteLine` replaces the cursor's line with the text given.
  explicit InstructionPanel(std::function<void(const QString&)> rewriteLine, QWidget* parent = nullptr);

  // Shows what `line` holds, read leniently (operands it cannot read are 0).
  void showLine(const QString& line);

  DropDownSingleSelection* instructionChoice() const { return instruction_; }
  // The operand editors, in operand order.
  const std::vector<QWidget*>& operandEditors() const { return editors_; }
  QString description() const;

 private:
  void showDescription();
  void instructionChosen(int opcode);
  void operandChosen(int operand, qint64 value);
  void rebuildOperands();
  // Shows the operands' values in the editors that are there.
  void refreshOperands();
  QWidget* operandEditor(int operand);

  std::function<void(const QString&)> rewriteLine_;
  std::optional<Instr> instr_;
  DropDownSingleSelection* instruction_;
  QVBoxLayout* operands_;
  std::vector<QWidget*> editors_;
  QLabel* description_;
};
