/*
 * Runs the page that lists a device's script slots and shows one of them in an editor. load()
 * reads the names, builds the page and opens a slot; from then on the slot list, the file import
 * and the rename button act on the editor that shows. Whatever would discard the editor's text
 * goes through whenTextMayGo(), which may ask first and so may answer much later. Names are
 * written by writeName(), which undoes a failed write, and scripts by writeImage(), through one
 * writer for each slot.
 */
#include "pages/script_assets/script_assets.hpp"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "device_context/device_configuration.hpp"
#include "device_context/whole_lists.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/scripts/json_script_import.hpp"
#include "logic/text_slots/text_slots.hpp"
#include "pages/script_assets/editor/script_editor.hpp"
#include "pages/script_assets/script_assets_model.hpp"
#include "pages/script_assets/script_toolbar.hpp"
#include "services/device_list/device_list.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/latest_wins_writer.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/confirm_dialog.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/flow_layout.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/popup_windows.hpp"
#include "widgets/common/short_message.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

using zuvi::api::zuvi_device::structures::RwBytes;
using zuvi::api::zuvi_device::structures::ZuviScript;
namespace cmd = zuvi::api::zuvi_device::device::cmd;

constexpr int kSlotListWidth = 320;
constexpr int kIconSide = 24;
// Long enough to read why a file, or the name it gives, was not taken.
constexpr int kImportMessageMs = 5000;

}  // namespace

ScriptAssets::ScriptAssets(DeviceConfiguration& config, QWidget* parent)
    : DevicePage(config, ConfigPage::script, Reload::never, parent) {
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &ScriptAssets::refreshSlotList);
  start();
}

ScriptAssets::~ScriptAssets() = default;

// If the generation is no longer current when the answer arrives, the flow ends before it touches
// names_ or the page.
UiFlow ScriptAssets::load(int generation) {
  const auto device = config().device();
  auto read = wholeList(device, cmd::kScriptName, device.get_script_names());
  auto names = co_await onUi(std::move(read), this);
  if (!isCurrent(generation)) co_return;
  if (!names) co_return showFailure();
  names_ = std::move(*names);
  for (std::size_t slot = 0; slot < names_.size(); ++slot)
    logDebug(QStringLiteral("script name %1: %2").arg(slot).arg(text_slots::textOf(names_[slot])));
  // The content must be built before a slot shows: showSlot() uses the slot list and the editor
  // area that buildContent() makes.
  showContent(buildContent());
  showSlot(script_assets::openingSlot(ScriptPageOptions::selectedScript, names_.size()));
}

QWidget* ScriptAssets::buildContent() {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("scriptAssetsContent"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(ui::kSpaceM);

  // The slot with its rename button, and the toolbar at the right end; in a
  // narrow window the toolbar wraps below the slot.
  auto* top = new FlowLayout(ui::kSpaceS);
  top->setRowsSpreadApart(true);
  auto* slot = new QWidget;
  auto* slotRow = new QHBoxLayout(slot);
  slotRow->setContentsMargins(0, 0, 0, 0);
  slotRow->setSpacing(ui::kSpaceS);
  // Made without options or a choice; refreshSlotList() below fills it, and showSlot() sets the
  // choice.
  slotList_ = new DropDownSingleSelection(AppL10n::of().scripts(), std::nullopt,
                                          [this](int slot) { pickSlot(slot); }, {});
  slotList_->setObjectName(QStringLiteral("scriptSlots"));
  slotList_->setFixedWidth(kSlotListWidth);
  slotRow->addWidget(slotList_);
  renameButton_ = new IconButton(AppIcon::edit, kIconSide);
  renameButton_->setObjectName(QStringLiteral("renameScript"));
  connect(renameButton_, &QAbstractButton::clicked, this, &ScriptAssets::rename);
  slotRow->addWidget(renameButton_);
  top->addWidget(slot);
  toolbar_ = new ScriptToolbar(config().devMode(), [this] { chooseScriptFile(); },
                               [this] {
                                 // Checked at each click, because the editor changes with the slot
                                 // and has no save action until its script shows.
                                 if (editor_ && editor_->saveAction()) editor_->saveAction()->invoke();
                               });
  top->addWidget(toolbar_);
  column->addLayout(top);

  editorArea_ = new QVBoxLayout;
  column->addLayout(editorArea_, 1);
  refreshSlotList();
  return content;
}

// Rebuilds the label and the choices from names_ while keeping the shown slot chosen. It serves a
// language change as well as a new or restored name.
void ScriptAssets::refreshSlotList() {
  // The language may change before the names have been read, when there is no list yet.
  if (!slotList_) return;
  slotList_->setLabel(AppL10n::of().scripts());
  slotList_->setOptions(script_assets::slotChoices(names_, AppL10n::of()),
                        editor_ ? std::optional(editor_->slot()) : std::nullopt);
}

void ScriptAssets::pickSlot(int slot) {
  // Taken before the question, so that a refusal can put the list back to this slot.
  const std::optional<int> shown = editor_ ? std::optional(editor_->slot()) : std::nullopt;
  whenTextMayGo(
      [page = QPointer(this), slot] {
        if (!page) return;
        // Remembered once the switch really happens; a refused switch leaves the old slot as the
        // one the page opens with next.
        ScriptPageOptions::selectedScript = slot;
        page->showSlot(slot);
      },
      // The list shows the slot that stays.
      [page = QPointer(this), shown] {
        if (page) page->slotList_->setValue(shown);
      });
}

// Replaces the editor with a new one for the slot. An index outside names_ still removes the old
// editor and leaves the page without one: with 8 names, 0 to 7 open and 8 does not.
void ScriptAssets::showSlot(int slot) {
  if (editor_) {
    // The old editor may still be reading; it goes once the event loop runs.
    editor_->hide();
    editor_->deleteLater();
    editor_ = nullptr;
    // The context is shared by successive editors and must not keep pointing at the text of one
    // that is about to be deleted.
    context_.setCodeEditor(nullptr);
  }
  if (slot < 0 || slot >= int(names_.size())) return;
  slotList_->setValue(slot);
  // The editor hands its slot back with each image, so a write goes to the slot the text belongs
  // to and not to whichever is chosen in the list.
  editor_ = new ScriptEditor(config().device(), slot, context_,
                             [this](int written, QByteArray image) { writeImage(written, std::move(image)); });
  editorArea_->addWidget(editor_);
}

void ScriptAssets::askBeforeLeaving(std::function<void()> go, std::function<void()> stay) {
  whenTextMayGo(std::move(go), std::move(stay));
}

// Runs go at once, before returning, when there is no editor or nothing unwritten; otherwise the
// user's answer decides. Since that answer can come after the page has gone, callbacks that use
// the page hold it through a QPointer.
void ScriptAssets::whenTextMayGo(std::function<void()> go, std::function<void()> stay) {
  if (!editor_ || !editor_->holdsUnwrittenScript()) return go();
  askToDropEdit(this, "unwrittenScriptQuestion", AppL10n::of().script_unwritten_lost(), std::move(go), std::move(stay));
}

void ScriptAssets::chooseScriptFile() {
  auto* dialog = new QFileDialog(this, AppL10n::of().import_v3_script());
  dialog->setObjectName(QStringLiteral("importScriptDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(QStringLiteral("*.json"));
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      logWarning(QStringLiteral("Can't read file %1: %2").arg(path, file.errorString()));
      return;
    }
    const QByteArray bytes = file.readAll();
    logInfo(QStringLiteral("Script file: %1 (%2 bytes)").arg(QFileInfo(path).fileName()).arg(bytes.size()));
    importScript(bytes);
  });
  // Returns at once, and the file arrives through the signal above. A cancelled dialog sends no
  // such signal, so nothing is imported then.
  dialog->open();
}

void ScriptAssets::importScript(const QByteArray& file) {
  // Parsed before anything is asked: a file that can't be imported never makes the user decide
  // about the present text.
  auto imported = importJsonScript(file, ScriptPageOptions::jumpLabels);
  if (!imported) {
    logWarning(QStringLiteral("Script import failed: %1").arg(imported.error()));
    showShortMessage(this, QStringLiteral("Fail to import json: ") + imported.error(), kImportMessageMs);
    return;
  }
  // The callback owns the parsed script, as it may run long after this method and its argument are
  // gone.
  whenTextMayGo([page = QPointer(this), script = std::move(imported).value()] {
    if (page) page->applyImport(script);
  });
}

void ScriptAssets::applyImport(const ImportedScript& script) {
  // The editor is checked again because it may have changed or gone while the question was open.
  // When the text can't be replaced, the name is left alone too, so a slot does not get the name
  // of a script it did not receive.
  if (!editor_ || !context_.replaceCodeText(script.text)) {
    logWarning(QStringLiteral("Script import: no script shows to replace"));
    return;
  }
  // The editor stays, with the imported text, whatever the name.
  if (script.name) writeName(editor_->slot(), *script.name);
}

void ScriptAssets::rename() {
  if (!editor_) return;
  const int slot = editor_->slot();
  // A copy, so the dialog can go on checking the typed text without reaching into names_.
  // writeName() checks again, against the record as it is then.
  const StringContent record = names_[std::size_t(slot)].deep_clone();
  const auto fits = [record](const QString& text) { return text_slots::fits(record, text); };
  showTextFieldDialog(this, AppL10n::of().scripts(), script_assets::slotName(record, slot, AppL10n::of()),
                      {acceptWhen(fits)}, [page = QPointer(this), slot](std::optional<QString> text) {
                        // No text means that the dialog gave no name, and the old one stays.
                        if (page && text) page->writeName(slot, *text);
                      });
}

// Shows the new name first and writes it afterwards. The text is taken by value because the flow
// outlives the call that started it.
UiFlow ScriptAssets::writeName(int slot, QString text) {
  if (slot >= int(names_.size())) co_return;
  StringContent& record = names_[std::size_t(slot)];
  // Cloned before store() changes the record in place; this is what a failed write goes back to.
  const StringContent before = record.deep_clone();
  if (!text_slots::store(record, text)) {
    logWarning(QStringLiteral("Script name %1 does not fit slot %2's record").arg(text).arg(slot));
    showShortMessage(this, AppL10n::of().script_name_too_long(text), kImportMessageMs);
    co_return;
  }
  logDebug(QStringLiteral("setScriptName: %1, %2").arg(slot).arg(text));
  // The editor stays: a new name leaves the script, typed or stored, as it is.
  refreshSlotList();
  config().configChanged();
  const auto device = config().device();
  // The write gets its own clone, so later changes to names_ do not alter what is sent. The slot
  // travels as one byte, which limits it to 0 to 255.
  auto write = DeviceList::work(device)->addWrite(device.set_script_name(std::uint8_t(slot), record.deep_clone()));
  const auto stored = co_await onUi(std::move(write), this);
  if (stored) co_return;
  // The list has shown the new name since before the write, so both the record and the list have
  // to go back.
  names_[std::size_t(slot)] = before;
  refreshSlotList();
  showShortMessage(this, AppL10n::of().fw_manual_device_comm_failed());
}

void ScriptAssets::writeImage(int slot, QByteArray image) {
  config().configChanged();
  // Everything is captured by value, since the writer may call this after writeImage() has
  // returned. Copying the QByteArray is cheap, as Qt shares its data; the byte vector is built
  // when the writer calls.
  writerOf(slot).write([device = config().device(), slot, image] {
    const std::vector<std::uint8_t> bytes(image.begin(), image.end());
    return device.set_script(std::uint8_t(slot), ZuviScript::new_(RwBytes::new_(bytes)), 0,
                             [](float) { return true; });
  });
}

// Makes a slot's writer at its first write and keeps it for the later ones. The writers belong to
// the page and not to the editor, so an image from slot 2 keeps its writer when the user moves on
// to slot 3.
LatestWinsWriter& ScriptAssets::writerOf(int slot) {
  // A reference to the stored pointer: a slot not seen before starts as null, and the assignment
  // below fills the entry itself.
  LatestWinsWriter*& writer = writers_[slot];
  if (!writer)
    // A failed write is told on the page while it shows.
    writer = new LatestWinsWriter(this, config().device(), {}, [this](bool ok) {
      if (!ok) showShortMessage(this, AppL10n::of().fw_manual_device_comm_failed());
    });
  return *writer;
}
