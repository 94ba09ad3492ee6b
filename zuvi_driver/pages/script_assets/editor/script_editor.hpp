#pragma once
// The editor of one script slot. It reads the slot (one slot read at a
// time, program-wide), shows its script as text and assembles the text on
// every change: the gutter shows each line's address, messages underline
// their lines, data blocks get badges and jumps arrows, and the panel on
// the right edits the cursor line's instruction. Between them shows the
// side panel the page picked: the hex view, or the input recorder, whose
// transfer replaces the whole text.
//
// Its save action keeps the slot's last assembly without messages and
// writes that, for this slot only: with Auto Save at every change that
// assembles into another script, else on Ctrl+S or the page's save button.
// A text with messages leaves the assembly, and the slot, as they were.
#include <QByteArray>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>

#include "pages/script_assets/editor/save_action.hpp"
#include "pages/script_assets/script_page_options.hpp"
#include "services/state/state_data.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "widgets/page/page_state_view.hpp"
#include "zuvi/api/zuvi_device/device.hpp"

class CodeEdit;
class EditorOverlay;
class HexView;
class InstructionPanel;
class JmpArrowsPainter;
class QHBoxLayout;
class ScriptContext;
class ScriptRecorderWidget;
class ZuviasmHighlighter;

class ScriptEditor : public QWidget {
 public:
  using ZuviDevice = zuvi::api::zuvi_device::ZuviDevice;
  using SlotRead = std::optional<std::pair<std::uint32_t, zuvi::api::zuvi_device::structures::ZuviScript>>;

  ScriptEditor(ZuviDevice device, int slot, ScriptContext& context, SaveAction::WriteImage writeImage,
               QWidget* parent = nullptr);
  ~ScriptEditor() override;

  // The slot read under way; a new read waits for it.
  static inline std::optional<zuvi::runtime::Task<SlotRead>> reading;

  int slot() const { return slot_; }
  PageStateView::State state() const { return states_->state(); }
  // The slot's size as the device reports it.
  int scriptBufferLength() const { return bufferLength_; }
  // Null until the slot's text shows.
  CodeEdit* codeEdit() const { return edit_; }
  JmpArrowsPainter* arrows() const { return arrows_; }
  EditorOverlay* overlay() const { return overlay_; }
  InstructionPanel* infoPanel() const { return panel_; }
  // Null while the hex view is not shown.
  HexView* hexView() const { return hexView_; }
  // Null while the recorder panel is not shown.
  ScriptRecorderWidget* recorder() const { return recorder_; }
  // Null until the slot's script shows.
  SaveAction* saveAction() const { return saveAction_.get(); }

  // The text of the cursor's line, which the instruction panel shows.
  StateData<QString> currentLine;

  // Whether the text holds a script the slot does not: one not written yet
  // (Auto Save off, or a save that wrote nothing), or a text with messages.
  // Such a text is gone once the editor goes.
  bool holdsUnwrittenScript() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  UiFlow load();
  void showScript(QByteArray bytes, int length);
  QWidget* buildScriptView(const QString& text);
  void textEdited();
  void buildAssemble(const QStringList& lines, bool userEdit);
  void cycleBlock(const AssemblyDefineBytes& block);
  void showTool(ScriptTool tool);

  ZuviDevice device_;
  int slot_;
  ScriptContext& context_;
  SaveAction::WriteImage writeImage_;
  int generation_ = 0;
  int bufferLength_ = 0;
  PageStateView* states_;
  CodeEdit* edit_ = nullptr;
  ZuviasmHighlighter* highlighter_ = nullptr;
  JmpArrowsPainter* arrows_ = nullptr;
  EditorOverlay* overlay_ = nullptr;
  InstructionPanel* panel_ = nullptr;
  QHBoxLayout* row_ = nullptr;
  QWidget* toolPanel_ = nullptr;
  HexView* hexView_ = nullptr;
  ScriptRecorderWidget* recorder_ = nullptr;
  bool textAssembles_ = true;
  std::unique_ptr<SaveAction> saveAction_;
  QStringList lastLines_;
  StateData<QString>::Listener lineListener_;
  StateData<ScriptTool>::Listener toolListener_;
};
