/*
 * Keeps an instruction picker, operand editors and a description in step with one script line.
 * Control runs in a loop: a choice only hands new text to rewriteLine_, and instr_ changes when
 * showLine is called with the line's text. While the opcode stays the same, showLine updates the
 * editors in place; otherwise it rebuilds them. Editor i in editors_ belongs to operand i of
 * instr_.
 */
#include "pages/script_assets/editor/instruction_panel.hpp"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/l10n_scope.hpp"
#include "pages/script_assets/editor/instruction_description.hpp"
#include "pages/script_assets/editor/operand_choices.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/number_options.hpp"

using script_editor::OperandEditorKind;

namespace {

// The first entry stands for no instruction, so the picker has something to show on a line without
// one.
std::vector<DropdownOption> instructionChoices() {
  std::vector<DropdownOption> choices{{script_editor::kNoInstruction, script_editor::noInstructionLabel()}};
  for (const InstrInfo& info : Instructions::instrs()) choices.emplace_back(info.opcode, info.mnemonic);
  return choices;
}

// Takes copies so that sorting leaves the callers' lists alone; the order of ticking does not
// count, so {3, 1} equals {1, 3}.
bool sameSet(std::vector<int> a, std::vector<int> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

}  // namespace

InstructionPanel::InstructionPanel(std::function<void(const QString&)> rewriteLine, QWidget* parent)
    : QWidget(parent), rewriteLine_(std::move(rewriteLine)) {
  setObjectName(QStringLiteral("instructionPanel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(ui::kSpaceS);
  instruction_ = new DropDownSingleSelection(QStringLiteral("Instruction"), script_editor::kNoInstruction,
                                             [this](int opcode) { instructionChosen(opcode); }, instructionChoices());
  instruction_->setObjectName(QStringLiteral("instructionChoice"));
  column->addWidget(instruction_);
  operands_ = new QVBoxLayout;
  operands_->setSpacing(ui::kSpaceS);
  column->addLayout(operands_);
  description_ = new QLabel;
  description_->setObjectName(QStringLiteral("instructionDescription"));
  description_->setWordWrap(true);
  description_->setTextFormat(Qt::PlainText);
  description_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  column->addWidget(description_);
  column->addStretch();
  // Comes after the widgets are made, since it fills the picker, the operand layout and the
  // description.
  showLine(QString());
  // Only the description is fetched again when the localisation scope reports a change.
  if (auto* scope = L10nScope::current())
    connect(scope, &L10nScope::changed, this, &InstructionPanel::showDescription);
}

QString InstructionPanel::description() const { return description_->text(); }

void InstructionPanel::showLine(const QString& line) {
  std::optional<Instr> parsed;
  // Two layers are tested, the result of the reading and the instruction inside it; if either is
  // empty, the panel shows no instruction.
  if (auto read = Instr::fromString(line, /*allowInvalidOprands=*/true); read && *read) parsed = std::move(**read);
  // Must be worked out before instr_ is overwritten on the next line.
  const bool sameInstruction = parsed && instr_ && parsed->opcode() == instr_->opcode();
  instr_ = std::move(parsed);
  // Keeping the editors matters when the new text comes from one of them: a number field or list
  // stays in place while the user works with it.
  if (sameInstruction) return refreshOperands();
  instruction_->setValue(instr_ ? instr_->opcode() : script_editor::kNoInstruction);
  showDescription();
  rebuildOperands();
}

void InstructionPanel::showDescription() {
  description_->setText(script_editor::instructionDescription(instr_ ? instr_->opcode() : script_editor::kNoInstruction));
}

void InstructionPanel::instructionChosen(int opcode) {
  const InstrInfo* info = Instructions::getInstrInfoByOpcode(opcode);
  // Picking the "no instruction" entry, or an opcode the table lacks, leaves the line as it is.
  if (opcode == script_editor::kNoInstruction || !info) return;
  rewriteLine_(Instr::empty(*info).toString());
}

void InstructionPanel::operandChosen(int operand, qint64 value) {
  // An editor waiting for its deletion still carries its old index, which the present instruction
  // may not have.
  if (!instr_ || operand >= instr_->oprands.size()) return;
  // Works on a copy: instr_ keeps describing the line last shown until showLine reads the new
  // text.
  Instr changed = *instr_;
  changed.oprands[operand] = value;
  rewriteLine_(changed.toString());
}

void InstructionPanel::rebuildOperands() {
  // Gone from the panel at once; deleted later, since one of them may be
  // the sender of the change that led here.
  for (QWidget* editor : editors_) {
    editor->hide();
    operands_->removeWidget(editor);
    editor->deleteLater();
  }
  editors_.clear();
  // A line without an instruction ends up with no operand editors.
  if (!instr_) return;
  for (int operand = 0; operand < instr_->oprands.size(); ++operand) {
    QWidget* editor = operandEditor(operand);
    editor->setObjectName(QStringLiteral("operand%1").arg(operand));
    operands_->addWidget(editor);
    editors_.push_back(editor);
  }
}

// Needs instr_ to be set and `operand` to be in range. The new widget has no parent yet; the
// caller puts it into the layout, which gives it one.
QWidget* InstructionPanel::operandEditor(int operand) {
  const auto spec = script_editor::operandEditorFor(instr_->info(), operand);
  const qint64 value = instr_->oprands[operand];
  // Captures the index alone, so a later choice applies to the operands as they are then, not as
  // they were when the editor was made.
  const auto choose = [this, operand](qint64 chosen) { operandChosen(operand, chosen); };
  switch (spec.kind) {
    case OperandEditorKind::registerChoice:
      return new DropDownSingleSelection(spec.caption, script_editor::shownRegister(value), choose,
                                        script_editor::operandChoices(spec));
    case OperandEditorKind::nameChoice:
      return new DropDownSingleSelection(spec.caption, int(value), choose, script_editor::operandChoices(spec));
    case OperandEditorKind::bits:
      return new DropdownMultiSelection(spec.caption, script_editor::operandChoices(spec),
                                        script_editor::tickedBits(spec.naming, value),
                                        [choose](const std::vector<int>& ticked) {
                                          choose(script_editor::bitsValue(ticked));
                                        });
    case OperandEditorKind::number:
      // Leaves the switch for the number field below, which takes the operand's range from `spec`.
      break;
  }
  return new NumberOptions(value, spec.caption, choose, {spec.min, spec.max});
}

void InstructionPanel::refreshOperands() {
  // Bounded by both lists, so neither is read past its end if their lengths differ.
  for (int operand = 0; operand < int(editors_.size()) && operand < instr_->oprands.size(); ++operand) {
    const qint64 value = instr_->oprands[operand];
    const auto spec = script_editor::operandEditorFor(instr_->info(), operand);
    QWidget* editor = editors_[std::size_t(operand)];
    if (auto* number = dynamic_cast<NumberOptions*>(editor)) {
      number->setValue(value);
    } else if (auto* single = dynamic_cast<DropDownSingleSelection*>(editor)) {
      // Uses the same conversions as operandEditor, so a refreshed list selects the entry a newly
      // made one would.
      single->setValue(spec.kind == OperandEditorKind::registerChoice ? script_editor::shownRegister(value)
                                                                      : int(value));
    } else if (auto* bits = dynamic_cast<DropdownMultiSelection*>(editor);
               bits && !sameSet(bits->selectedValues(), script_editor::tickedBits(spec.naming, value))) {
      // The bits changed in the text: a new list, since the list cannot be
      // set; never the list whose tick rewrote the line.
      auto* fresh = operandEditor(operand);
      // The replacement takes over the name, the place in the layout and the slot in editors_, so
      // index and operand still agree.
      fresh->setObjectName(editor->objectName());
      operands_->replaceWidget(editor, fresh);
      editor->hide();
      editor->deleteLater();
      editors_[std::size_t(operand)] = fresh;
    }
  }
}
