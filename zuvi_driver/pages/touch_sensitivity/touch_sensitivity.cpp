#include "pages/touch_sensitivity/touch_sensitivity.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <exception>
#include <limits>
#include <utility>

#include "device_context/device_configuration.hpp"
#include "device_context/whole_lists.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/touch_sensitivity/touch_sensitivity_model.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/write_answer.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/slider_settled.hpp"
#include "widgets/common/themed_button.hpp"
#include "widgets/keyboard/key_layouts_builder.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/page/page_scroll_area.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

namespace cmd = zuvi::api::zuvi_device::device::cmd;

constexpr std::int64_t kDeviceKeyMode = 0;
constexpr auto kPollInterval = std::chrono::milliseconds(100);
constexpr double kMaxKeyGrowth = 1.6;
constexpr int kWidestRange = std::numeric_limits<std::uint16_t>::max();

using TouchSensitivity = zuvi::api::zuvi_device::structures::TouchSensitivity;

// What a zero reset writes: the key's reading with its zero taken, and the
// trigger value the page holds.
TouchSensitivity zeroed(const TouchSensitivity& reading, std::optional<std::uint16_t> trigger) {
  const TouchSensitivity record = reading.deep_clone();
  touch_sensitivity::takeZero(record);
  record.trigger_value(trigger);
  return record;
}

// Writes the key's record zeroed once its reading is in; a failed read
// fails the write.
zuvi::runtime::Task<bool> writeZeroed(zuvi::api::zuvi_device::ZuviDevice device, std::uint8_t index,
                                      zuvi::runtime::Task<std::optional<TouchSensitivity>> read,
                                      std::optional<std::uint16_t> trigger) {
  const auto reading = co_await read;
  if (!reading) co_return false;
  co_return co_await answered(device.set_touch_sensitivity(index, zeroed(*reading, trigger)));
}

QLabel* plainLabel() {
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

DeviceTouchSensitivity::DeviceTouchSensitivity(DeviceConfiguration& config, QWidget* parent)
    : DevicePage(config, ConfigPage::touchSensitivety, Reload::never, parent),
      triggerWriter_(this, config.device(), {}, [this](bool ok) {
        if (!ok) writeFailed();
      }) {
  poll_.setInterval(kPollInterval);
  connect(&poll_, &QTimer::timeout, this, [this] {
    if (!reading_) pollOnce();
  });
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, [this] { showRecord(); });
  start();
}

std::optional<int> DeviceTouchSensitivity::editedKey() const {
  if (selected_->empty() || !selected_->front()->value()) return std::nullopt;
  const auto index = selected_->front()->value()->value;
  if (index < 0 || std::size_t(index) >= records_.size()) return std::nullopt;
  return int(index);
}

UiFlow DeviceTouchSensitivity::load(int generation) {
  const auto device = config().device();
  auto readTouch = wholeList(device, cmd::kTouchSensitivity, device.get_touch_sensitivitys());
  auto touch = co_await onUi(std::move(readTouch), this);
  if (!isCurrent(generation)) co_return;
  auto readKeys = wholeList(device, cmd::kKeyInfo, device.get_key_infos());
  auto keyRecords = co_await onUi(std::move(readKeys), this);
  if (!isCurrent(generation)) co_return;
  if (!touch || !keyRecords) co_return showFailure();
  records_ = std::move(*touch);
  zeroResets_.clear();
  keyRecords_ = std::move(*keyRecords);
  try {
    keys_ = holdKeys(KeyLayoutsBuilder::fromKeyInfos(keyRecords_));
  } catch (const std::exception& error) {
    logWarning(QStringLiteral("Touch Sensitivity: %1").arg(QString::fromUtf8(error.what())));
    co_return showFailure();
  }
  selected_->clear();
  if (!keys_.empty()) selected_->push_back(keys_.front());
  showContent(buildContent());
  showRecord();
  if (isVisible()) poll_.start();
}

void DeviceTouchSensitivity::showEvent(QShowEvent* event) {
  DevicePage::showEvent(event);
  if (keyboard_) poll_.start();
}

void DeviceTouchSensitivity::hideEvent(QHideEvent* event) {
  poll_.stop();
  DevicePage::hideEvent(event);
}

QWidget* DeviceTouchSensitivity::buildContent() {
  KeyboardOptions options;
  options.selectionLimit = {{kDeviceKeyMode, SelectionLimit{1, 1}}};
  options.needCtrlToMultiSelect = true;
  options.enableDeviceKeyFeedback = true;
  options.deviceKeys = &config().keyStatus;
  options.rotation = config().keyboardRotation();
  options.onKeySelected = [this](const KeyHolders&) { selectionChanged(); };
  keyboard_ = new Keyboard(keys_, selected_, std::move(options));
  keyboard_->setObjectName(QStringLiteral("touchKeyboard"));
  const QMargins room = keyboard_->contentsMargins();
  const int keysWidth = keyboard_->sizeHint().width() - room.left() - room.right();
  keyboard_->setMaximumHeight(keyboard_->heightForWidth(int(keysWidth * kMaxKeyGrowth) + room.left() + room.right()));

  sensor_ = plainLabel();
  sensor_->setObjectName(QStringLiteral("sensorData"));
  // A key without a reading hides the line but keeps its room: the reset
  // button and the slider below stay under the pointer.
  QSizePolicy keepRoom = sensor_->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  sensor_->setSizePolicy(keepRoom);
  reset_ = new ThemedButton(QString(), ButtonVariant::raised);
  reset_->setObjectName(QStringLiteral("resetZeroPosition"));
  connect(reset_, &QPushButton::clicked, this, &DeviceTouchSensitivity::resetZero);
  sliderTitle_ = plainLabel();
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setObjectName(QStringLiteral("triggerSlider"));
  // The record follows the slider as it moves; the device gets the value
  // it settles at.
  connect(slider_, &QSlider::valueChanged, this, &DeviceTouchSensitivity::sliderMoved);
  onSliderSettled(slider_, [this](int) {
    if (const auto key = editedKey()) writeRecord(*key);
  });
  rangeMax_ = plainLabel();
  rangeMax_->setObjectName(QStringLiteral("triggerRangeMax"));
  trigger_ = plainLabel();
  trigger_->setObjectName(QStringLiteral("triggerValue"));

  auto* controls = new QWidget;
  controls->setObjectName(QStringLiteral("touchControls"));
  auto* column = new QVBoxLayout(controls);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(ui::kSpaceS);
  column->addWidget(keyboard_);
  column->addSpacing(20);
  column->addWidget(sensor_);
  column->addWidget(reset_, 0, Qt::AlignHCenter);
  column->addWidget(sliderTitle_);
  auto* sliderRow = new QHBoxLayout;
  rangeMin_ = plainLabel();
  rangeMin_->setText(QStringLiteral("0"));
  sliderRow->addStretch(1);
  sliderRow->addWidget(rangeMin_);
  sliderRow->addWidget(slider_, 2);
  sliderRow->addWidget(rangeMax_);
  sliderRow->addStretch(1);
  column->addLayout(sliderRow);
  column->addWidget(trigger_);
  column->addStretch(1);
  // A short window scrolls to the controls rather than cutting them off.
  auto* content = newPageScrollArea();
  content->setWidget(controls);
  return content;
}

void DeviceTouchSensitivity::selectionChanged() {
  delta_ = 0;
  showRecord();
}

// The texts and the slider of the edited key's record, without writing.
void DeviceTouchSensitivity::showRecord() {
  if (!keyboard_) return;
  const AppL10n l10n = AppL10n::of();
  const auto key = editedKey();
  sensor_->setVisible(key.has_value());
  sensor_->setText(l10n.sensor_data() + QStringLiteral(": ") + QString::number(delta_));
  reset_->setText(l10n.reset_zero_pos());
  sliderTitle_->setText(l10n.touch_sensitivety());
  const QSignalBlocker quiet(slider_);
  // A key without a touch record has nothing to reset or set.
  reset_->setEnabled(key.has_value());
  slider_->setEnabled(key.has_value());
  trigger_->setVisible(key.has_value());
  // Without a record the slider stands empty: nothing of the key shown
  // before stays on screen.
  const TouchSensitivity* record = key ? &records_[std::size_t(*key)] : nullptr;
  const auto [low, high] = record ? touch_sensitivity::sliderRange(*record) : std::pair{0, 0};
  slider_->setRange(low, high);
  slider_->setValue(record ? touch_sensitivity::sliderValue(*record) : 0);
  rangeMax_->setText(QString::number(high));
  // Both ends take the room of the widest range a record holds: the slider
  // keeps its place from key to key.
  const int widest = rangeMax_->fontMetrics().horizontalAdvance(QString::number(kWidestRange));
  rangeMin_->setMinimumWidth(widest);
  rangeMax_->setMinimumWidth(widest);
  trigger_->setText(record ? QString::number(slider_->value()) : QString());
}

UiFlow DeviceTouchSensitivity::pollOnce() {
  const auto key = editedKey();
  if (!key) co_return;
  reading_ = true;
  const auto device = config().device();
  auto reading = co_await onUi(device.get_touch_sensitivity(std::uint8_t(*key)), this);
  reading_ = false;
  // An absent answer leaves the line as it was.
  if (!reading || editedKey() != key) co_return;
  const int delta = touch_sensitivity::delta(*reading);
  if (delta == delta_) co_return;
  delta_ = delta;
  sensor_->setText(AppL10n::of().sensor_data() + QStringLiteral(": ") + QString::number(delta_));
}

void DeviceTouchSensitivity::sliderMoved(int value) {
  const auto key = editedKey();
  if (!key) return;
  records_[std::size_t(*key)].trigger_value(std::uint16_t(value));
  trigger_->setText(QString::number(value));
}

// The key is read at once, not by the page: the write that takes its zero
// waits for the reading in the writer's line, which goes on once the page is
// left, and takes the place of a write of the key still waiting.
void DeviceTouchSensitivity::resetZero() {
  const auto key = editedKey();
  if (!key) return;
  const ZeroReset reset{++zeroResetSerial_, config().device().get_touch_sensitivity(std::uint8_t(*key))};
  zeroResets_.insert_or_assign(*key, reset);
  writeRecord(*key);
  takeZero(*key, reset);
}

// The page's record takes the new zero, for the writes that follow.
UiFlow DeviceTouchSensitivity::takeZero(int key, ZeroReset reset) {
  const auto reading = co_await onUi(reset.read, this);
  const auto pending = zeroResets_.find(key);
  if (pending == zeroResets_.end() || pending->second.serial != reset.serial) co_return;
  zeroResets_.erase(pending);
  // A failed read fails its write, and the page reads the records again.
  if (!reading) co_return;
  TouchSensitivity& record = records_[std::size_t(key)];
  record = zeroed(*reading, record.trigger_value());
}

void DeviceTouchSensitivity::writeRecord(int key) {
  config().configChanged();
  const auto device = config().device();
  const auto index = std::uint8_t(key);
  const TouchSensitivity& record = records_[std::size_t(key)];
  LatestWinsWriter::Send send;
  if (const auto reset = zeroResets_.find(key); reset != zeroResets_.end()) {
    send = [device, index, read = reset->second.read, trigger = record.trigger_value()] {
      return writeZeroed(device, index, read, trigger);
    };
  } else {
    send = [device, index, copy = record.deep_clone()] { return answered(device.set_touch_sensitivity(index, copy)); };
  }
  // One record per touch key: an edit of another key goes after this one's
  // waiting write instead of taking its place.
  triggerWriter_.write(key, std::move(send));
}
