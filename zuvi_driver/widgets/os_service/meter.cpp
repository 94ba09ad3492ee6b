/*
 * Builds a page of three buttons: two stop and start a repeating timer, and the third asks before
 * overwriting the device's menu images. The constructor starts reading the LED records, and the
 * first record and its first entry are kept. Each tick changes the red value of that entry and
 * sends a copy of the record, or only prints a line while there is no LED data. The destructor and
 * the transfer's progress callback share the closed_ flag, which tells the callback that the page
 * is gone.
 */
#include "widgets/os_service/meter.hpp"

#include <QDialog>
#include <QVBoxLayout>

#include "l10n/l10n_wrap.hpp"
#include "themes/ui_metrics.hpp"
#include "utilitys/print_line.hpp"
#include "widgets/common/confirm_dialog.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/device_configuration/config_page.hpp"
#include "widgets/device_configuration/device_configuration.hpp"
#include "widgets/os_service/meter_model.hpp"

namespace {

using zuvi::api::zuvi_device::structures::RwBytes;

// Five ticks a second, so up to five LED writes a second while the timer runs.
constexpr int kMeterIntervalMs = 200;
constexpr std::uint8_t kLedIndex = 0;
constexpr std::uint8_t kMenuAssetsSlot = 0;

ThemedButton* addButton(QVBoxLayout* column, const char* name, const QString& text) {
  auto* button = makeButton(text);
  button->setObjectName(QString::fromLatin1(name));
  column->addWidget(button, 0, Qt::AlignLeft);
  return button;
}

}  // namespace

Meter::Meter(DeviceConfiguration& config, QWidget* parent) : QWidget(parent), device_(config.device()) {
  setObjectName(pageClassName(ConfigPage::meter));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(ui::kSpaceL, ui::kSpaceL, ui::kSpaceL, ui::kSpaceL);
  column->setSpacing(ui::kSpaceM);
  connect(addButton(column, "stop", QStringLiteral("STOP")), &QPushButton::clicked, this, &Meter::stop);
  connect(addButton(column, "cpuUsage", QStringLiteral("CPU usage")), &QPushButton::clicked, this,
          &Meter::startCpuUsage);
  connect(addButton(column, "clearMenuAssets", QStringLiteral("Clear Menu Assets")), &QPushButton::clicked, this,
          &Meter::askClearMenuAssets);
  column->addStretch(1);

  meterTimer_.setInterval(kMeterIntervalMs);
  connect(&meterTimer_, &QTimer::timeout, this, [this] { setMeter(0); });
  loadLeds();
}

// The flag is set here for a callback that may still be called: it holds its own reference to the
// flag, so it can read it after the page is deleted.
Meter::~Meter() {
  closed_->store(true);
  meterTimer_.stop();
  if (confirmDialog_) confirmDialog_->close();
}

// No records leave both ledRecord_ and ledEntry_ unset; a record without entries leaves only
// ledEntry_ unset. setMeter checks both, so either case ends there.
UiFlow Meter::loadLeds() {
  const auto records = co_await onUi(device_.get_led_infos(), this);
  if (records.empty()) {
    printLine("No LED infos available.");
    co_return;
  }
  ledRecord_ = records.front();
  const auto entries = ledRecord_->led_fn();
  if (!entries.empty()) ledEntry_ = entries.front();
}

void Meter::stop() { meterTimer_.stop(); }

void Meter::startCpuUsage() { meterTimer_.start(); }  // restarts a running timer: there is only ever one

void Meter::setMeter(double level) {
  const auto red = meter::redOfLevel(level);
  // A level that has no red value ends the call before the LED data is looked at, so nothing is
  // sent or printed.
  if (!red) return;
  if (!ledEntry_ || !ledRecord_) {
    printLine("No LED data found.");
    return;
  }
  ledEntry_->r(*red);
  // Not awaited: a tick while the previous write is pending starts another.
  device_.set_led_info(kLedIndex, ledRecord_->deep_clone());
}

void Meter::askClearMenuAssets() {
  // A second press while the question is open does nothing.
  if (confirmDialog_) return;
  QPointer<Meter> self(this);
  // The menu images are overwritten only on Confirm.
  confirmDialog_ = showConfirmation(
      this,
      {.name = "clearMenuAssetsDialog",
       .title = AppL10n::of().warningTitleText(),
       .text = QStringLiteral("The device's menu images are overwritten with a test pattern.")},
      [self](bool confirmed) {
        // The answer may come after the page is deleted; self is null then.
        if (confirmed && self) self->clearMenuAssets();
      });
}

void Meter::clearMenuAssets() {
  // The callback captures this shared flag and not the page, which it could outlive.
  auto closed = closed_;
  // Called on a library thread after each chunk.
  auto onProgress = [closed](float fraction) {
    if (closed->load()) return false;
    printLine(meter::progressLine(fraction));
    return true;
  };
  // Not awaited: the transfer runs on while the page stays usable.
  device_.set_menu_assets(kMenuAssetsSlot, RwBytes::new_(meter::menuAssetsTestPattern()), 0, onProgress);
}
