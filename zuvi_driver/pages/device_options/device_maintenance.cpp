#include "pages/device_options/device_maintenance.hpp"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include "device_context/device_configuration.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/device_options/device_lock_dialog.hpp"
#include "services/device_list/flow_on_its_way.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/confirm_dialog.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/common/short_message.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::api::zuvi_device::structures::AnalogKeyInfo2;
using zuvi::api::zuvi_device::structures::StringContent;

constexpr int kButtonMinWidth = 100;
constexpr int kButtonHeight = 50;

QPushButton* maintenanceButton(const char* name) {
  auto* button = makeButton(QString(), ButtonVariant::danger);
  button->setObjectName(QString::fromLatin1(name));
  button->setMinimumWidth(kButtonMinWidth);
  button->setFixedHeight(kButtonHeight);
  return button;
}

// A question with Cancel and Reset. While `busy` it can be neither answered
// nor dismissed: a run that belongs to it closes it when done.
class MaintenanceQuestion final : public QDialog {
 public:
  MaintenanceQuestion(QWidget* parent, const char* name, const QString& title, const QString& text) {
    const ConfirmButtons buttons = fillConfirmation(this, parent,
                                                    {.name = name,
                                                     .title = title,
                                                     .text = text,
                                                     .confirmText = AppL10n::of().reset(),
                                                     .confirmName = "reset",
                                                     .confirmVariant = ButtonVariant::danger});
    cancel_ = buttons.cancel;
    reset_ = buttons.confirm;
  }

  QPushButton* resetButton() const { return reset_; }

  void setBusy(bool busy) {
    busy_ = busy;
    cancel_->setEnabled(!busy);
    reset_->setEnabled(!busy);
  }

  void reject() override {
    if (!busy_) QDialog::reject();
  }

 private:
  QPushButton* cancel_;
  QPushButton* reset_;
  bool busy_ = false;
};

// Clears the calibration of every analog key: each record is written back
// with its maximum value 0, awaiting each write before the next, so that
// they reach the device in key order; a failed write does not stop the run.
// Each write marks the device unsaved. Bound to its dialog, which it closes
// when the last write has been answered.
UiFlow clearCalibration(ZuviDevice device, std::optional<std::uint16_t> version,
                        QPointer<MaintenanceQuestion> dialog) {
  // Registered with the device's writes: Save waits for the last record.
  const FlowOnItsWay onItsWay(device);
  dialog->setBusy(true);
  std::vector<AnalogKeyInfo2> records = co_await onUi(device.get_analog_key_infos2(version), dialog.data());
  for (std::size_t index = 0; index < records.size(); ++index) {
    records[index].max_value(0);
    co_await onUi(device.set_analog_key_info2(std::uint8_t(index), records[index].deep_clone(), version),
                  dialog.data());
    DeviceConfiguration::markUnsaved(device);
  }
  dialog->setBusy(false);
  dialog->accept();
}

}  // namespace

DeviceMaintenance::DeviceMaintenance(DeviceConfiguration& config, QWidget* parent)
    : QWidget(parent), config_(config) {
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
    column->addWidget(clearCalibration_, 0, Qt::AlignRight);
  }

  reboot_ = maintenanceButton("rebootDevice");
  // Started, not awaited: the device restarts and its failure is the library's to log.
  connect(reboot_, &QPushButton::clicked, this, [this] { config_.device().reboot(); });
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
  auto* dialog = new MaintenanceQuestion(this, "factoryResetDialog", texts.reset_to_factory_title(),
                                         texts.reset_to_factory_warn_content());
  const ZuviDevice device = config_.device();
  connect(dialog->resetButton(), &QPushButton::clicked, dialog, [dialog, device] {
    // Started, not awaited: the device erases its settings and restarts.
    device.recovery();
    dialog->accept();
  });
  dialog->open();
}

void DeviceMaintenance::askClearCalibration() {
  auto* dialog = new MaintenanceQuestion(this, "clearCalibrationDialog", QStringLiteral("Clear all analog key calibration"),
                                         QStringLiteral("Are you sure you want to clear all analog key calibration?"));
  const ZuviDevice device = config_.device();
  const std::optional<std::uint16_t> version = config_.analogKeyInfoVer();
  connect(dialog->resetButton(), &QPushButton::clicked, dialog,
          [dialog, device, version] { clearCalibration(device, version, dialog); });
  dialog->open();
}

void DeviceMaintenance::askDeviceLock() {
  QPointer<DeviceMaintenance> self(this);
  showDeviceLockDialog(this, [self](DeviceLockResult result) {
    if (!self) return;
    if (std::optional<StringContent> record = deviceLockRecord(result)) self->sendLock(std::move(*record));
  });
}

UiFlow DeviceMaintenance::sendLock(StringContent record) {
  const auto answer = co_await onUi(config_.device().lock_device(std::move(record)), this);
  // What was refused is never named: the password stays out of every message.
  if (!answer)
    showShortMessage(window(), AppL10n::of().device_lock_password_invalid());
  else if (!*answer)
    showShortMessage(window(), AppL10n::of().fw_manual_device_comm_failed());
}
