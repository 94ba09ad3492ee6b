#include "widgets/device_testing/device_testing.hpp"

#include <QLabel>
#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "themes.hpp"
#include "themes/ui_metrics.hpp"
#include "utilitys/print_line.hpp"
#include "widgets/configuration/key_options/key_layouts_builder.hpp"
#include "widgets/configuration/key_options/keyboard.hpp"
#include "widgets/configuration/key_options/keyboard_key_style.hpp"
#include "widgets/device_configuration/config_page.hpp"
#include "widgets/device_configuration/device_configuration.hpp"
#include "widgets/device_testing/device_testing_model.hpp"

namespace {

constexpr int kLayerPollMs = 100;
// Keys are only tapped here, never selected.
constexpr std::int64_t kStandardKeyMode = 0;
// A few keys alone would grow to fill the page's width: keys grow to at most
// this many times their natural size, and the board stays centred.
constexpr double kMaxKeyGrowth = 1.6;

}  // namespace

DeviceTesting::DeviceTesting(DeviceConfiguration& config, QWidget* parent)
    : QWidget(parent), config_(&config), device_(config.device()), column_(new QVBoxLayout(this)), loading_(new QLabel) {
  setObjectName(pageClassName(ConfigPage::deviceTesting));
  column_->setContentsMargins(ui::kSpaceL, ui::kSpaceL, ui::kSpaceL, ui::kSpaceL);
  loading_->setObjectName(QStringLiteral("loading"));
  loading_->setTextFormat(Qt::PlainText);
  loading_->setAlignment(Qt::AlignCenter);
  column_->addWidget(loading_, 1);
  layerPoll_.setInterval(kLayerPollMs);
  connect(&layerPoll_, &QTimer::timeout, this, &DeviceTesting::pollLayer);
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &DeviceTesting::refreshTexts);
  refreshTexts();
}

DeviceTesting::~DeviceTesting() { layerPoll_.stop(); }

void DeviceTesting::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (std::exchange(loadStarted_, true)) return;
  load();
}

UiFlow DeviceTesting::load() {
  auto records = co_await onUi(device_.get_key_infos(), this);
  if (!config_) co_return;
  records_ = std::move(records);
  fnLayer_ = device_testing::fnLayerOf(config_->getDeviceStatus());
  const QStringList labels = device_testing::keyLabels(AppL10n::of(), records_, fnLayer_, config_->profileCount());
  try {
    keys_ = holdKeys(KeyLayoutsBuilder::fromKeyInfos(records_, labels));
  } catch (const std::exception& error) {
    // A record too short to draw: the page stays at "Loading...".
    printLine(QStringLiteral("Test Device: %1").arg(QString::fromUtf8(error.what())));
    co_return;
  }
  layerPoll_.start();

  KeyboardOptions options;
  options.selectionLimit = {{kStandardKeyMode, SelectionLimit{0, 0}}};
  options.needCtrlToMultiSelect = true;
  options.enableDeviceKeyFeedback = true;
  QPointer<DeviceConfiguration> config = config_;
  options.deviceStatus = [config] {
    return config ? config->getDeviceStatus() : zuvi::api::zuvi_device::DeviceStatus::new_();
  };
  options.onKeyTapped = [this](const KeyHolder& key) { tapped(key); };
  options.rotation = config_->keyboardRotation();
  keyboard_ = new Keyboard(keys_, nullptr, std::move(options));
  // The hint holds the keys at their natural size inside the room kept for
  // the body's shadow; only the keys grow.
  const QMargins room = keyboard_->contentsMargins();
  const int keysWidth = keyboard_->sizeHint().width() - room.left() - room.right();
  keyboard_->setMaximumHeight(keyboard_->heightForWidth(int(keysWidth * kMaxKeyGrowth) + room.left() + room.right()));
  loading_->hide();
  column_->addStretch(1);
  column_->addWidget(keyboard_);
  column_->addStretch(1);
}

void DeviceTesting::pollLayer() {
  if (!config_) return;
  const int layer = device_testing::fnLayerOf(config_->getDeviceStatus());
  if (layer == fnLayer_) return;
  fnLayer_ = layer;
  relabel();
}

// Only the labels change: a key keeps its place, style and tap colour.
void DeviceTesting::relabel() {
  if (!config_) return;
  const QStringList labels = device_testing::keyLabels(AppL10n::of(), records_, fnLayer_, config_->profileCount());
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
  device_.set_key_phyical_status(device_testing::keyBitmap(records_.size(), std::size_t(record->value)));
}

void DeviceTesting::refreshTexts() {
  loading_->setText(AppL10n::of().loading());
  relabel();  // the key names are in the language too
}
