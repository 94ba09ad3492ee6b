#pragma once
// One firmware upgrade, from finding the device to starting its new
// firmware: it waits (at most kSearchLimitMs) for the device to show up in
// its bootloader, takes it off the device protocol, sends application
// firmware that still runs into its bootloader, reads the bootloader's
// information, fetches the product's firmware description and the image of
// the device's model (each request with a time limit), checks the image's
// size, and flashes it: erase, write, verify. Only then is the new firmware
// started. A failure at any step ends the run with the device left in its
// bootloader, ready for another run.
//
// The device flashed is the one the run was given (by product id) when
// there is one; several devices in their bootloader that could be it are
// refused rather than guessed between.
//
// Lives on the UI thread; tells its observer there. Destroying the run stops
// it: nothing more is sent and no request is waited for.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "services/firmware/bootloader_search.hpp"
#include "services/firmware/device_claims.hpp"
#include "services/firmware/firmware_config.hpp"
#include "services/firmware/upgrade_steps.hpp"
#include "services/state/state_data.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/bootloader/flash_sequence.hpp"
#include "zuvi/api/bootloader/hid_passive_rw.hpp"
#include "zuvi/api/zuvi_device/device.hpp"

class HttpsDownload;

struct UpgradeOptions {
  // The stable or the nightly channel of the firmware server.
  bool nightly = false;
  // The device the user chose to upgrade: when it still runs its
  // application it is told to restart into its bootloader. Then the device
  // of its product id in its bootloader is flashed; with none chosen, any
  // device in its bootloader, when it is the only one.
  std::optional<zuvi::api::zuvi_device::ZuviDevice> device;
  std::optional<int> productId;
  // Given in developer mode: the description, the row or the image's bytes
  // (a local file and its name), and the channel base they came from.
  std::optional<FirmwareConfig> config;
  std::optional<Data> selected;
  std::optional<QByteArray> bytes;
  std::optional<QString> bytesName;
  std::optional<QString> base;
};

// The texts of the run that the user reads in their language.
struct UpgradeTexts {
  QString tip;       // logged first
  QString complete;  // after the new firmware was started
  QString failed;    // after any failure
  QString noDevice;  // no device showed up in its bootloader in time
};

// How long each wait of a run may last.
struct UpgradeLimits {
  int searchMs = 30000;       // for the device to show up in its bootloader
  int descriptionMs = 10000;  // for the firmware description
  int imageMs = 120000;       // for the image
};

class FirmwareUpgradeRun : public QObject {
 public:
  static constexpr int kRestartPauseMs = 2000;

  FirmwareUpgradeRun(UpgradeObserver& observer, UpgradeTexts texts, UpgradeLimits limits = {},
                     QObject* parent = nullptr);
  ~FirmwareUpgradeRun() override;

  // Starts a run (none may be running); `finished` hears whether the new
  // firmware was verified and started.
  void start(UpgradeOptions options, std::function<void(bool)> finished);
  bool running() const { return running_; }
  // Whether any run is under way: leaving the program now could leave a
  // device half flashed.
  static bool anyRunning() { return runsUnderWay_ > 0; }
  // The same, told to those who follow it as it changes (a close question
  // up while a run ends).
  static StateData<bool>& anyRunningState() {
    static StateData<bool> state{false};
    return state;
  }
  // Stops the search or a download at once; a run that flashes already
  // ends at its next request. The run then fails.
  void cancel();

 private:
  UiFlow run(UpgradeOptions options);
  // Bootloader information, description, image, size check and flashing;
  // the start-application code on success.
  zuvi::runtime::Task<std::optional<std::uint8_t>> process(UpgradeOptions options, int productId);
  UiFlow processFlow(UpgradeOptions options, int productId, zuvi::runtime::Promise<std::optional<std::uint8_t>> done);
  // A GET of `url` that ends after `limitMs` or on cancel.
  zuvi::runtime::Task<zuvi::Result<QByteArray, QString>> fetch(const QString& url, qint64 maxBytes, int limitMs,
                                                              std::optional<UpgradeStep> progressStep);
  zuvi::runtime::Task<void> pause(int ms);
  void fail(UpgradeStep step);
  void end(bool ok);
  void setRunning(bool running);
  void log(const QString& line);

  static inline int runsUnderWay_ = 0;

  UpgradeObserver& observer_;
  const UpgradeTexts texts_;
  const UpgradeLimits limits_;
  bool running_ = false;
  bool cancelled_ = false;
  std::function<void(bool)> finished_;
  std::shared_ptr<zuvi::api::bootloader::HidPassiveRW> channel_;
  BootloaderSearch* search_;
  // The device being talked to, kept from the connection-info probe.
  DeviceClaim claim_;
  std::shared_ptr<std::atomic<bool>> stop_;
  QPointer<HttpsDownload> download_;
  std::optional<zuvi::runtime::Promise<void>> pausing_;
};
