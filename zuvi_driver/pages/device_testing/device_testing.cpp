#include "pages/device_testing/device_testing.hpp"

#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "device_context/device_configuration.hpp"
#include "device_context/whole_lists.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/device_testing/device_testing_model.hpp"
#include "services/log/print_line.hpp"
#include "themes/themes.hpp"
#include "widgets/keyboard/key_layouts_builder.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/keyboard/keyboard_key_style.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

// Keys are only tapped here, never selected.
constexpr std::int64_t kStandardKeyMode = 0;
// A few keys alone would grow to fill the page's width: keys grow to at most
// this many times their natural size, and the board stays centred.
constexpr double kMaxKeyGrowth = 1.6;

}  // namespace

DeviceTesting::DeviceTesting(DeviceConfiguration& config, QWidget* parent)
    : DevicePage(config, ConfigPage::deviceTesting, Reload::onProfileChange, parent) {
  // The key names are in the language too.
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &DeviceTesting::relabel);
  layerListener_ = config.fnLayer.listen(
      [this](const std::optional<int>& layer) {
        if (layer.value_or(0) == fnLayer_) return;
        fnLayer_ = layer.value_or(0);
        relabel();
      },
      /*invokeNow=*/false);
  start();
}

DeviceTesting::~DeviceTesting() { layerListener_->cancel(); }

UiFlow DeviceTesting::load(int generation) {
  const auto device = config().device();
  auto read = wholeList(device, zuvi::api::zuvi_device::device::cmd::kKeyInfo, device.get_key_infos());
  auto records = co_await onUi(std::move(read), this);
  if (!isCurrent(generation)) co_return;
  if (!records) co_return showFailure();
  records_ = std::move(*records);
  fnLayer_ = config().fnLayer.value().value_or(0);
  const QStringList labels = device_testing::keyLabels(AppL10n::of(), records_, fnLayer_, config().profileCount());
  try {
    keys_ = holdKeys(KeyLayoutsBuilder::fromKeyInfos(records_, labels));
  } catch (const std::exception& error) {
    // A record too short to draw.
    printLine(QStringLiteral("Test Device: %1").arg(QString::fromUtf8(error.what())));
    co_return showFailure();
  }
  showContent(buildContent());
}

QWidget* DeviceTesting::buildContent() {
  KeyboardOptions options;
  options.selectionLimit = {{kStandardKeyMode, SelectionLimit{0, 0}}};
  options.needCtrlToMultiSelect = true;
  options.enableDeviceKeyFeedback = true;
  options.deviceKeys = &config().keyStatus;
  options.onKeyTapped = [this](const KeyHolder& key) { tapped(key); };
  options.rotation = config().keyboardRotation();
  keyboard_ = new Keyboard(keys_, nullptr, std::move(options));
  // The hint holds the keys at their natural size inside the room kept for
  // the body's shadow; only the keys grow.
  const QMargins room = keyboard_->contentsMargins();
  const int keysWidth = keyboard_->sizeHint().width() - room.left() - room.right();
  keyboard_->setMaximumHeight(keyboard_->heightForWidth(int(keysWidth * kMaxKeyGrowth) + room.left() + room.right()));

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->addStretch(1);
  column->addWidget(keyboard_);
  column->addStretch(1);
  return content;
}

// Only the labels change: a key keeps its place, style and tap colour.
void DeviceTesting::relabel() {
  const QStringList labels = device_testing::keyLabels(AppL10n::of(), records_, fnLayer_, config().profileCount());
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    auto& record = keys_[i]->value();
    if (!record) continue;
    record->label = qsizetype(i) < labels.size() ? labels[qsizetype(i)] : QString();
    keys_[i]->notify();
  }
}

void DeviceTesting::tapped(const KeyHolder& key) {
  auto& record = key->value();
  if (!record) return;
  printLine(QStringLiteral("Key tapped: %1 %2").arg(record->label).arg(record->value));
  const ColorScheme& colors = Themes::active().colors;
  record->style =
      std::make_shared<const KeyboardKeyStyle>(KeyboardKeyStyle::fromTheme(colors).copyWith(colors.onTertiaryFixedVariant));
  key->notify();

  if (record->value < 0 || std::size_t(record->value) >= records_.size()) return;
  // Sent without waiting: several taps may be in flight, their answers unused.
  config().device().set_key_phyical_status(device_testing::keyBitmap(records_.size(), std::size_t(record->value)));
}
