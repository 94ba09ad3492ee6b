#pragma once
// The scripts page: the device's script slots by name, the picked slot's
// script in the editor, a rename of the slot, and the toolbar (the recorder
// panel, the import of a version-3 script file, save, Auto Save, Generate
// Jump Label, and the hex view in developer mode). The page opens on the
// slot picked last.
//
// A script not yet written to its slot is never dropped unasked: picking
// another slot, importing a file over it or leaving the page (another page,
// the frame left, the window closed) asks first. A rename keeps the editor
// and its text; a name that does not fit the slot is refused and said.
//
// Each slot's images are written one after the other, the newest next, by
// a latest-wins writer of the slot: a script typed just before the page is
// left still reaches the slot.
#include <QByteArray>
#include <functional>
#include <map>
#include <vector>

#include "pages/script_assets/script_context.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "widgets/page/device_page.hpp"
#include "zuvi/api/zuvi_device/structures/string_content.hpp"

struct ImportedScript;
class DropDownSingleSelection;
class IconButton;
class LatestWinsWriter;
class QVBoxLayout;
class ScriptEditor;
class ScriptToolbar;

class ScriptAssets : public DevicePage {
 public:
  using StringContent = zuvi::api::zuvi_device::structures::StringContent;

  explicit ScriptAssets(DeviceConfiguration& config, QWidget* parent = nullptr);
  ~ScriptAssets() override;

  ScriptContext& context() { return context_; }
  // The script name records, in slot order.
  const std::vector<StringContent>& scriptNames() const { return names_; }
  DropDownSingleSelection* slotList() const { return slotList_; }
  IconButton* renameButton() const { return renameButton_; }
  ScriptToolbar* toolbar() const { return toolbar_; }
  // The editor of the slot shown; null while no slot shows.
  ScriptEditor* editor() const { return editor_; }

  void askBeforeLeaving(std::function<void()> go, std::function<void()> stay = {}) override;

 protected:
  UiFlow load(int generation) override;

 private:
  QWidget* buildContent();
  void refreshSlotList();
  void pickSlot(int slot);
  void showSlot(int slot);
  // Runs `go` once the editor's text may be dropped: at once when the slot
  // holds its script, else when the user agrees; `stay` when the user does
  // not.
  void whenTextMayGo(std::function<void()> go, std::function<void()> stay = {});
  void chooseScriptFile();
  void importScript(const QByteArray& file);
  void applyImport(const ImportedScript& script);
  void rename();
  UiFlow writeName(int slot, QString text);
  void writeImage(int slot, QByteArray image);
  LatestWinsWriter& writerOf(int slot);

  ScriptContext context_;
  std::vector<StringContent> names_;
  DropDownSingleSelection* slotList_ = nullptr;
  IconButton* renameButton_ = nullptr;
  ScriptToolbar* toolbar_ = nullptr;
  QVBoxLayout* editorArea_ = nullptr;
  ScriptEditor* editor_ = nullptr;
  std::map<int, LatestWinsWriter*> writers_;  // per slot, owned by the page
};
