#include "widgets/common/battery_level.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "services/device_list/device_list.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/navigation.hpp"
#include "widgets/common/state_builder.hpp"

namespace {
constexpr int kPollMs = 1000;
constexpr int kBatteryIconSide = 20;
constexpr int kDisconnected = 255;
}  // namespace

// One device's poll: its timer and its reading. It is also the receiver of
// its reads, so a read still under way when it goes is dropped.
struct BatteryLevel::Poll : QObject {
  // Owned by the application, so a poll still running when it ends goes with it.
  explicit Poll(ZuviDevice d) : QObject(QCoreApplication::instance()), device(d), timer(this) {}
  ~Poll() override { forget(); }
  ZuviDevice device;
  QTimer timer;
  StateData<BatteryReading> reading{BatteryReading{}};
  std::vector<QPointer<QWidget>> indicators;
  bool reading_ = false;  // a read is under way

  void tick();
  static UiFlow read(Poll* self);
  // Takes the poll off the device's entry, where it still stands there.
  void forget() {
    auto& polls = deviceBattery();
    if (auto it = polls.find(device.uuid); it != polls.end() && it->second == this) polls.erase(it);
  }
  // Reads no more; the indicators keep showing the last reading, and the
  // next indicator of the device starts a new poll.
  void stop() {
    timer.stop();
    forget();
  }
  void end() {
    stop();
    deleteLater();
  }
  // A stopped poll has no tick to see its indicators go: it goes with the last.
  void indicatorGone(QObject* gone) {
    std::erase_if(indicators, [gone](const QPointer<QWidget>& indicator) {
      return indicator.isNull() || indicator.data() == gone;
    });
    if (indicators.empty() && !timer.isActive()) end();
  }
  // Indicators are built anew only when what they show changes: the level
  // mostly reads the same, second after second.
  void publish(const BatteryReading& next) {
    if (reading.value() != next) reading.set(next);
  }
};

std::map<zuvi::u128, BatteryLevel::Poll*>& BatteryLevel::deviceBattery() {
  static std::map<zuvi::u128, Poll*> polls;
  return polls;
}

bool BatteryLevel::polling(zuvi::u128 uuid) { return deviceBattery().count(uuid) > 0; }

void BatteryLevel::Poll::tick() {
  std::erase_if(indicators, [](const QPointer<QWidget>& indicator) { return indicator.isNull(); });
  const auto& listed = DeviceList::devices.value();
  const bool gone = listed && std::find(listed->begin(), listed->end(), device) == listed->end();
  if (indicators.empty() || gone) {
    end();
    return;
  }
  if (canPop() && BatteryLevel::openPageDevice() != std::optional<ZuviDevice>(device)) return;
  if (reading_) return;  // one read at a time per device
  read(this);
}

UiFlow BatteryLevel::Poll::read(Poll* self) {
  self->reading_ = true;
  const auto info = co_await onUi(self->device.get_device_info(), self);
  self->reading_ = false;
  const auto level = info ? info->batt_lv() : std::nullopt;
  if (!level) {
    logDebug("BatteryLevel: read failed");
    self->publish(BatteryReading{self->reading.value()->level, true});
    co_return;
  }
  logDebug("BatteryLevel: " + std::to_string(*level));
  // A device without a battery is not asked again every second.
  if (*level == 0) self->stop();
  self->publish(BatteryReading{int(*level), false});
}

BatteryView BatteryLevel::view(const BatteryReading& reading) {
  if (reading.failed) return {BatteryView::Kind::failed, AppIcon::batteryAlert, 0};
  const int level = reading.level.value_or(0);
  if (level == kDisconnected) return {BatteryView::Kind::disconnected, AppIcon::batteryAlert, 0};
  if (level <= 0 || level >= 101) return {};
  AppIcon icon = AppIcon::batteryFull;
  if (level < 11)
    icon = AppIcon::batteryAlert;
  else if (level < 26)
    icon = AppIcon::battery1Bar;
  else if (level < 51)
    icon = AppIcon::battery2Bars;
  else if (level < 81)
    icon = AppIcon::battery3Bars;
  return {BatteryView::Kind::level, icon, level};
}

namespace {

QWidget* buildIndicator(const BatteryView& view, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  row->addStretch();
  const auto& colors = Themes::active().colors;
  const AppL10n texts = AppL10n::of();
  auto* text = new QLabel;
  text->setObjectName(QStringLiteral("batteryText"));
  text->setTextFormat(Qt::PlainText);
  switch (view.kind) {
    case BatteryView::Kind::nothing:
      // Unseen, the text of a level holds the room the first reading takes.
      text->setText(texts.battery_level(QStringLiteral("100")));
      break;
    case BatteryView::Kind::disconnected:
      text->setText(texts.disconnected());
      break;
    case BatteryView::Kind::level:
    case BatteryView::Kind::failed: {
      auto* icon = new QLabel;
      icon->setObjectName(QStringLiteral("batteryIcon"));
      const QColor color = view.kind == BatteryView::Kind::failed ? colors.error : colors.onSurfaceVariant;
      icon->setPixmap(appIcon(view.icon, color).pixmap(QSize(kBatteryIconSide, kBatteryIconSide), box->devicePixelRatioF()));
      row->addWidget(icon);
      text->setText(view.kind == BatteryView::Kind::failed
                        ? texts.read_device_failed()
                        : texts.battery_level(QString::number(view.percent)));
      break;
    }
  }
  row->addWidget(text);
  row->addStretch();
  // Every reading takes one height, none read yet included: the first
  // reading, a second after the indicator shows, moves nothing below it.
  box->setMinimumHeight(kBatteryIconSide);
  QSizePolicy keepRoom = text->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  text->setSizePolicy(keepRoom);
  text->setVisible(view.kind != BatteryView::Kind::nothing);
  return box;
}

}  // namespace

QWidget* BatteryLevel::emptyRow(QWidget* parent) { return buildIndicator(BatteryView{}, parent); }

QWidget* BatteryLevel::batteryWidget(const ZuviDevice& device, QWidget* parent) {
  auto& polls = deviceBattery();
  auto found = polls.find(device.uuid);
  if (found == polls.end()) {
    auto* poll = new Poll(device);
    poll->timer.setInterval(kPollMs);
    QObject::connect(&poll->timer, &QTimer::timeout, &poll->timer, [poll] { poll->tick(); });
    poll->timer.start();
    found = polls.emplace(device.uuid, poll).first;
  }
  Poll* poll = found->second;
  auto* indicator = new StateBuilder<BatteryReading>(
      poll->reading,
      [](QWidget*, const std::optional<BatteryReading>& reading, const auto&) {
        return buildIndicator(BatteryLevel::view(reading.value_or(BatteryReading{})), nullptr);
      },
      {}, parent);
  indicator->setObjectName(QStringLiteral("batteryLevel"));
  if (auto* scope = L10nScope::current())
    QObject::connect(scope, &L10nScope::changed, indicator, &StateBuilderBase::scheduleRebuild);
  poll->indicators.emplace_back(indicator);
  QObject::connect(indicator, &QObject::destroyed, poll, [poll](QObject* gone) { poll->indicatorGone(gone); });
  return indicator;
}
