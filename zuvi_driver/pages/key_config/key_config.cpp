#include "pages/key_config/key_config.hpp"

#include <QBoxLayout>
#include <QEvent>
#include <exception>

#include "device_context/device_configuration.hpp"
#include "device_context/whole_lists.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/text_slots/text_slots.hpp"
#include "logic/advanced_keys/advanced_key.hpp"
#include "pages/key_config/key_option_list.hpp"
#include "services/log/log.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/dragbox_overlay.hpp"
#include "widgets/common/layout_emptying.hpp"
#include "widgets/key_options/keyboard_keys.hpp"
#include "widgets/keyboard/fn_layers.hpp"
#include "widgets/keyboard/key_layouts_builder.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/keyboard/keyboard_panel_split.hpp"
#include "widgets/keyboard/keyboard_utility.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

namespace cmd = zuvi::api::zuvi_device::device::cmd;

// Keys of the drawn keyboard carry mode 0; the PC-keyboard kinds (2, the
// modifiers) are never selectable here.
constexpr std::int64_t kDeviceKeyMode = 0;
constexpr std::int64_t kModifierMode = 2;
constexpr int kOptionPanelWidth = 300;
constexpr double kPlaceholderKeySize = 56;
// How many times their natural size the keys may grow to fill the width.
constexpr double kMaxKeyGrowth = 1.6;

}  // namespace

KeyConfig::KeyConfig(DeviceConfiguration& config, QWidget* parent)
    : DevicePage(config, ConfigPage::keyConfig, Reload::onProfileChange, parent),
      writes_(this, config.device(), {}, [this](bool ok) { written(ok); }) {
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, [this] {
    // The placeholder's key is a text: drawn again in the new language.
    if (findChild<Keyboard*>(QStringLiteral("placeholderKeyboard"))) return showContent(buildPlaceholder());
    updateKeyLabels();
    rebuildOptionList();
  });
  start();
}

KeyConfig::~KeyConfig() {
  if (narrowListener_) narrowListener_->cancel();
}

// Loads run one after another: a profile change while one runs waits for it.
UiFlow KeyConfig::load(int generation) {
  const LoadTurn turn = takeLoadTurn();

  const auto device = config().device();
  if (config().hasApi(cmd::kScriptName) && !scriptNames_) {
    const auto names = co_await onUi(device.get_script_names(), this);
    if (!isCurrent(generation)) co_return;
    scriptNames_ = text_slots::textsOf(names);
  }

  usbPorts_ = usbPortsOf(config().deviceInfo());
  auto readKeys = wholeList(device, cmd::kKeyInfo, device.get_key_infos());
  auto records = co_await onUi(std::move(readKeys), this);
  if (!isCurrent(generation)) co_return;
  if (!records) co_return showFailure();
  keyInfos_ = std::move(*records);
  if (keyInfos_.empty()) {
    config().setFnLayerCount(0);
    co_return showContent(buildPlaceholder());
  }
  config().setFnLayerCount(key_config::fnLayerCount(keyInfos_));
  if (keyLayouts_.empty()) {
    try {
      keyLayouts_ = holdKeys(KeyLayoutsBuilder::fromKeyInfos(keyInfos_));
    } catch (const std::exception& error) {
      // A record too short to draw.
      logWarning(QStringLiteral("Key page: %1").arg(QString::fromUtf8(error.what())));
      co_return showFailure();
    }
  }

  freeSlots_ = {};
  if (config().hasApi(cmd::kAdvancedKey)) {
    auto readTable = wholeList(device, cmd::kAdvancedKey, device.get_advanced_keys());
    auto table = co_await onUi(std::move(readTable), this);
    if (!isCurrent(generation)) co_return;
    if (!table) co_return showFailure();
    freeSlots_ = FreeSlotMap::fromSlots(*table);
  }
  // The key page has no analog records: every key counts as 4.0 mm deep.
  const std::vector<std::optional<int>> strokes(keyInfos_.size(), AdvancedKey::kDefaultStrokeSteps);
  advancedKeys_ = AdvancedKey::getAllBindings(keyInfos_, freeSlots_, strokes);

  if (!keyboard_) setContent(buildContent());
  else if (!fnLayers_ != (*config().fnLayerCount() <= 1)) buildKeyboardArea();
  updateKeyLabels();
  // The panel's bindings are windows onto the records just read.
  rebuildOptionList();
  showContent();
}

QWidget* KeyConfig::buildPlaceholder() {
  KeyLayout key = KeyLayout::paletteKey(AppL10n::of().configure_keys_in_previous_software(),
                                        kDeviceKeyMode, 0);
  key.size = QSizeF(kPlaceholderKeySize, kPlaceholderKeySize);
  KeyboardOptions options;
  options.selectionLimit = {{kDeviceKeyMode, SelectionLimit{1, 1}}};
  auto* placeholder = new Keyboard(holdKeys({key}), std::make_shared<KeyHolders>(), std::move(options));
  placeholder->setObjectName(QStringLiteral("placeholderKeyboard"));
  // The content it replaces goes, and with it the keys and the panel.
  keyLayouts_.clear();
  selectedKeys_->clear();
  if (narrowListener_) narrowListener_->cancel();
  narrowListener_ = nullptr;
  split_ = nullptr;
  keyboardColumn_ = nullptr;
  panelHolder_ = nullptr;
  keyboard_ = nullptr;
  fnLayers_ = nullptr;
  optionList_ = nullptr;
  return placeholder;
}

QWidget* KeyConfig::buildContent() {
  split_ = new KeyboardPanelSplit(kOptionPanelWidth);
  split_->setObjectName(QStringLiteral("keyConfigContent"));
  keyboardColumn_ = split_->keyboardColumn();
  panelHolder_ = split_->panel();
  panelHolder_->setObjectName(QStringLiteral("optionPanel"));
  buildKeyboardArea();
  narrowListener_ =
      config().isNarrow.listen([this](const std::optional<bool>& narrow) { applyNarrow(narrow.value_or(false)); });
  return split_;
}

// The strip (for more than one layer) above the keyboard, in the drag-box
// overlay whose box selects keys and whose button rotates them.
void KeyConfig::buildKeyboardArea() {
  // A new keyboard turns the keys by the frame's rotation again: the old one
  // turns them back first.
  if (keyboard_) keyboard_->setRotation(0);
  emptyLayout(keyboardColumn_);
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(ui::kSpaceS);
  fnLayers_ = nullptr;
  const int layers = config().fnLayerCount().value_or(0);
  if (layers > 1) {
    if (currentFnLayer_ >= layers) currentFnLayer_ = 0;
    DeviceConfiguration& context = config();
    fnLayers_ = new FnLayers(layers, [this](int layer) { layerChosen(layer); },
                             FnLayerDevice{&context.fnLayer, [&context](int layer) { context.setDeviceFnLayer(layer); }});
    layout->addWidget(fnLayers_);
  }

  KeyboardOptions options;
  options.selectionLimit = {{kDeviceKeyMode, SelectionLimit{1, int(keyInfos_.size())}},
                            {kModifierMode, SelectionLimit{0, 0}}};
  options.needCtrlToMultiSelect = true;
  options.enableDeviceKeyFeedback = true;
  options.deviceKeys = &config().keyStatus;
  options.usbPortPositions = usbPorts_;
  options.rotation = config().keyboardRotation();
  options.onKeySelected = [this](const KeyHolders&) { selectionChanged(); };
  options.onKeyDoubleTapped = [](const KeyHolder&) { KeyboardKeyOptions::openKeyboardDialog(); };
  // The drawn selection starts empty; the panel keeps the keys it edits.
  keyboard_ = new Keyboard(keyLayouts_, std::make_shared<KeyHolders>(), std::move(options));
  keyboard_->setObjectName(QStringLiteral("deviceKeyboard"));
  // Keys grow with the page up to a limit; the board stays centred.
  limitKeyGrowth(keyboard_, kMaxKeyGrowth);
  layout->addWidget(keyboard_);
  layout->addStretch(1);
  keyboardColumn_->addWidget(keyboardDragArea(column, keyboard_, [this] { rotate(); }));
}

void KeyConfig::applyNarrow(bool narrow) {
  split_->setNarrow(narrow);
  // Narrow, the board keeps the whole width the page gives it.
  const int margin = narrow ? ui::kSpaceS : 0;
  keyboardColumn_->setContentsMargins(0, margin, 0, margin);
}

void KeyConfig::layerChosen(int layer) {
  if (layer == currentFnLayer_) return;
  currentFnLayer_ = layer;
  updateKeyLabels();
  rebuildOptionList();
}

// The keys turn in place; the panel keeps the keys it edits.
void KeyConfig::rotate() {
  config().rotateKeyboards();
  if (!keyboard_) return;
  keyboard_->setRotation(config().keyboardRotation());
  // A turned board has another natural size.
  limitKeyGrowth(keyboard_, kMaxKeyGrowth);
}

void KeyConfig::selectionChanged() {
  *selectedKeys_ = *keyboard_->selected();
  rebuildOptionList();
}

void KeyConfig::rebuildOptionList() {
  if (!panelHolder_) return;
  KeyOptionList::Keys keys;
  for (const KeyHolder& holder : *selectedKeys_) {
    const auto& layout = holder->value();
    if (!layout) continue;
    const auto index = layout->value;
    if (index < 0 || std::size_t(index) >= keyInfos_.size()) continue;
    const auto bindings = keyInfos_[std::size_t(index)].key_fn();
    if (std::size_t(currentFnLayer_) >= bindings.size()) continue;
    keys.push_back({int(index), bindings[std::size_t(currentFnLayer_)]});
  }
  auto* next = new KeyOptionList(config(), std::move(keys), scriptNames_.value_or(QStringList()),
                                 [this](const KeyOptionList::Keys& edited) {
                                   std::vector<int> indexes;
                                   for (const auto& key : edited) indexes.push_back(key.index);
                                   this->edited(std::move(indexes));
                                 });
  auto* column = static_cast<QVBoxLayout*>(panelHolder_->layout());
  if (optionList_) {
    delete column->replaceWidget(optionList_, next);
    // The old panel may be the one calling in.
    optionList_->hide();
    optionList_->deleteLater();
  } else {
    column->addWidget(next);
  }
  optionList_ = next;
}

void KeyConfig::updateKeyLabels() {
  if (keyLayouts_.empty() || keyInfos_.empty()) return;
  const std::vector<AdvancedKeyMark> marks = advancedKeyMarks(advancedKeys_);
  const AppL10n l10n = AppL10n::of();
  const KeyNaming naming{l10n, scriptNames_.value_or(QStringList()), config().profileCount()};
  KeyboardUtility::setKeylayoutInfos(marks, currentFnLayer_, keyInfos_, keyLayouts_, naming, Themes::active().colors);
}

void KeyConfig::changeEvent(QEvent* event) {
  // A new theme arrives as a palette change: the keys take its colours.
  if (event->type() == QEvent::PaletteChange) updateKeyLabels();
  DevicePage::changeEvent(event);
}

// The edit leaves as made now: on the layer shown, with its keys' records as
// they are, whatever the page shows by the time its turn comes. Its keys go
// out one after another, and edits in the order made.
void KeyConfig::edited(std::vector<int> editedKeys) {
  const std::vector<int> order =
      key_config::prepareWrite(editedKeys, currentFnLayer_, keyInfos_, advancedKeys_, freeSlots_);
  if (order.empty()) return updateKeyLabels();
  config().configChanged();
  for (int key : order) {
    auto send = [device = config().device(), key, record = keyInfos_[std::size_t(key)].deep_clone()] {
      return answered(device.set_key_info(std::uint8_t(key), record));
    };
    writes_.append(std::move(send), profileShown());
  }
}

void KeyConfig::written(bool ok) {
  if (!ok) {
    logWarning(QStringLiteral("Failed to update key data"));
    writes_.dropWaiting();
    return writeFailed();
  }
  logDebug(QStringLiteral("Key data updated"));
  // The keys show their bindings once the device holds them.
  if (writes_.idle()) updateKeyLabels();
}

