/*
 * Keeps a local copy of the device's first LED record and writes changes of its first entry back
 * to the device. load() fills that copy, two buttons start and stop the timer, and each tick goes
 * through setMeter(), which changes the entry and hands a clone of the record to the latest-wins
 * writer. Clearing the menu images takes a separate path, a confirmation and then a transfer on
 * the device's work line, tied to the page's lifetime only by the shared closed_ flag.
 */
#include "pages/meter/meter.hpp"

#include <QDialog>
#include <QVBoxLayout>

#include "device_context/device_configuration.hpp"
#include "device_context/whole_lists.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/pages/config_page.hpp"
#include "pages/meter/meter_model.hpp"
#include "services/device_list/device_list.hpp"
#include "services/log/log.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/confirm_dialog.hpp"
#include "widgets/common/dialog_support.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

using zuvi::api::zuvi_device::structures::RwBytes;

constexpr int kMeterIntervalMs = 200;
// Serves both as the index of the record sent to the device and as the key the write is filed
// under in ledWriter_, so a newer step takes the place of one still waiting.
constexpr std::uint8_t kLedIndex = 0;
constexpr std::uint8_t kMenuAssetsSlot = 0;

ThemedButton* addButton(QVBoxLayout* column, const char* name, const QString& text) {
  auto* button = makeButton(text);
  button->setObjectName(QString::fromLatin1(name));
  column->addWidget(button, 0, Qt::AlignLeft);
  return button;
}

}  // namespace

Meter::Meter(DeviceConfiguration& config, QWidget* parent)
    : DevicePage(config, ConfigPage::meter, Reload::onProfileChange, parent), device_(config.device()) {
  meterTimer_.setInterval(kMeterIntervalMs);
  connect(&meterTimer_, &QTimer::timeout, this, [this] { setMeter(0); });
  setContent(buildContent());
  start();
}

QWidget* Meter::buildContent() {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(ui::kSpaceM);
  connect(addButton(column, "stop", QStringLiteral("STOP")), &QPushButton::clicked, this, &Meter::stop);
  connect(addButton(column, "cpuUsage", QStringLiteral("CPU usage")), &QPushButton::clicked, this,
          &Meter::startCpuUsage);
  connect(addButton(column, "clearMenuAssets", QStringLiteral("Clear Menu Assets")), &QPushButton::clicked, this,
          &Meter::askClearMenuAssets);
  column->addStretch(1);
  return content;
}

Meter::~Meter() {
  closed_->store(true);
  meterTimer_.stop();
  if (confirmDialog_) confirmDialog_->close();
}

UiFlow Meter::load(int generation) {
  // Taken before the read starts: if the profile changes while the read is under way, the record
  // carries the older stamp and its writes are dropped instead of reaching the new profile.
  const ProfileStamp readOn = DeviceList::work(device_)->profiles()->stamp();
  auto read = wholeList(device_, zuvi::api::zuvi_device::device::cmd::kLedInfo, device_.get_led_infos());
  const auto records = co_await onUi(std::move(read), this);
  if (!isCurrent(generation)) co_return;
  if (!records) co_return showFailure();
  // A device without LEDs keeps the page: the meter then does nothing.
  if (records->empty()) logDebug("No LED infos available.");
  // Cleared first, so that a device without LEDs, or a record without entries, does not go on
  // using an entry from an earlier load; setMeter() then finds nothing to write and returns.
  ledRecord_.reset();
  ledEntry_.reset();
  ledReadOn_ = readOn;
  if (!records->empty()) {
    ledRecord_ = records->front();
    const auto entries = ledRecord_->led_fn();
    if (!entries.empty()) ledEntry_ = entries.front();
  }
  showContent();
}

void Meter::stop() { meterTimer_.stop(); }

void Meter::startCpuUsage() { meterTimer_.start(); }  // restarts a running timer: there is only ever one

void Meter::setMeter(double level) {
  const auto red = meter::redOfLevel(level);
  if (!red) return;
  if (!ledEntry_ || !ledRecord_) {
    logDebug("No LED data found.");
    return;
  }
  ledEntry_->r(*red);
  // The clone fixes the values of this step. Later steps change ledRecord_ through ledEntry_,
  // possibly while this write is still waiting.
  auto send = [device = device_, record = ledRecord_->deep_clone()] {
    return answered(device.set_led_info(kLedIndex, record));
  };
  // A write dropped for a profile left tells nobody: the user edited nothing.
  ledWriter_.write(kLedIndex, std::move(send), {ledReadOn_, {}});
}

void Meter::askClearMenuAssets() {
  if (confirmDialog_) return;
  // The answer can come after the page is gone, so the callback checks this pointer instead of
  // capturing the page itself.
  QPointer<Meter> self(this);
  // The menu images are overwritten only on Confirm.
  confirmDialog_ = showConfirmation(
      this,
      {.name = "clearMenuAssetsDialog",
       .title = AppL10n::of().warningTitleText(),
       .text = QStringLiteral("The device's menu images are overwritten with a test pattern.")},
      [self](bool confirmed) {
        if (confirmed && self) self->clearMenuAssets();
      });
}

void Meter::clearMenuAssets() {
  // The progress callback holds its own reference to the flag and touches nothing else of the
  // page, so it can still run after the page is destroyed.
  auto closed = closed_;
  // Called on a library thread after each chunk.
  auto onProgress = [closed](float fraction) {
    if (closed->load()) return false;
    logDebug(meter::progressLine(fraction));
    return true;
  };
  // Not awaited: the transfer runs on while the page stays usable. It is on
  // the device's line: what comes after waits for it.
  const auto pattern = RwBytes::new_(meter::menuAssetsTestPattern());
  DeviceList::work(device_)->addTransfer(
      [device = device_, pattern](auto counted) {
        return device.set_menu_assets(kMenuAssetsSlot, pattern, 0, std::move(counted));
      },
      onProgress);
}
