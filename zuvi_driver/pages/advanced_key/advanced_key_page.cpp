/*
 * Shows the device's keys above a row of panels and lets the user make, edit and remove advanced
 * keys. load() reads the records; a step collects keys through the keyboard's selection,
 * completeStep() turns them into a binding, and an editor changes it. Making or removing a binding
 * alters keyInfos_, freeSlots_ and bindings_ first, then enqueue() copies the touched records for
 * the writer. panels_, step_ and editing_ decide what showPanels() builds, so they have to be set
 * before it runs. slotsOnDevice_ keeps the slot bytes last read or queued.
 */
#include "pages/advanced_key/advanced_key_page.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QToolButton>
#include <exception>

#include "device_context/device_configuration.hpp"
#include "device_context/whole_lists.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/text_slots/text_slots.hpp"
#include "logic/advanced_keys/advanced_key.hpp"
#include "logic/advanced_keys/dynamic_keystroke.hpp"
#include "logic/advanced_keys/socd.hpp"
#include "pages/advanced_key/advanced_key_dks.hpp"
#include "pages/advanced_key/advanced_key_list.hpp"
#include "pages/advanced_key/advanced_key_menu.hpp"
#include "pages/advanced_key/advanced_key_mt.hpp"
#include "pages/advanced_key/advanced_key_socd.hpp"
#include "pages/advanced_key/advanced_key_tk.hpp"
#include "pages/advanced_key/assignment_step.hpp"
#include "pages/advanced_key/hover_mark.hpp"
#include "pages/advanced_key/panel_row.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/answer_on_drop.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/overlay_icon_button.hpp"
#include "widgets/keyboard/fn_layers.hpp"
#include "widgets/keyboard/key_layouts_builder.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/keyboard/keyboard_key_style.hpp"
#include "widgets/keyboard/keyboard_utility.hpp"
#include "widgets/page/page_scroll_area.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

namespace cmd = zuvi::api::zuvi_device::device::cmd;
using advanced_key::Kind;
using advanced_key::Write;

// The drawn device keys carry mode 0.
constexpr std::int64_t kAdvancedPageKeyMode = 0;
constexpr int kStripRowHeight = 40;
constexpr int kKeyboardToPanels = 32;
// How many times their natural size the keys may grow to fill the width.
constexpr double kAdvancedKeyGrowth = 1.6;

std::vector<int> keyIndexes(const KeyHolders& keys) {
  std::vector<int> indexes;
  for (const KeyHolder& key : keys)
    if (key && key->value()) indexes.push_back(int(key->value()->value));
  return indexes;
}

bool holdsKey(const KeyHolders& keys, const KeyHolder& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Notifies the key when a mark was really removed, which spares a repaint for keys without one.
void dropHoverMarks(const KeyHolder& key) {
  if (!key || !key->value()) return;
  const auto removed = key->value()->overlays.removeIf(
      [](const auto& overlay) { return dynamic_cast<const HoverMark*>(overlay.get()) != nullptr; });
  if (removed) key->notify();
}

// The key must hold a value; unlike dropHoverMarks(), nothing is checked here.
void addHoverMark(const KeyHolder& key, bool removes) {
  key->value()->overlays.append(std::make_shared<const HoverMark>(removes));
  key->notify();
}

// One record to write: a copy taken when the change was made.
struct PendingWrite {
  // One of `key` and `slot` is filled, according to the write's target; runChange() picks the
  // command by whether `key` is set.
  Write write;
  std::optional<advanced_key::KeyInfo> key;
  std::optional<advanced_key::AdvancedKeyBinding> slot;
};

// A change's records in order; whether the device took them all. It stops
// at the first one refused, and once the device may have left the profile
// the change was made on: the rest is dropped, and the user told. Each
// answer comes back to the UI thread, where the next write is asked, as a
// page's every write is.
UiFlow runChange(zuvi::api::zuvi_device::ZuviDevice device, std::vector<PendingWrite> change,
                 LatestWinsWriter::PerProfile profile, zuvi::runtime::Promise<bool> done) {
  AnswerOnDrop<bool> answer(done, false);
  for (const PendingWrite& pending : change) {
    // Checked again before each record, because the profile can change while the previous answer
    // is awaited. Leaving by break still reaches the true answer below, so a dropped remainder is
    // not also reported as a failed write.
    if (!profile.madeOn.current()) {
      postToUi(profile.dropped);
      break;
    }
    const bool written =
        pending.key
            ? (co_await onUi(device.set_key_info(std::uint8_t(pending.write.index), *pending.key))).has_value()
            : (co_await onUi(device.set_advanced_key(std::uint8_t(pending.write.index), *pending.slot))).has_value();
    // Leaves without setting an answer, so the false given to `answer` above stands. Later records
    // must not go out: a key could otherwise end up pointing at a slot that does not match it.
    if (!written) co_return;
  }
  answer.set(true);
}

zuvi::runtime::Task<bool> writeChange(zuvi::api::zuvi_device::ZuviDevice device, std::vector<PendingWrite> change,
                                      LatestWinsWriter::PerProfile profile) {
  zuvi::runtime::Promise<bool> done;
  auto written = done.task();
  runChange(std::move(device), std::move(change), std::move(profile), done);
  return written;
}

}  // namespace

AdvancedKeyPage::AdvancedKeyPage(DeviceConfiguration& config, QWidget* parent)
    : DevicePage(config, ConfigPage::advancedKey, Reload::onProfileChange, parent),
      writes_(this, config.device(), {}, [this](bool ok) { written(ok); }) {
  // Panels take their texts when they are built, so a new language means building them again.
  // Before the first load there is no panel row and nothing to rebuild.
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, [this] {
    updateKeyLabels();
    if (panelRow_) showPanels();
  });
  start();
}

AdvancedKeyPage::~AdvancedKeyPage() {
  // The listener's callback captures this page, so it must not outlive it.
  if (hoverListener_) hoverListener_->cancel();
}

QWidget* AdvancedKeyPage::leftPanel() const { return panelRow_ ? panelRow_->left() : nullptr; }
QWidget* AdvancedKeyPage::rightPanel() const { return panelRow_ ? panelRow_->right() : nullptr; }

// Loads run one after another: a profile change while one runs waits for it.
UiFlow AdvancedKeyPage::load(int generation) {
  // Being a local, the turn is held until the coroutine ends, whichever way it leaves; that is
  // what keeps a second load waiting.
  const LoadTurn turn = takeLoadTurn();

  const auto device = config().device();
  // Keys bound to scripts are named by the device's script names, read once.
  if (config().hasApi(cmd::kScriptName) && !scriptNames_) {
    const auto names = co_await onUi(device.get_script_names(), this);
    if (!isCurrent(generation)) co_return;
    scriptNames_ = text_slots::textsOf(names);
  }
  auto keys = co_await onUi(wholeList(device, cmd::kKeyInfo, device.get_key_infos()), this);
  // After each wait the generation is checked before the result is used, so an outdated load ends
  // without touching the page or showing a failure.
  if (!isCurrent(generation)) co_return;
  if (!keys) co_return showFailure();
  auto table = co_await onUi(wholeList(device, cmd::kAdvancedKey, device.get_advanced_keys()), this);
  if (!isCurrent(generation)) co_return;
  if (!table) co_return showFailure();
  std::vector<AnalogKeyInfo2> analog;
  const auto version = config().analogKeyInfoVer();
  const std::uint8_t analogCommand = version ? cmd::kAnalogKey : cmd::kAnalogKey2;
  // Without the analog command the list stays empty, and then no key becomes selectable below.
  if (config().hasApi(analogCommand)) {
    auto records =
        co_await onUi(wholeList(device, analogCommand, device.get_analog_key_infos2(version)), this);
    if (!isCurrent(generation)) co_return;
    if (!records) co_return showFailure();
    analog = std::move(*records);
  }

  // Stored after the last read has succeeded: a failed one leaves the earlier records in place,
  // apart from the script names.
  keyInfos_ = std::move(*keys);
  analogInfos_ = std::move(analog);
  freeSlots_ = FreeSlotMap::fromSlots(*table);
  // The raw bytes of each slot are the baseline that editorResult() compares an edited binding
  // with.
  slotsOnDevice_.clear();
  for (std::size_t slot = 0; slot < table->size(); ++slot) slotsOnDevice_[int(slot)] = (*table)[slot].into_vec();
  config().setFnLayerCount(keyInfos_.empty() ? 0 : int(keyInfos_.front().key_fn().size()));
  // The key layouts are made once and kept over reloads, since the keyboard already shown works on
  // these same holders.
  const bool firstKeys = keyLayouts_.empty();
  if (firstKeys) {
    try {
      keyLayouts_ = holdKeys(KeyLayoutsBuilder::fromKeyInfos(keyInfos_));
    } catch (const std::exception& error) {
      logWarning(QStringLiteral("Advanced key page: %1").arg(QString::fromUtf8(error.what())));
      co_return showFailure();
    }
  }
  // Only analog keys carry advanced keys.
  for (const KeyHolder& key : keyLayouts_) {
    // Key values index the analog records too: with 68 of them, key 67 can be selected and key 68
    // cannot.
    key->value()->selectable = key->value()->value < std::int64_t(analogInfos_.size());
    key->notify();
  }
  // Needs analogInfos_ and freeSlots_ from this load, as strokes() reads the former and the latter
  // is passed in.
  bindings_ = AdvancedKey::getAllBindings(keyInfos_, freeSlots_, strokes());
  usbPorts_ = usbPortsOf(config().deviceInfo());
  // A reload replaces a step or an editor with the device's contents.
  step_.reset();
  editing_ = nullptr;
  panels_ = Panels::mainMenu;
  // The first load builds the widgets; later ones keep them, drop the selection and renew the
  // strip. The step has to be reset before that, or buildStrip() would leave the strip out.
  if (!keyboard_) {
    setContent(buildContent());
  } else {
    clearSelectedKey();
    buildStrip();
  }
  updateKeyLabels();
  showPanels();
  logDebug(QStringLiteral("binded adv keys %1").arg(bindings_.size()));
  showContent();
}

QWidget* AdvancedKeyPage::buildContent() {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("advancedKeyContent"));
  auto* outer = new QVBoxLayout(content);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* scroll = newPageScrollArea();
  outer->addWidget(scroll, 1);
  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  stripHolder_ = new QWidget;
  stripHolder_->setObjectName(QStringLiteral("stripRow"));
  stripHolder_->setMinimumHeight(kStripRowHeight);
  auto* stripRow = new QVBoxLayout(stripHolder_);
  stripRow->setContentsMargins(0, 0, 0, 0);
  // The strip and the keyboard, with the rotate button beside them as on
  // the other keyboard pages, where it hides no key.
  auto* keyboardRow = new QHBoxLayout;
  keyboardRow->setSpacing(0);
  auto* board = new QVBoxLayout;
  board->setSpacing(0);
  board->addWidget(stripHolder_);
  keyboardColumn_ = new QVBoxLayout;
  board->addLayout(keyboardColumn_);
  keyboardRow->addLayout(board, 1);
  auto* buttonColumn = new QVBoxLayout;
  buttonColumn->setContentsMargins(ui::kSpaceS, ui::kSpaceS, ui::kSpaceS, 0);
  rotate_ = new OverlayIconButton(AppIcon::rotate90Clockwise);
  rotate_->setObjectName(QStringLiteral("rotateKeyboard"));
  connect(rotate_, &QToolButton::clicked, this, [this] { rotate(); });
  buttonColumn->addWidget(rotate_);
  buttonColumn->addStretch(1);
  keyboardRow->addLayout(buttonColumn);
  column->addLayout(keyboardRow);
  column->addSpacing(kKeyboardToPanels);
  panelRow_ = new PanelRow;
  column->addWidget(panelRow_);
  column->addStretch(1);
  scroll->setWidget(inner);
  // These two come last because they put their widgets into stripHolder_ and keyboardColumn_, made
  // above.
  buildStrip();
  buildKeyboard();
  return content;
}

// The strip, for more than one layer and outside a step; else an empty row.
void AdvancedKeyPage::buildStrip() {
  const int layers = config().fnLayerCount().value_or(0);
  const bool wanted = layers > 1 && !step_;
  if (fnLayers_ && wanted) return;
  if (fnLayers_) {
    fnLayers_->hide();
    // Hidden at once but freed from the event loop, which is the safe way to drop a widget whose
    // own event may still be running.
    fnLayers_->deleteLater();
    fnLayers_ = nullptr;
  }
  if (!wanted) return;
  // A device with fewer layers than before can leave the page on one that is gone: layer 3 of 2
  // goes back to 0.
  if (pageLayer_ >= layers) pageLayer_ = 0;
  DeviceConfiguration& context = config();
  fnLayers_ = new FnLayers(layers, [this](int layer) { layerChanged(layer); },
                           FnLayerDevice{&context.fnLayer, [&context](int layer) { context.setDeviceFnLayer(layer); }});
  // The strip shows the page's layer; with sync on it then follows the
  // device and tells the page.
  fnLayers_->setCurrentLayer(pageLayer_);
  stripHolder_->layout()->addWidget(fnLayers_);
}

void AdvancedKeyPage::buildKeyboard() {
  // The old keyboard's listener is cancelled before the keyboard goes, so no hover of it reaches
  // the page once the new one is being set up.
  if (hoverListener_) hoverListener_->cancel();
  hoverListener_ = nullptr;
  hovered_ = nullptr;
  if (keyboard_) {
    keyboard_->setRotation(0);
    keyboard_->hide();
    keyboard_->deleteLater();
  }
  KeyboardOptions options;
  // A limit of zero means taps select nothing outside a step; they still arrive through
  // onKeyTapped, which opens existing bindings.
  options.selectionLimit = {{kAdvancedPageKeyMode, SelectionLimit{0, 0}}};
  options.alowOverrideSelecte = false;
  options.enableDeviceKeyFeedback = true;
  options.deviceKeys = &config().keyStatus;
  options.usbPortPositions = usbPorts_;
  options.rotation = config().keyboardRotation();
  options.onKeySelected = [this](const KeyHolders&) { keySelected(); };
  options.onKeyTapped = [this](const KeyHolder& key) { keyTapped(key); };
  keyboard_ = new Keyboard(keyLayouts_, std::make_shared<KeyHolders>(), std::move(options));
  keyboard_->setObjectName(QStringLiteral("deviceKeyboard"));
  const QMargins room = keyboard_->contentsMargins();
  // The margins do not grow with the keys: keys 1000 wide with margins of 10 on both sides give
  // 1000 * 1.6 + 20 = 1620, and the height for that width is the maximum.
  const int keysWidth = keyboard_->sizeHint().width() - room.left() - room.right();
  keyboard_->setMaximumHeight(
      keyboard_->heightForWidth(int(keysWidth * kAdvancedKeyGrowth) + room.left() + room.right()));
  keyboardColumn_->addWidget(keyboard_);
  // An empty value means the pointer is over no key and is passed on as nullptr.
  hoverListener_ = keyboard_->hoveringKey().listen([this](const std::optional<KeyHolder>& key) {
    keyHovered(key.value_or(nullptr));
  });
  // The new keyboard starts with an empty selection, so a running step gets fresh empty slots to
  // match it.
  if (step_) setSelectionLimit(advanced_key::keysOf(step_->kind));
  else selectionSlots_.clear();
}

// The keys turn a quarter; the selection starts again.
void AdvancedKeyPage::rotate() {
  config().rotateKeyboards();
  usbPorts_ = usbPortsOf(config().deviceInfo());
  buildKeyboard();
  // Shows the step's boxes empty again, as the slots were just reset.
  if (step_) stepKeysChanged();
}

void AdvancedKeyPage::showPanels() {
  // The binding is captured by value because goMainMenu() clears editing_, while the callback must
  // still name the binding its editor was opened for. A null result asks for removal.
  const auto onResult = [this, info = editing_](std::shared_ptr<AdvancedKeyInfo> result) {
    editorResult(info, result != nullptr);
  };
  switch (panels_) {
    case Panels::mainMenu:
      panelRow_->setPanels(new AdvancedKeyMenu(std::nullopt, [this](Kind kind) { menuKindSelected(kind); }),
                           new AdvancedKeyList(
                               bindings_, [this](const auto& info) { listSelected(info); },
                               [this](const auto& info) {
                                 removed(info);
                                 goMainMenu();
                               }));
      break;
    case Panels::step: {
      auto* step = new AssignmentStep(step_->kind, [this] { goMainMenu(); });
      panelRow_->setPanels(new AdvancedKeyMenu(step_->kind, [this](Kind kind) { menuKindSelected(kind); }), step);
      // Has to follow setPanels(), since it finds the step's panel through rightPanel().
      stepKeysChanged();
      break;
    }
    case Panels::editor: {
      QWidget* editor = nullptr;
      // openEditor() has already turned away bindings of no known kind, so one of these casts
      // matches.
      if (auto dks = std::dynamic_pointer_cast<DynamicKeystroke>(editing_))
        editor = new AdvancedKeyDKS(config(), dks, onResult);
      else if (auto socd = std::dynamic_pointer_cast<SOCD>(editing_))
        editor = new AdvancedKeySOCD(socd, onResult);
      else if (auto modTap = std::dynamic_pointer_cast<ModTap>(editing_))
        editor = new AdvancedKeyMT(config(), modTap, onResult);
      else if (auto toggle = std::dynamic_pointer_cast<ToggleKey>(editing_))
        editor = new AdvancedKeyTK(config(), toggle, onResult);
      panelRow_->setPanels(editor, nullptr);
      break;
    }
  }
}

void AdvancedKeyPage::goMainMenu() {
  clearSelectedKey();
  leaveStep();
  editing_ = nullptr;
  panels_ = Panels::mainMenu;
  showPanels();
}

void AdvancedKeyPage::openEditor(const std::shared_ptr<AdvancedKeyInfo>& info) {
  // Checked before anything changes, so a binding without an editor leaves the current panels as
  // they are.
  if (!advanced_key::kindOf(*info)) return;
  clearSelectedKey();
  leaveStep();
  editing_ = info;
  panels_ = Panels::editor;
  showPanels();
}

// After a step the page follows the strip again.
void AdvancedKeyPage::leaveStep() {
  // Taking the old value while clearing it makes this a no-op outside a step, and lets
  // buildStrip() see that the step is over.
  if (!std::exchange(step_, std::nullopt)) return;
  buildStrip();
  // The rebuilt strip may already show another layer than the page, as it follows the device when
  // sync is on. Layer changes were ignored during the step, so the page catches up here.
  if (fnLayers_) setPageLayer(fnLayers_->currentLayer());
}

void AdvancedKeyPage::menuKindSelected(Kind kind) {
  clearSelectedKey();
  // With every slot taken, or still pointed at by some key, no step starts.
  const auto free = advanced_key::slotForNewBinding(freeSlots_, keyInfos_);
  if (!free) {
    logInfo(QStringLiteral("no empty adv key binding"));
    return;
  }
  const auto& [slot, binding] = *free;
  logDebug(QStringLiteral("empty adv key binding %1").arg(slot));
  // The slot stays free until the binding is made.
  step_ = Step{kind, slot, binding};
  editing_ = nullptr;
  panels_ = Panels::step;
  // Needs step_ to be set, which is what makes it take the strip away for the duration of the
  // step.
  buildStrip();
  // Must come before showPanels(), which draws the step's boxes from the slots sized here.
  setSelectionLimit(advanced_key::keysOf(kind));
  showPanels();
}

// Bytes are compared, not edits counted: a value changed and then changed back writes nothing.
void AdvancedKeyPage::editorResult(const std::shared_ptr<AdvancedKeyInfo>& info, bool keep) {
  if (!keep) removed(info);
  // Done on the record the device holds is no edit; edits left in it by an
  // editor closed another way go out now.
  else if (info->binding.into_vec() != slotsOnDevice_[info->advIndex]) updated(info);
  goMainMenu();
}

void AdvancedKeyPage::listSelected(const std::shared_ptr<AdvancedKeyInfo>& info) {
  config().setDeviceFnLayer(info->fnLayer);
  // The page takes the layer before the strip does. Should the strip report the change back,
  // setPageLayer() finds the same layer and returns.
  setPageLayer(info->fnLayer);
  if (fnLayers_) fnLayers_->setCurrentLayer(info->fnLayer);
  openEditor(info);
}

// The limit and the slots are sized together, so the keyboard cannot select more keys than the
// step has boxes; an SOCD gets 2 of each. Keys collected earlier are forgotten.
void AdvancedKeyPage::setSelectionLimit(int keys) {
  keyboard_->setSelectionLimits({{kAdvancedPageKeyMode, SelectionLimit{0, keys}}});
  selectionSlots_.assign(std::size_t(keys), std::nullopt);
}

void AdvancedKeyPage::clearSelectedKey() {
  dropHoverMarks(hovered_);
  hovered_ = nullptr;
  if (!keyboard_) return;
  // Each request runs the selection rules, which take a selected key away.
  for (std::size_t left = keyboard_->selected()->size(); left > 0 && !keyboard_->selected()->empty(); --left)
    keyboard_->keyTapRequest().set(keyboard_->selected()->front());
  keyboard_->setSelectionLimits({{kAdvancedPageKeyMode, SelectionLimit{0, 0}}});
  // No slots at all, rather than empty ones, is how keyHovered() knows that no key can be added.
  selectionSlots_.clear();
}

void AdvancedKeyPage::keySelected() {
  const KeyHolders& selected = *keyboard_->selected();
  // A tap on the hovered key reverses what the next tap would do, so its mark is replaced at once
  // instead of at the next hover.
  if (hovered_) {
    dropHoverMarks(hovered_);
    addHoverMark(hovered_, holdsKey(selected, hovered_));
  }
  const std::vector<int> indexes = keyIndexes(selected);
  advanced_key::followSelection(selectionSlots_, indexes);
  if (step_) stepKeysChanged();
}

void AdvancedKeyPage::keyHovered(const KeyHolder& key) {
  if (hovered_ && hovered_->value() && hovered_->value()->selectable) dropHoverMarks(hovered_);
  if (!key || !key->value() || !key->value()->selectable) return;
  const KeyHolders& selected = *keyboard_->selected();
  // The slot count is the number of keys the step needs, and zero outside one. For an SOCD with
  // one key selected, 1 < 2 marks another key as addable; with two selected, a third gets no mark.
  const int room = int(selectionSlots_.size());
  if (holdsKey(selected, key)) addHoverMark(key, true);
  else if (int(selected.size()) < room) addHoverMark(key, false);
  hovered_ = key;
}

void AdvancedKeyPage::keyTapped(const KeyHolder& key) {
  if (!key || !key->value()) return;
  // Looks on the page's layer for a binding with this key as source or pair. This holds during a
  // step too: tapping a key that already carries one opens it, and openEditor() ends the step.
  if (const auto info = advanced_key::bindingOf(bindings_, int(key->value()->value), pageLayer_)) openEditor(info);
}

// The step's boxes show its keys; once it has all it needs, the binding is
// made after the keyboard has finished its selection.
void AdvancedKeyPage::stepKeysChanged() {
  // Outside a step the right panel is missing or of another class, and there is nothing to update.
  auto* step = dynamic_cast<AssignmentStep*>(rightPanel());
  if (!step) return;
  QList<std::optional<QString>> labels;
  // A slot without a key adds an empty label, so the labels stay in the order of the boxes.
  for (const auto& key : selectionSlots_) {
    std::optional<QString> label;
    if (key)
      for (const KeyHolder& holder : keyLayouts_)
        if (holder->value()->value == *key) label = holder->value()->label;
    labels.append(label);
  }
  step->showKeys(labels);
  // The test for emptiness is needed because all_of() is true for an empty list, which is what a
  // cleared selection leaves.
  const bool full = !selectionSlots_.empty() &&
                    std::all_of(selectionSlots_.begin(), selectionSlots_.end(), [](const auto& key) { return key; });
  if (full) QMetaObject::invokeMethod(this, [this] { completeStep(); }, Qt::QueuedConnection);
}

void AdvancedKeyPage::completeStep() {
  // By the time the queued call runs, the user may have left the step, or an earlier queued call
  // may have finished it; then this one does nothing.
  if (!step_) return;
  const auto info = advanced_key::completeStep(step_->kind, selectionSlots_, keyInfos_, strokes(), pageLayer_,
                                               step_->slot, step_->binding);
  if (!info) return;
  logDebug(QStringLiteral("onComplete advIndex %1").arg(info->advIndex));
  // Comes before openEditor(), so the binding is in the list and queued with its defaults as soon
  // as the keys are chosen. Giving it up in the editor therefore takes a removal, not just a
  // return to the menu.
  created(info);
  openEditor(info);
}

void AdvancedKeyPage::layerChanged(int layer) {
  // A running step keeps the layer it started on.
  if (step_) return;
  setPageLayer(layer);
}

// A record without a stroke still adds an empty entry, since a key finds its stroke by position.
std::vector<std::optional<int>> AdvancedKeyPage::strokes() const {
  std::vector<std::optional<int>> strokes;
  for (const AnalogKeyInfo2& record : analogInfos_) {
    const auto stroke = record.stroke();
    strokes.push_back(stroke ? std::optional<int>(*stroke) : std::nullopt);
  }
  return strokes;
}

// Labels are redrawn on a real change of layer, so callers may pass the current one freely.
void AdvancedKeyPage::setPageLayer(int layer) {
  if (layer == pageLayer_) return;
  pageLayer_ = layer;
  updateKeyLabels();
}

void AdvancedKeyPage::updateKeyLabels() {
  if (keyLayouts_.empty()) return;
  const AppL10n l10n = AppL10n::of();
  const KeyNaming naming{l10n, scriptNames_.value_or(QStringList()), config().profileCount()};
  const ColorScheme& colors = Themes::active().colors;
  // Runs before the loop below, so the disabled style is the last one set on keys that cannot be
  // selected.
  KeyboardUtility::setKeylayoutInfos(advancedKeyMarks(bindings_), pageLayer_, keyInfos_, keyLayouts_, naming, colors,
                                     std::span<const AnalogKeyInfo2>(analogInfos_));
  // Keys that cannot carry an advanced key are drawn as disabled.
  const auto disabled = std::make_shared<const KeyboardKeyStyle>(
      KeyboardKeyStyle::fromTheme(colors).copyWith(std::nullopt, std::nullopt, colors.onInverseSurface));
  for (const KeyHolder& key : keyLayouts_) {
    if (key->value()->selectable) continue;
    key->value()->style = disabled;
    key->notify();
  }
}

void AdvancedKeyPage::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) {
    updateKeyLabels();
    // A palette change can arrive before the first load has built the button.
    if (rotate_) rotate_->restyle();
  }
  DevicePage::changeEvent(event);
}

void AdvancedKeyPage::created(const std::shared_ptr<AdvancedKeyInfo>& info) {
  logDebug(QStringLiteral("onAdvKeyInfoCreated srcKeyId %1 advIndex %2").arg(info->srcKeyId).arg(info->advIndex));
  // The argument is evaluated first, so the records are already changed in memory when enqueue()
  // copies them.
  enqueue(advanced_key::create(info, keyInfos_, freeSlots_, bindings_), *info);
}

void AdvancedKeyPage::removed(const std::shared_ptr<AdvancedKeyInfo>& info) {
  // The keys have their old functions back in keyInfos_ before the copies are taken; the slot
  // itself is not among the writes.
  enqueue(advanced_key::remove(info, keyInfos_, freeSlots_, bindings_), *info);
}

void AdvancedKeyPage::updated(const std::shared_ptr<AdvancedKeyInfo>& info) {
  enqueue(advanced_key::update(*info), *info);
}

// The records are copied now: later edits in memory do not change a write
// that waits. Changes go out one after another, each in its order.
void AdvancedKeyPage::enqueue(const std::vector<Write>& writes, const AdvancedKeyInfo& info) {
  std::vector<PendingWrite> change;
  for (const Write& write : writes) {
    PendingWrite pending{write, std::nullopt, std::nullopt};
    if (write.target == Write::Target::key) {
      // A key index outside the records is skipped, while the rest of the change still goes out.
      if (write.index < 0 || std::size_t(write.index) >= keyInfos_.size()) continue;
      pending.key = keyInfos_[std::size_t(write.index)].deep_clone();
    } else {
      pending.slot = info.binding.deep_clone();
      // Noted when queued, not when the device answers, so closing the editor again in the
      // meantime does not send the same bytes twice.
      slotsOnDevice_[write.index] = pending.slot->into_vec();
    }
    change.push_back(std::move(pending));
  }
  config().configChanged();
  // Taken at the moment of the change and handed to both the writer and runChange(), so a change
  // that waited is still judged by the profile it was made on.
  const LatestWinsWriter::PerProfile profile = profileShown();
  auto send = [device = config().device(), change = std::move(change), profile] {
    return writeChange(device, change, profile);
  };
  writes_.append(std::move(send), profile);
}

void AdvancedKeyPage::written(bool ok) {
  // Making or removing a binding does not redraw the labels by itself; the keyboard's marks catch
  // up here, once the change is through.
  if (ok) return updateKeyLabels();
  logWarning(QStringLiteral("Failed to write an advanced key"));
  // Waiting changes were built on records the device did not take, so they are dropped before the
  // failure is handled.
  writes_.dropWaiting();
  writeFailed();
}
