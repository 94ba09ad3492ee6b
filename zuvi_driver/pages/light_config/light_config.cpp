/*
 * Loads the LED records and the global effect, draws the LEDs as a keyboard and fills a panel
 * beside it for what is being edited. load() collects the records in locals over several awaited
 * requests, then moves them into the members and updates the widgets in one go. Later user actions
 * change a member and rebuild the part that depends on it. The panel edits the records in leds_ or
 * effect_ directly, and deep copies of them go to one of two writers. Drawing and selecting use a
 * position in leds_, writing uses deviceIndex; the two are not interchangeable.
 */
#include "pages/light_config/light_config.hpp"

#include <QBoxLayout>
#include <QLabel>
#include <exception>

#include "device_context/device_configuration.hpp"
#include "device_context/whole_lists.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/light_config/led_effect_options.hpp"
#include "pages/light_config/light_options.hpp"
#include "services/log/log.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/dragbox_overlay.hpp"
#include "widgets/common/layout_emptying.hpp"
#include "widgets/common/switch_button.hpp"
#include "widgets/keyboard/fn_layers.hpp"
#include "widgets/keyboard/key_layouts_builder.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/keyboard/keyboard_panel_split.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

namespace cmd = zuvi::api::zuvi_device::device::cmd;
using zuvi::api::zuvi_device::structures::LEDInfo;

constexpr int kOptionPanelWidth = 300;
// How many times their natural size the LEDs may grow to fill the width.
constexpr double kMaxKeyGrowth = 1.6;

}  // namespace

LightConfig::LightConfig(DeviceConfiguration& config, QWidget* parent)
    : DevicePage(config, ConfigPage::lightConfig, Reload::onProfileChange, parent),
      ledWriter_(this, config.device(), {}, [this](bool ok) {
        if (!ok) writeFailed();
      }),
      effectWriter_(this, config.device(), {}, [this](bool ok) {
        if (!ok) writeFailed();
      }) {
  // Key labels and panel texts are fetched when they are built, so a language change has to redo
  // both. Before the first load this does nothing: keyLayouts_ is empty and panelHolder_ is null.
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, [this] {
    updateKeyLabels();
    rebuildPanel();
  });
  start();
}

LightConfig::~LightConfig() {
  // The listener's callback uses split_ through `this`, while the value it listens to belongs to
  // the configuration, so it must not outlast the page. It is unset if no load got as far as
  // buildContent.
  if (narrowListener_) narrowListener_->cancel();
}

// Loads run one after another: a profile change while one runs waits for it.
UiFlow LightConfig::load(int generation) {
  // Kept in a named local so that it lives until the coroutine ends, on the early returns as well.
  const LoadTurn turn = takeLoadTurn();

  const auto device = config().device();
  usbPorts_ = usbPortsOf(config().deviceInfo());
  if (config().hasApi(cmd::kColorTable)) {
    auto readTables = wholeList(device, cmd::kColorTable, device.get_color_tables());
    const auto tables = co_await onUi(std::move(readTables), this);
    // Checked after each co_await, since other code can run while the load is suspended. A load
    // that is no longer current leaves before it stores the answer or shows a failure.
    if (!isCurrent(generation)) co_return;
    if (!tables) co_return showFailure();
    // Only the number is kept: the options panel lists the tables by index.
    colorTableCount_ = int(tables->size());
  }

  std::vector<light_config::Led> leds;
  if (config().hasApi(cmd::kLedInfo)) {
    auto readLeds = wholeList(device, cmd::kLedInfo, device.get_led_infos());
    auto records = co_await onUi(std::move(readLeds), this);
    if (!isCurrent(generation)) co_return;
    if (!records) co_return showFailure();
    leds = light_config::orderByClass(std::move(*records));
  }

  std::optional<LedEffect> effect;
  if (config().hasApi(cmd::kLedEffect)) {
    // Unlike the lists, an effect that does not arrive does not fail the load: effect_ stays empty
    // and the panel has no switch row.
    effect = co_await onUi(device.get_led_effect(), this);
    if (!isCurrent(generation)) co_return;
  }

  // Without LED records the page draws the device's keys, unlabelled.
  std::vector<zuvi::api::zuvi_device::structures::KeyInfo> keys;
  // The keys are needed only for the first drawing. keyLayouts_ is kept over later loads, so a
  // reload skips this request.
  if (leds.empty() && keyLayouts_.empty()) {
    auto readKeys = wholeList(device, cmd::kKeyInfo, device.get_key_infos());
    auto records = co_await onUi(std::move(readKeys), this);
    if (!isCurrent(generation)) co_return;
    if (!records) co_return showFailure();
    keys = std::move(*records);
  }

  // Nothing is awaited from here on, so records, layouts, selection and widgets change together,
  // with no user action in between.
  leds_ = std::move(leds);
  effect_ = std::move(effect);
  if (keyLayouts_.empty()) {
    try {
      if (!leds_.empty()) {
        std::vector<LEDInfo> records;
        for (const auto& led : leds_) records.push_back(led.record);
        keyLayouts_ = holdKeys(KeyLayoutsBuilder::fromLedInfos(records));
        selection_ = {0};
      } else {
        keyLayouts_ = holdKeys(KeyLayoutsBuilder::fromKeyInfos(keys));
      }
    } catch (const std::exception& error) {
      // A record too short to draw.
      logWarning(QStringLiteral("Lighting page: %1").arg(QString::fromUtf8(error.what())));
      // keyLayouts_ is still empty at this point, so the next load tries to build it again.
      co_return showFailure();
    }
  }
  if (!leds_.empty()) {
    layerCount_ = light_config::layerCount(leds_);
    // Set before the content is built, because buildKeyboardArea reads this count back to decide
    // on the layer strip.
    config().setFnLayerCount(layerCount_);
  } else if (!keys.empty()) {
    // On a reload without LEDs `keys` is empty too, and layerCount_ keeps the value of the load
    // that read them.
    layerCount_ = int(keys.front().key_fn().size());
  }
  // A profile may hold fewer LEDs than the one the selection was made on.
  std::erase_if(selection_, [this](int position) { return position >= int(leds_.size()); });

  if (!keyboard_) setContent(buildContent());
  updateKeyLabels();
  // Needed on a reload even if the selection is unchanged: the old panel still holds entries of
  // the records just replaced.
  rebuildPanel();
  showContent();
}

// Runs once, since load() calls it only while there is no keyboard. The split comes first because
// buildKeyboardArea fills its column and the narrow listener calls it.
QWidget* LightConfig::buildContent() {
  split_ = new KeyboardPanelSplit(kOptionPanelWidth);
  split_->setObjectName(QStringLiteral("lightConfigContent"));
  keyboardColumn_ = split_->keyboardColumn();
  panelHolder_ = split_->panel();
  panelHolder_->setObjectName(QStringLiteral("lightPanel"));
  panelHolder_->layout()->setSpacing(ui::kSpaceM);
  buildKeyboardArea();
  narrowListener_ =
      config().isNarrow.listen([this](const std::optional<bool>& narrow) { split_->setNarrow(narrow.value_or(false)); });
  return split_;
}

// The strip (for more than one layer) above the keyboard of the side shown,
// in the drag-box overlay with the rotate button and, for a device with a
// back side, the flip button. A new keyboard highlights no key; the panel
// keeps the LEDs it edits.
void LightConfig::buildKeyboardArea() {
  if (keyboard_) keyboard_->setRotation(0);
  emptyLayout(keyboardColumn_);
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(ui::kSpaceS);
  fnLayers_ = nullptr;
  if (config().fnLayerCount().value_or(0) > 1 && layerCount_ > 1) {
    // A layer past the end would give no LED in ledOnLayer, leaving the labels and the panel
    // empty.
    if (currentFnLayer_ >= layerCount_) currentFnLayer_ = 0;
    DeviceConfiguration& context = config();
    fnLayers_ = new FnLayers(layerCount_, [this](int layer) { layerChosen(layer); },
                             FnLayerDevice{&context.fnLayer, [&context](int layer) { context.setDeviceFnLayer(layer); }});
    layout->addWidget(fnLayers_);
  }

  KeyHolders shown;
  // flip() only changes side_ and calls this method again; the filter then picks the keys of the
  // other side.
  for (const KeyHolder& key : keyLayouts_)
    if (key->value() && key->value()->mode == side_) shown.push_back(key);
  auto selected = std::make_shared<KeyHolders>();
  // The first load highlights the LED it selected.
  if (!keyboard_ && !leds_.empty() && !shown.empty()) selected->push_back(shown.front());
  KeyboardOptions options;
  // The upper limit is the number of keys shown, so a whole side can be selected. 60 keys give {1,
  // 60}; an empty side gives {1, 1} rather than an upper limit below the lower one.
  options.selectionLimit = {{side_, SelectionLimit{1, std::max(1, int(shown.size()))}}};
  options.needCtrlToMultiSelect = true;
  options.usbPortPositions = usbPorts_;
  options.rotation = config().keyboardRotation();
  options.onKeySelected = [this](const KeyHolders&) { selectionChanged(); };
  keyboard_ = new Keyboard(std::move(shown), selected, std::move(options));
  keyboard_->setObjectName(QStringLiteral("ledKeyboard"));
  limitKeyGrowth(keyboard_, kMaxKeyGrowth);
  layout->addWidget(keyboard_);
  layout->addStretch(1);

  const bool twoSides = light_config::hasTwoSides(leds_);
  overlay_ = keyboardDragArea(column, keyboard_, [this] { rotate(); },
                              twoSides ? std::function<void()>([this] { flip(); }) : std::function<void()>());
  keyboardColumn_->addWidget(overlay_);
}

// The switch row (when the device has a global effect) above the effect
// editor while the effect is on or there are no LEDs, else the options of
// the selected LEDs.
void LightConfig::rebuildPanel() {
  if (!panelHolder_) return;
  auto* column = static_cast<QVBoxLayout*>(panelHolder_->layout());
  emptyLayout(column);
  // The old widgets have just been cleared out, so effectSwitch() and panel() must not go on
  // returning them when no new ones are made below.
  effectSwitch_ = nullptr;
  panel_ = nullptr;
  const AppL10n l10n = AppL10n::of();
  if (effect_) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("globalEffectRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(l10n.use_global_led_effect());
    label->setWordWrap(true);
    line->addWidget(label, 1);
    auto* toggle = new SwitchButton;
    toggle->setObjectName(QStringLiteral("globalEffectSwitch"));
    // Set before the signal is connected. The other way round, an effect that is on would call
    // switchEffect from here, which rebuilds the panel while it is being built.
    toggle->setChecked(effect_->sw().value_or(0) != 0);
    connect(toggle, &QAbstractButton::toggled, this, [this](bool on) { switchEffect(on); });
    line->addWidget(toggle);
    column->addWidget(row);
    effectSwitch_ = toggle;
  }
  const bool effectOn = effect_ && effect_->sw().value_or(0) != 0;
  // With neither an effect nor LEDs no branch is taken and panel_ stays null.
  if (effect_ && (effectOn || leds_.empty())) {
    panel_ = new LedEffectOptions(*effect_, config().profileCount(), [this] { effectEdited(); });
  } else if (!leds_.empty()) {
    LightOptions::Leds selected;
    // An LED without an entry on the current layer is left out, so the panel may edit fewer LEDs
    // than selection_ holds.
    for (int position : selection_)
      if (const auto led = light_config::ledOnLayer(leds_[std::size_t(position)], currentFnLayer_))
        selected.emplace_back(position, *led);
    // Only the positions are passed on, since the edited values are already in leds_.
    panel_ = new LightOptions(colorTableCount_, std::move(selected), [this](const LightOptions::Leds& edited) {
      std::vector<int> positions;
      for (const auto& [position, led] : edited) positions.push_back(position);
      ledsEdited(positions);
    });
  }
  if (panel_) column->addWidget(panel_);
  column->addStretch(1);
}

// Called after whatever can change a label: a load, a new layer, a new language or an edit. A
// label holds only the mode and the colour mode, so dragging a colour changes none and notifies no
// key.
void LightConfig::updateKeyLabels() {
  const AppL10n l10n = AppL10n::of();
  for (const KeyHolder& key : keyLayouts_) {
    if (!key->value()) continue;
    QString label;
    const auto position = key->value()->value;
    // The key's value is a position in leds_. The layouts may come from a profile with more LEDs,
    // so it is checked, and a key without a record gets an empty label.
    if (!leds_.empty() && position >= 0 && position < std::int64_t(leds_.size()))
      if (const auto led = light_config::ledOnLayer(leds_[std::size_t(position)], currentFnLayer_))
        label = light_config::keyLabel(l10n, *led);
    if (key->value()->label == label) continue;
    key->value()->label = label;
    key->notify();
  }
}

void LightConfig::layerChosen(int layer) {
  if (layer == currentFnLayer_) return;
  currentFnLayer_ = layer;
  updateKeyLabels();
  rebuildPanel();
}

void LightConfig::rotate() {
  config().rotateKeyboards();
  // The keyboard takes its rotation from the options when it is built, so a turn needs a new one.
  buildKeyboardArea();
}

void LightConfig::flip() {
  side_ = side_ == 0 ? 1 : 0;
  buildKeyboardArea();
}

void LightConfig::selectionChanged() {
  // Keys drawn instead of LEDs select nothing.
  if (leds_.empty()) return;
  selection_.clear();
  for (const KeyHolder& key : *keyboard_->selected())
    if (key->value()) selection_.push_back(int(key->value()->value));
  rebuildPanel();
}

void LightConfig::switchEffect(bool on) {
  if (!effect_) return;
  // The record changes first, because rebuildPanel reads it to choose between the effect editor
  // and the LED options.
  effect_->sw(on ? 1 : 0);
  rebuildPanel();
  effectEdited();
}

void LightConfig::effectEdited() {
  if (!effect_) return;
  config().configChanged();
  // The device may keep an effect per profile.
  effectWriter_.write(
      0, [device = config().device(), copy = effect_->deep_clone()] { return answered(device.set_led_effect(copy)); },
      profileShown());
}

// Each LED's newest record goes out once, in the order edited: a newer
// record of an LED still waiting takes the older one's place.
void LightConfig::ledsEdited(const std::vector<int>& positions) {
  config().configChanged();
  updateKeyLabels();
  for (int position : positions) {
    if (position >= int(leds_.size())) continue;
    const auto& led = leds_[std::size_t(position)];
    // Sent to the index in the device's list, not to the position on the page. With classes 1, 0
    // in that list, the second LED is drawn at position 0 but written to index 1.
    auto send = [device = config().device(), index = std::uint8_t(led.deviceIndex), copy = led.record.deep_clone()] {
      return answered(device.set_led_info(index, copy));
    };
    ledWriter_.write(led.deviceIndex, std::move(send), profileShown());
  }
}
