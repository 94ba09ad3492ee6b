#include "pages/device_options/device_maintenance.hpp"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <optional>

#include "device_context/device_configuration.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/device_options/calibration_clearing.hpp"
#include "pages/device_options/device_lock_dialog.hpp"
#include "services/device_list/device_list.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/confirm_dialog.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/common/linear_progress.hpp"
#include "widgets/common/short_message.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::api::zuvi_device::structures::StringContent;

constexpr int kButtonMinWidth = 100;
constexpr int kButtonHeight = 50;
constexpr int kProgressWidth = 300;

QPushButton* maintenanceButton(const char* name) {
  auto* button = makeButton(QString(), ButtonVariant::danger);
  button->setObjectName(QString::fromLatin1(name));
  button->setMinimumWidth(kButtonMinWidth);
  button->setFixedHeight(kButtonHeight);
  return button;
}

// A question with Cancel and Reset.
QDialog* maintenanceQuestion(QWidget* parent, const char* name, const QString& title, const QString& text,
                             std::function<void()> reset) {
  auto* dialog = new QDialog;
  const ConfirmButtons buttons = fillConfirmation(dialog, parent,
                                                  {.name = name,
                                                   .title = title,
                                                   .text = text,
                                                   .confirmText = AppL10n::of().reset(),
                                                   .confirmName = "reset",
                                                   .confirmVariant = ButtonVariant::danger});
  QObject::connect(buttons.confirm, &QPushButton::clicked, dialog, [dialog, reset = std::move(reset)] {
    reset();
    dialog->accept();
  });
  return dialog;
}

}  // namespace

DeviceMaintenance::DeviceMaintenance(DeviceConfiguration& config,
                                     std::function<LatestWinsWriter::PerProfile()> profileShown, QWidget* parent)
    : QWidget(parent), config_(config), profileShown_(std::move(profileShown)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(ui::kSpaceM);

  factoryReset_ = maintenanceButton("factoryReset");
  connect(factoryReset_, &QPushButton::clicked, this, &DeviceMaintenance::askFactoryReset);
  column->addWidget(factoryReset_, 0, Qt::AlignRight);

  if (config_.devMode() && config_.hasApi(zuvi::api::zuvi_device::device::cmd::kAnalogKey2)) {
    // A developer tool: its texts are not translated.
    clearCalibration_ = maintenanceButton("clearCalibration");
    clearCalibration_->setText(QStringLiteral("Clear calibration"));
    connect(clearCalibration_, &QPushButton::clicked, this, &DeviceMaintenance::askClearCalibration);
    // How far a run is shows left of the button, in room of its own: nothing
    // moves when it comes or goes.
    clearingProgress_ = new QWidget;
    clearingProgress_->setObjectName(QStringLiteral("clearingProgress"));
    clearingProgress_->setFixedWidth(kProgressWidth);
    auto* progress = new QVBoxLayout(clearingProgress_);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(ui::kSpaceXs);
    clearingText_ = new QLabel;
    clearingText_->setObjectName(QStringLiteral("clearingText"));
    clearingText_->setTextFormat(Qt::PlainText);
    clearingText_->setWordWrap(true);
    progress->addWidget(clearingText_);
    clearingBar_ = new LinearProgress;
    clearingBar_->setObjectName(QStringLiteral("clearingBar"));
    progress->addWidget(clearingBar_);
    clearingProgress_->hide();
    // While the run waits for a calibration waiting for its keys, that
    // calibration's Cancel stands beside it.
    cancelCalibration_ = makeButton(QStringLiteral("Cancel calibration"), ButtonVariant::raised);
    cancelCalibration_->setObjectName(QStringLiteral("cancelCalibration"));
    cancelCalibration_->hide();
    connect(cancelCalibration_, &QPushButton::clicked, this, [this] { config_.work().cancelCalibrations(); });
    auto* clearingRow = new QHBoxLayout;
    clearingRow->setSpacing(ui::kSpaceM);
    clearingRow->addStretch(1);
    clearingRow->addWidget(clearingProgress_, 0, Qt::AlignVCenter);
    clearingRow->addWidget(cancelCalibration_, 0, Qt::AlignVCenter);
    clearingRow->addWidget(clearCalibration_);
    column->addLayout(clearingRow);
    if (const auto running = CalibrationClearing::of(config_.device())) follow(running.get());
  }

  reboot_ = maintenanceButton("rebootDevice");
  // Started, not awaited: the device restarts and its failure is the library's
  // to log. In turn on the device's line: after the edits asked before it,
  // and a Save pressed meanwhile goes after it.
  connect(reboot_, &QPushButton::clicked, this, [this] {
    const ZuviDevice device = config_.device();
    config_.work().sendAfterEarlierWork<bool>([device] { return device.reboot(); });
  });
  column->addWidget(reboot_, 0, Qt::AlignRight);

  deviceLock_ = maintenanceButton("deviceLock");
  connect(deviceLock_, &QPushButton::clicked, this, &DeviceMaintenance::askDeviceLock);
  column->addWidget(deviceLock_, 0, Qt::AlignRight);

  retranslate();
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &DeviceMaintenance::retranslate);
}

void DeviceMaintenance::retranslate() {
  const AppL10n texts = AppL10n::of();
  factoryReset_->setText(texts.reset_to_factory_title());
  reboot_->setText(texts.reboot_device());
  deviceLock_->setText(texts.device_lock_title());
}

void DeviceMaintenance::askFactoryReset() {
  const AppL10n texts = AppL10n::of();
  const ZuviDevice device = config_.device();
  // Started, not awaited: the device erases its settings and restarts. In
  // turn on the device's line, as a restart.
  maintenanceQuestion(this, "factoryResetDialog", texts.reset_to_factory_title(), texts.reset_to_factory_warn_content(),
                      [device] {
                        DeviceList::work(device)->sendAfterEarlierWork<bool>([device] { return device.recovery(); });
                      })
      ->open();
}

// The question closes at Reset: the run shows below the button, and the
// window stays in use meanwhile.
void DeviceMaintenance::askClearCalibration() {
  const QPointer<DeviceMaintenance> self(this);
  maintenanceQuestion(this, "clearCalibrationDialog", QStringLiteral("Clear all analog key calibration"),
                      QStringLiteral("Are you sure you want to clear all analog key calibration?"),
                      [self] {
                        if (!self) return;
                        self->follow(CalibrationClearing::start(self->config_.device(),
                                                                self->config_.analogKeyInfoVer(),
                                                                self->profileShown_(), self->window())
                                         .get());
                      })
      ->open();
}

void DeviceMaintenance::follow(CalibrationClearing* clearing) {
  clearCalibration_->setEnabled(false);
  showClearing(*clearing);
  clearingProgress_->show();
  connect(clearing, &CalibrationClearing::progressed, this, [this, clearing] { showClearing(*clearing); });
  connect(clearing, &CalibrationClearing::finished, this, [this] {
    clearingProgress_->hide();
    cancelCalibration_->hide();
    clearCalibration_->setEnabled(true);
  });
}

// A developer tool: its texts are not translated.
void DeviceMaintenance::showClearing(const CalibrationClearing& clearing) {
  const std::optional<int> keys = clearing.keys();
  const bool waiting = clearing.waitsForACalibration();
  clearingText_->setText(waiting ? QStringLiteral("Clearing calibration: waiting for the calibration to end")
                         : keys  ? QStringLiteral("Clearing calibration: %1 of %2 keys").arg(clearing.written()).arg(*keys)
                                 : QStringLiteral("Clearing calibration: reading the keys"));
  clearingBar_->setValue(keys && *keys > 0 ? double(clearing.written()) / *keys : 0);
  // Nothing is cleared while it waits: no bar, the calibration's Cancel.
  clearingBar_->setVisible(!waiting);
  cancelCalibration_->setVisible(waiting);
}

void DeviceMaintenance::askDeviceLock() {
  QPointer<DeviceMaintenance> self(this);
  showDeviceLockDialog(this, [self](DeviceLockResult result) {
    if (!self) return;
    if (std::optional<StringContent> record = deviceLockRecord(result)) self->sendLock(std::move(*record));
  });
}

UiFlow DeviceMaintenance::sendLock(StringContent record) {
  const ZuviDevice device = config_.device();
  using Locked = zuvi::Result<bool, zuvi::api::zuvi_device::device::PasswordError>;
  // Asked before the wait, in a statement of its own: GCC destroys a
  // temporary of an awaited expression twice.
  auto locked = config_.work().sendAfterEarlierWork<Locked>([device, record] { return device.lock_device(record); });
  const auto answer = co_await onUi(std::move(locked), this);
  // What was refused is never named: the password stays out of every message.
  if (!answer)
    showShortMessage(window(), AppL10n::of().device_lock_password_invalid());
  else if (!*answer)
    showShortMessage(window(), AppL10n::of().fw_manual_device_comm_failed());
}
