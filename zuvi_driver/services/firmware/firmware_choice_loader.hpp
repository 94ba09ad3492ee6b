#pragma once
// The developer's firmware list: it finds the device in its bootloader (as
// an upgrade run does, the chosen device first told to restart into it),
// takes it off the device protocol, loads its product's firmware description
// on the chosen channel and reads the bootloader's model code, so that the
// row of that model can be offered first. The device fields and the log
// lines go to the observer as the loading goes.
//
// Lives on the UI thread. Destroying the loader stops it.
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "services/firmware/bootloader_search.hpp"
#include "services/firmware/firmware_config.hpp"
#include "services/firmware/firmware_upgrade_run.hpp"
#include "services/firmware/upgrade_steps.hpp"
#include "zuvi/result.hpp"
#include "zuvi/runtime/task.hpp"

struct FirmwareChoices {
  FirmwareConfig config;
  QString base;  // the channel base the description came from
  // The row of the bootloader's model among the description's rows.
  std::optional<std::size_t> matchingRow;
};

enum class FirmwareChoicesError { noDevice, passiveFailed, deviceCommFailed, configLoadFailed };

class FirmwareChoiceLoader : public QObject {
 public:
  using Answer = zuvi::Result<FirmwareChoices, FirmwareChoicesError>;

  FirmwareChoiceLoader(UpgradeObserver& observer, UpgradeLimits limits, QObject* parent = nullptr);

  // Uses the options' device, product id and channel.
  zuvi::runtime::Task<Answer> load(UpgradeOptions options);
  void cancel() { search_->cancel(); }

 private:
  UiFlow loadFlow(UpgradeOptions options, zuvi::runtime::Promise<Answer> answer);
  void log(const QString& line);

  UpgradeObserver& observer_;
  const UpgradeLimits limits_;
  BootloaderSearch* search_;
};
