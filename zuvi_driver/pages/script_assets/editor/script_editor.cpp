/*
 * Shows one script slot as editable text and keeps everything around that text in step with it.
 * load() reads the slot, showScript() turns the bytes into text and creates the save action, and
 * buildScriptView() builds the widgets and runs the first assembly. From then on each text change
 * goes through buildAssemble(), which refreshes gutter, arrows, messages and blocks and passes a
 * clean assembly to the save action. The info panel and the tool panel follow observable values
 * through listeners that the destructor cancels.
 */
#include "pages/script_assets/editor/script_editor.hpp"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "l10n/l10n_wrap.hpp"
#include "logic/scripts/assembler.hpp"
#include "pages/script_assets/editor/address_gutter.hpp"
#include "pages/script_assets/editor/block_forms.hpp"
#include "pages/script_assets/editor/code_edit.hpp"
#include "pages/script_assets/editor/editor_overlay.hpp"
#include "pages/script_assets/editor/hex_view.hpp"
#include "pages/script_assets/editor/instruction_panel.hpp"
#include "pages/script_assets/editor/jump_arrows_painter.hpp"
#include "pages/script_assets/editor/zuviasm_highlighter.hpp"
#include "pages/script_assets/recorder.hpp"
#include "pages/script_assets/script_context.hpp"
#include "services/log/log.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

namespace {

constexpr int kHexViewWidth = 400;
constexpr int kInfoPanelWidth = 200;

}  // namespace

ScriptEditor::ScriptEditor(ZuviDevice device, int slot, ScriptContext& context, SaveAction::WriteImage writeImage,
                           QWidget* parent)
    : QWidget(parent),
      device_(device),
      slot_(slot),
      context_(context),
      writeImage_(std::move(writeImage)),
      states_(new PageStateView([this] { load(); })) {
  setObjectName(QStringLiteral("scriptEditor"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(states_);
  load();
}

ScriptEditor::~ScriptEditor() {
  // The text goes after this editor's members: its last signals must not
  // reach them.
  if (edit_) edit_->disconnect(this);
  if (lineListener_) lineListener_->cancel();
  // The callback captures this editor, while the context is only referenced here and can go on
  // notifying after the editor is gone.
  if (toolListener_) toolListener_->cancel();
}

UiFlow ScriptEditor::load() {
  // Numbers each load, so a read that ends after a newer load began is dropped: if a retry raises
  // the count to 2, the first load still holds 1 and leaves without touching the view.
  const int generation = ++generation_;
  states_->showLoading();
  logDebug(QStringLiteral("Script editor: slot %1").arg(slot_));
  // Reads of slots take turns: a read still under way finishes first.
  if (reading && !reading->is_ready()) {
    // Awaits a copy, leaving the shared read in place for others that check it.
    auto previous = *reading;
    co_await onUi(std::move(previous), this);
  }
  auto read = device_.get_script(std::uint8_t(slot_));
  // Stored before the wait, so a load that starts in the meantime sees this read and queues behind
  // it.
  reading = read;
  const SlotRead script = co_await onUi(std::move(read), this);
  if (generation != generation_) co_return;
  if (!script) {
    logWarning(QStringLiteral("Fail to get script %1").arg(slot_));
    co_return states_->showFailure();
  }
  const std::vector<std::uint8_t> bytes = script->second.into_vec();
  // The slot is as long as the device says; a read may bring more.
  const int length = int(std::min<std::size_t>(script->first, bytes.size()));
  // Two lengths go on: the bytes to show and the slot's size as the limit for assembling. If the
  // device says 256 and 300 bytes arrive, 256 are shown; if 200 arrive, 200 are shown and the
  // limit stays 256.
  showScript(QByteArray(reinterpret_cast<const char*>(bytes.data()), length), int(script->first));
}

void ScriptEditor::showScript(QByteArray bytes, int length) {
  bufferLength_ = length;
  // Set before the bytes are moved away and before the text is known to be readable, so the hex
  // data is there even when the script cannot be shown.
  context_.hexes.set(bytes);
  const auto text = script_editor::slotText(std::move(bytes), ScriptPageOptions::jumpLabels);
  if (!text) {
    logWarning(QStringLiteral("Script %1 unreadable: %2").arg(slot_).arg(text.error()));
    return states_->showFailure(AppL10n::of().script_unreadable(text.error()));
  }
  // Must exist before the view is built, because buildScriptView() assembles at once and
  // buildAssemble() uses it.
  saveAction_ = std::make_unique<SaveAction>(slot_, length, context_, writeImage_, this);
  states_->showContent(buildScriptView(*text));
}

QWidget* ScriptEditor::buildScriptView(const QString& text) {
  auto* view = new QWidget;
  row_ = new QHBoxLayout(view);
  row_->setContentsMargins(0, 0, 0, ui::kPageMargin);
  row_->setSpacing(0);

  edit_ = new CodeEdit;
  edit_->setPlainText(text);
  highlighter_ = new ZuviasmHighlighter(edit_->document());
  arrows_ = new JmpArrowsPainter(edit_);
  overlay_ = new EditorOverlay(edit_, [this](const AssemblyDefineBytes& block) { cycleBlock(block); });
  panel_ = new InstructionPanel([this](const QString& line) { edit_->replaceLine(edit_->cursorLine(), line); });

  edit_->setSaveHandler([this] { saveAction_->invoke(); });

  row_->addWidget(arrows_);
  row_->addWidget(edit_, 1);
  toolPanel_ = new QWidget;
  toolPanel_->setObjectName(QStringLiteral("toolPanel"));
  auto* tool = new QVBoxLayout(toolPanel_);
  tool->setContentsMargins(ui::kSpaceS, 0, 0, 0);
  toolPanel_->hide();
  row_->addWidget(toolPanel_);
  auto* info = new QScrollArea;
  info->setObjectName(QStringLiteral("instructionPanelScroll"));
  info->setWidgetResizable(true);
  info->setFrameShape(QFrame::NoFrame);
  info->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  info->setWidget(panel_);
  info->setFixedWidth(kInfoPanelWidth + ui::kSpaceS);
  panel_->setContentsMargins(ui::kSpaceS, 0, 0, 0);
  row_->addWidget(info);

  context_.setCodeEditor(edit_);
  // Runs before textChanged is connected and not as a user edit, so the opening script counts as
  // what the slot already holds and auto save does not write it back.
  buildAssemble(text.split(u'\n'), /*userEdit=*/false);
  connect(edit_, &QPlainTextEdit::textChanged, this, &ScriptEditor::textEdited);
  connect(edit_, &QPlainTextEdit::cursorPositionChanged, this,
          [this] { currentLine.setIfChanged(edit_->lineText(edit_->cursorLine())); });
  lineListener_ =
      currentLine.listen([this](const std::optional<QString>& line) { panel_->showLine(line.value_or(QString())); });
  // Set after the listener is in place, so the panel starts with the first line.
  currentLine.set(edit_->lineText(0));
  toolListener_ = context_.tools.listen([this](const std::optional<ScriptTool>& chosen) {
    showTool(chosen.value_or(ScriptTool::none));
  });
  return view;
}

void ScriptEditor::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A new theme arrives as a palette change.
  if (event->type() == QEvent::PaletteChange && highlighter_) highlighter_->setColors(Themes::active().colors);
}

void ScriptEditor::textEdited() {
  buildAssemble(edit_->toPlainText().split(u'\n'), /*userEdit=*/true);
  // Deleting the character after the cursor changes the line without moving the cursor, so the
  // cursor signal alone would leave the panel with the old line.
  currentLine.setIfChanged(edit_->lineText(edit_->cursorLine()));
}

void ScriptEditor::buildAssemble(const QStringList& lines, bool userEdit) {
  // QPlainTextEdit also reports textChanged when only formatting changes, as highlighting does;
  // equal lines need no new assembly.
  if (lines == lastLines_) return;
  lastLines_ = lines;
  const AssembleResult run = Assembler::assemble(lines, bufferLength_);
  edit_->gutter()->setAddresses(run.lineIndex2AsmAddr);
  // Compared with the last accepted assembly, before accept() below replaces it.
  const bool changed = script_editor::differs(saveAction_->accepted(), run);
  overlay_->setMessages(run.messages);
  overlay_->setBlocks(run.dbs);
  QList<script_editor::JumpSpan> spans;
  spans.reserve(run.jumps.size());
  for (const AssemblyJump& jump : run.jumps) spans.append(script_editor::spanOf(jump));
  arrows_->setJumps(spans);
  textAssembles_ = run.messages.isEmpty();
  // With messages present, the save action keeps the last clean assembly, and that is what a save
  // writes until the text assembles again. An unchanged result is not accepted or auto-saved a
  // second time.
  if (!textAssembles_ || !changed) return;
  saveAction_->accept(script_editor::acceptedOf(run), /*inSlot=*/!userEdit);
  if (ScriptPageOptions::autoSave && userEdit) saveAction_->invoke();
}

// True while the text has messages, or when the accepted assembly has not reached the slot, for
// example with auto save off or when the script did not fit. Before a script is shown there is no
// save action to ask.
bool ScriptEditor::holdsUnwrittenScript() const {
  return !textAssembles_ || (saveAction_ && !saveAction_->slotHoldsAccepted());
}

// Only the type moves on; the line is written anew from the block's own name and bytes.
void ScriptEditor::cycleBlock(const AssemblyDefineBytes& block) {
  const auto next = script_editor::nextBlockType(block.type);
  edit_->replaceLine(block.lineIndex, script_editor::blockLine(block.name, next, block.bytes));
}

void ScriptEditor::showTool(ScriptTool tool) {
  // At most one of the two tools exists at a time, so this is the one on show or null. The cast
  // gives both branches a common pointer type.
  QWidget* shown = hexView_ ? static_cast<QWidget*>(hexView_) : recorder_;
  const bool same = (tool == ScriptTool::hexView && hexView_) || (tool == ScriptTool::recorder && recorder_) ||
                    (tool == ScriptTool::none && !shown);
  if (same) return;
  if (shown) {
    shown->hide();
    toolPanel_->layout()->removeWidget(shown);
    // The widget leaves the layout now but is destroyed from the event loop, so one that is still
    // handling an event of its own can finish. Both members are cleared because either may have
    // pointed to it.
    shown->deleteLater();
    hexView_ = nullptr;
    recorder_ = nullptr;
  }
  if (tool == ScriptTool::hexView) {
    // Built on the shared bytes, which showScript() and each successful save replace.
    hexView_ = new HexView(context_.hexes);
    hexView_->setFixedWidth(kHexViewWidth);
    toolPanel_->layout()->addWidget(hexView_);
  } else if (tool == ScriptTool::recorder) {
    recorder_ = new ScriptRecorderWidget;
    connect(recorder_, &ScriptRecorderWidget::transferToCode, this,
            [this](const QString& text) { context_.replaceCodeText(text); });
    toolPanel_->layout()->addWidget(recorder_);
  }
  toolPanel_->setVisible(tool != ScriptTool::none);
}
