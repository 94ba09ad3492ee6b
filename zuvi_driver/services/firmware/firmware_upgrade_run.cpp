/*
 * Carries out one firmware upgrade as two coroutines on the UI thread. run() finds and claims a
 * device, opens a channel and, if application firmware answers, sends it into its bootloader and
 * searches again; processFlow() then reads the model, gets the description and image and flashes
 * it. processFlow() reports a failed step and answers with nothing, or answers with the command
 * code that run() needs to start the new firmware. Both share the channel, the claim and the stop
 * flag, which end() cleans up before the finished callback is called. Flashing reports from other
 * threads, so its events are posted back to the UI thread.
 */
#include "services/firmware/firmware_upgrade_run.hpp"

#include <QTimer>
#include <QUrl>

#include "services/device_list/device_list.hpp"
#include "services/downloads/https_download.hpp"
#include "services/firmware/bootloader_info.hpp"
#include "services/firmware/firmware_channels.hpp"
#include "services/firmware/firmware_image_source.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/answer_on_drop.hpp"
#include "zuvi/api/bootloader/bootloader_packets.hpp"

using zuvi::api::bootloader::BootloaderDialect;
using zuvi::api::bootloader::FlashStep;
using zuvi::api::bootloader::HidPassiveRW;
using zuvi::api::hid::hid_api::HidDevice;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::runtime::Promise;
using zuvi::runtime::Task;
namespace packets = zuvi::api::bootloader;

namespace {

// A description is a few kilobytes.
constexpr qint64 kDescriptionCap = 1 << 20;

QString fromStd(const std::string& line) { return QString::fromStdString(line); }

UpgradeStep upgradeStepOf(FlashStep step) {
  switch (step) {
    case FlashStep::erase: return UpgradeStep::eraseFlash;
    case FlashStep::write: return UpgradeStep::writeFlash;
    case FlashStep::verify: return UpgradeStep::verify;
  }
  // Reached only by a value outside the enumerators; it gives such a value a result too.
  return UpgradeStep::verify;
}

}  // namespace

FirmwareUpgradeRun::FirmwareUpgradeRun(UpgradeObserver& observer, UpgradeTexts texts, UpgradeLimits limits,
                                       QObject* parent)
    : QObject(parent), observer_(observer), texts_(std::move(texts)), limits_(limits), search_(new BootloaderSearch(this)) {}

// A run destroyed midway counts itself out and raises the stop flag, which the flash sequence
// shares and can still read after this object is gone. The finished callback is not called from
// here. The flag is null if the run was never started.
FirmwareUpgradeRun::~FirmwareUpgradeRun() {
  setRunning(false);
  if (stop_) stop_->store(true);
  // A pause under way ends, so the flow waiting in it is dropped.
  if (pausing_) std::exchange(pausing_, std::nullopt)->set();
  if (channel_) channel_->dispose();
  delete download_.data();
}

void FirmwareUpgradeRun::start(UpgradeOptions options, std::function<void(bool)> finished) {
  // A second start during a run is ignored, and its callback is dropped without being called.
  if (running_) return;
  setRunning(true);
  cancelled_ = false;
  finished_ = std::move(finished);
  // Each run gets a flag of its own, so one raised for an earlier run cannot stop this one.
  stop_ = std::make_shared<std::atomic<bool>>(false);
  run(std::move(options));
}

// Does not end the run itself: it raises the flags and cuts short the waits a run can be in.
// Reporting and cleaning up stay with the flow, so the finished callback has a single caller,
// end().
void FirmwareUpgradeRun::cancel() {
  if (!running_) return;
  cancelled_ = true;
  stop_->store(true);
  if (channel_) channel_->cancel();
  // Its answer ("Download stopped") ends the step.
  delete download_.data();
  if (pausing_) std::exchange(pausing_, std::nullopt)->set();
  search_->cancel();
}

void FirmwareUpgradeRun::setRunning(bool running) {
  // Repeated calls change nothing, so a run that has ended and is then destroyed is taken off the
  // count once, not twice.
  if (running == running_) return;
  running_ = running;
  runsUnderWay_ += running ? 1 : -1;
  anyRunningState().setIfChanged(anyRunning());
}

void FirmwareUpgradeRun::log(const QString& line) {
  logInfo(line);
  observer_.log(line);
}

void FirmwareUpgradeRun::fail(UpgradeStep step) {
  // The progress is cleared first, so that a failed step does not keep showing a fraction.
  observer_.stepProgress(step, std::nullopt);
  observer_.stepState(step, UpgradeStepState::failure);
}

// The common way out of run(). The channel is closed before the claim is released, so that another
// part of the program cannot claim the device while this channel still listens.
void FirmwareUpgradeRun::end(bool ok) {
  if (channel_) channel_->dispose();
  channel_.reset();
  claim_.release();
  if (!ok) log(texts_.failed);
  setRunning(false);
  observer_.upgrading(false);
  // The callback is moved out and called last, when the run no longer counts as running. A start()
  // made inside it is thus accepted, and the callback it sets is not cleared afterwards.
  if (auto finished = std::exchange(finished_, nullptr)) finished(ok);
}

// Waits without blocking the UI thread. The promise is also kept in pausing_, through which
// cancel() and the destructor can end the wait before the timer does.
Task<void> FirmwareUpgradeRun::pause(int ms) {
  Promise<void> done;
  pausing_ = done;
  QTimer::singleShot(ms, this, [this, done]() mutable {
    done.set();
    pausing_.reset();
  });
  return done.task();
}

// Downloads `url` into memory. The result comes from the download itself or from the time limit,
// whichever is first; with a progress step given, the observer is told the fraction received.
Task<zuvi::Result<QByteArray, QString>> FirmwareUpgradeRun::fetch(const QString& url, qint64 maxBytes, int limitMs,
                                                                  std::optional<UpgradeStep> progressStep) {
  Promise<zuvi::Result<QByteArray, QString>> answer;
  auto* download = new HttpsDownload(QUrl(url), maxBytes,
                                     [answer](HttpsDownload::Answer got) mutable { answer.set(std::move(got)); }, this);
  download_ = download;
  if (progressStep)
    download->onProgress([this, step = *progressStep](qint64 received, qint64 total) {
      // Without a known total there is no fraction to tell, and the check also keeps the division
      // from zero. 512 of 2048 bytes gives 0.25.
      if (total > 0) observer_.stepProgress(step, double(received) / double(total));
    });
  // The first answer counts.
  QTimer::singleShot(limitMs, download, [answer, url, limitMs]() mutable {
    answer.set(zuvi::err(QStringLiteral("no answer from %1 within %2 s").arg(url).arg(limitMs / 1000)));
  });
  auto task = answer.task();
  QPointer<HttpsDownload> done(download);
  task.then([done](const auto&) {
    // Deleting is posted, because the answer can come from the download's own callback, where it
    // must not be destroyed. The guarded pointer makes this harmless when cancel() has deleted it
    // already.
    postToUi([done] { delete done.data(); });
  });
  return task;
}

UiFlow FirmwareUpgradeRun::run(UpgradeOptions options) {
  log(texts_.tip);
  if (options.device) {
    // Read before the device is told to restart, so that the search below knows which product to
    // wait for.
    if (!options.productId)
      if (const auto pid = HidDevice{options.device->uuid}.pid()) options.productId = *pid;
    // The user asked for the upgrade of a device that runs its application.
    // (Lambdas are named before a co_await: see ui_thread.hpp.)
    const std::function<void(const QString&)> say = [this](const QString& line) { log(line); };
    co_await onUi(search_->restartChosen(*options.device, say), this);
  }
  const std::function<void()> tellSeveral = [this] {
    log(QStringLiteral("Several devices are in their bootloader: unplug all but the one to upgrade"));
  };
  bool restarted = false;
  std::optional<ZuviDevice> device;
  // Runs at most twice: the first pass may meet application firmware and send it into the
  // bootloader, and the second has to meet the bootloader or the run fails.
  for (;;) {
    device = co_await onUi(search_->find(options.productId, limits_.searchMs, tellSeveral), this);
    if (!device) {
      log(cancelled_ ? QStringLiteral("Upgrade cancelled") : texts_.noDevice);
      fail(UpgradeStep::getDeviceInfo);
      end(false);
      co_return;
    }
    // Claimed before the first message, so that the connection-info probe does not take this run's
    // replies.
    claim_ = search_->takeClaim();

    observer_.upgrading(true);
    log(QStringLiteral("Switching to passive mode..."));
    // Only a device in active mode is asked to switch; for any other the second call is not made.
    if (co_await onUi(device->is_active_mode(), this) && !co_await onUi(device->passiv_mode(), this)) {
      log(QStringLiteral("Failed to switch to passive mode"));
      fail(UpgradeStep::getDeviceInfo);
      end(false);
      co_return;
    }
    const HidDevice hid{device->uuid};
    UpgradeDeviceFields fields;
    if (const auto name = hid.get_product_name(); name && *name) fields.deviceName = fromStd(**name);
    if (const auto vid = hid.vid()) fields.vid = *vid;
    if (const auto pid = hid.pid()) fields.pid = *pid;
    observer_.deviceFields(fields);

    auto created = co_await onUi(HidPassiveRW::create(hid), this);
    if (!created) {
      log(QStringLiteral("Failed to create HID instance: ") + fromStd(created.error().to_string()));
      fail(UpgradeStep::getDeviceInfo);
      end(false);
      co_return;
    }
    channel_ = *created;
    const auto info = co_await onUi(channel_->request(packets::device_info_request()), this);
    // No reply, a damaged one, or one that lists no bootloader all leave the loop with the channel
    // open. Whether a bootloader is really there shows when processFlow() asks for its
    // information.
    if (!info || !packets::device_info_intact(*info) || !packets::lists_bootloader(*info)) break;
    log(QStringLiteral("apis: ") + fromStd(packets::hex_dump(packets::api_bytes(*info))));
    // Application firmware that has a bootloader: into it, once.
    if (restarted) {
      log(QStringLiteral("The device did not restart into its bootloader"));
      fail(UpgradeStep::getDeviceInfo);
      end(false);
      co_return;
    }
    restarted = true;
    // Sent twice without waiting for a reply, so nothing here tells whether the device obeyed; the
    // next pass finds out.
    co_await onUi(channel_->send_only(packets::enter_bootloader_request()), this);
    co_await onUi(channel_->send_only(packets::enter_bootloader_request()), this);
    // Channel and claim are kept through the pause, so that no probe addresses the device while it
    // restarts. Both are then given up, because the next search brings its own claim.
    co_await onUi(pause(kRestartPauseMs), this);
    channel_->dispose();
    channel_.reset();
    claim_.release();
    log(texts_.tip);
  }

  log(QStringLiteral("start upgrade"));
  // Taken from the device that was found, as the options may carry no product id. This number
  // selects the server folder and the size limit.
  const int productId = HidDevice{device->uuid}.pid().value_or(0);
  const auto executeCode = co_await onUi(process(options, productId), this);
  // The failed step has already been reported by processFlow(); only the run itself is left to
  // end.
  if (!executeCode) {
    end(false);
    co_return;
  }
  observer_.stepState(UpgradeStep::complete, UpgradeStepState::running);
  log(QStringLiteral("Excute firmware..."));
  BootloaderDialect start;
  // Of the description's settings only this code is carried over; the others stay at their
  // defaults.
  start.execute_app = *executeCode;
  // No reply is awaited: the upgrade counts as complete once the command has been sent.
  co_await onUi(channel_->send_only(packets::start_application_request(start)), this);
  log(texts_.complete);
  observer_.stepState(UpgradeStep::complete, UpgradeStepState::success);
  end(true);
}

Task<std::optional<std::uint8_t>> FirmwareUpgradeRun::process(UpgradeOptions options, int productId) {
  Promise<std::optional<std::uint8_t>> done;
  auto task = done.task();
  processFlow(std::move(options), productId, done);
  return task;
}

UiFlow FirmwareUpgradeRun::processFlow(UpgradeOptions options, int productId,
                                       Promise<std::optional<std::uint8_t>> done) {
  // If this flow is dropped during a wait, run() is still answered, with nothing, as for a
  // failure.
  AnswerOnDrop<std::optional<std::uint8_t>> dropped(done, std::nullopt);
  // Reports the step and answers the promise, but does not leave the flow, so each use is paired
  // with co_return.
  const auto failed = [this, &done](UpgradeStep step) {
    fail(step);
    done.set(std::nullopt);
  };

  observer_.stepState(UpgradeStep::getDeviceInfo, UpgradeStepState::running);
  log(QStringLiteral("Get device info..."));
  const auto bootInfo = co_await onUi(channel_->request(packets::bootloader_info_request()), this);
  const auto fields = readBootloaderInfo(bootInfo, productId, [this](const QString& line) { log(line); });
  if (!fields) co_return failed(UpgradeStep::getDeviceInfo);
  // Read without a check: readBootloaderInfo() must have filled in the model code whenever it
  // returns fields.
  const int modelCode = *fields->modelCode;
  observer_.deviceFields(*fields);
  observer_.stepState(UpgradeStep::getDeviceInfo, UpgradeStepState::success);

  // A base given in the options wins over the channel choice. It serves for the image's address
  // too, so a ready description has to come with the base it was loaded from.
  const QString base = options.base.value_or(options.nightly ? FirmwareChannels::firmwareNightly()
                                                             : FirmwareChannels::firmwareStable());
  observer_.stepState(UpgradeStep::fetchFirmwareInfo, UpgradeStepState::running);
  FirmwareConfig config;
  if (options.config) {
    log(QStringLiteral("Using cached firmware info..."));
    config = *options.config;
  } else {
    log(QStringLiteral("Requesting firmware info..."));
    const QString url = base + QString::number(productId) + QStringLiteral("/config.json");
    logDebug(QStringLiteral("url: ") + url);
    const auto body = co_await onUi(fetch(url, kDescriptionCap, limits_.descriptionMs, std::nullopt), this);
    if (!body) {
      log(QStringLiteral("Failed to request firware info. ") + body.error());
      co_return failed(UpgradeStep::fetchFirmwareInfo);
    }
    auto parsed = FirmwareConfig::parse(*body);
    if (!parsed) {
      log(QStringLiteral("Failed to parse firmware info. ") + parsed.error());
      co_return failed(UpgradeStep::fetchFirmwareInfo);
    }
    config = std::move(*parsed);
  }
  // Required even when the image is a local file, as this and the dialect check come before the
  // choice of image.
  if (!config.data) {
    log(QStringLiteral("No firmware data found"));
    co_return failed(UpgradeStep::fetchFirmwareInfo);
  }
  const auto dialect = firmware_image::dialectOf(config);
  if (!dialect) {
    log(dialect.error());
    co_return failed(UpgradeStep::fetchFirmwareInfo);
  }
  // dialectOf() fails without `erase_flash`, so the value is present here. Any value but 0 asks
  // for an erase.
  const bool erase = *config.erase_flash != 0;
  observer_.eraseVisible(erase);

  QByteArray image;
  // Local bytes take precedence over a selected row, and nothing is downloaded for them.
  if (options.bytes) {
    log(QStringLiteral("Selected local firmware: ") + options.bytesName.value_or(QStringLiteral("Uploaded firmware")));
    observer_.stepState(UpgradeStep::fetchFirmwareInfo, UpgradeStepState::success);
    observer_.stepState(UpgradeStep::downloadFirmware, UpgradeStepState::running);
    log(QStringLiteral("Using uploaded firmware..."));
    image = *options.bytes;
  } else {
    // A selected row is used as it stands; without one, the bootloader's model code picks the
    // first matching row.
    std::optional<Data> row = options.selected;
    if (row) {
      log(QStringLiteral("Selected firmware: ") + row->model.value_or(QStringLiteral("Unknown")));
    } else {
      row = config.findData(modelCode);
      if (!row) {
        log(QStringLiteral("No firmware data found for model code: %1").arg(modelCode));
        co_return failed(UpgradeStep::fetchFirmwareInfo);
      }
    }
    if (!row->file_path) {
      log(QStringLiteral("Selected firmware missing file path"));
      co_return failed(UpgradeStep::fetchFirmwareInfo);
    }
    // The path comes from the server's description, so it is checked before it becomes an address.
    // The fetch step succeeds only after this, which is why a bad path is counted against it.
    const auto url = firmware_image::imageUrl(base, productId, *row->file_path);
    if (!url) {
      log(url.error());
      co_return failed(UpgradeStep::fetchFirmwareInfo);
    }
    if (row->version) log(QStringLiteral("Target version: %1").arg(*row->version));
    observer_.stepState(UpgradeStep::fetchFirmwareInfo, UpgradeStepState::success);
    observer_.stepState(UpgradeStep::downloadFirmware, UpgradeStepState::running);
    log(QStringLiteral("Downloading firmware..."));
    const auto body = co_await onUi(
        fetch(*url, firmware_image::kMaxImageBytes, limits_.imageMs, UpgradeStep::downloadFirmware), this);
    // Cleared for both outcomes, before the body is looked at.
    observer_.stepProgress(UpgradeStep::downloadFirmware, std::nullopt);
    if (!body) {
      log(QStringLiteral("Failed to download firmware ") + body.error());
      co_return failed(UpgradeStep::downloadFirmware);
    }
    image = *body;
  }
  log(QStringLiteral("response: %1").arg(image.size()));
  // Applies to local and downloaded images alike. For product 2, an image of 70000 bytes is
  // refused here, before anything is erased.
  if (!firmware_image::sizeAllowed(image.size(), productId)) {
    log(QStringLiteral("Firmware size not correct"));
    co_return failed(UpgradeStep::downloadFirmware);
  }
  observer_.stepState(UpgradeStep::downloadFirmware, UpgradeStepState::success);
  // Last look before the flash is touched. A cancel can arrive after the download has answered but
  // before the flow resumes, and the good body alone would not show it.
  if (cancelled_) {
    log(QStringLiteral("Upgrade cancelled"));
    co_return failed(UpgradeStep::downloadFirmware);
  }

  log(QStringLiteral("Upgrading firmware..."));
  // With nothing to erase, the step is marked as done at once so that it does not stay open.
  if (!erase) observer_.stepState(UpgradeStep::eraseFlash, UpgradeStepState::success);
  log(QStringLiteral("Erase flash: %1").arg(*config.erase_flash));
  packets::FlashRequest request;
  request.image.assign(image.begin(), image.end());
  request.dialect = *dialect;
  request.erase = erase;
  // Shared, not copied: cancel() and the destructor raise this same flag while the sequence runs.
  request.stop = stop_;
  // The sequence tells from library threads; each line is taken to the UI
  // thread in order, and dropped once the run is gone.
  const QPointer<FirmwareUpgradeRun> self(this);
  // Wraps a call so that it runs on the UI thread. The guarded pointer is tested there and not on
  // the calling thread, since the run is destroyed on the UI thread.
  const auto onUiThread = [self](std::function<void(FirmwareUpgradeRun&)> call) {
    postToUi([self, call = std::move(call)] {
      if (self) call(*self);
    });
  };
  packets::FlashObserver told;
  told.log = [onUiThread](const std::string& line) {
    onUiThread([line](FirmwareUpgradeRun& run) { run.log(fromStd(line)); });
  };
  told.log_overwrite = [onUiThread](const std::string& line) {
    onUiThread([line](FirmwareUpgradeRun& run) {
      logInfo(line);
      run.observer_.logOverwrite(fromStd(line));
    });
  };
  told.started = [onUiThread](FlashStep step) {
    onUiThread([step](FirmwareUpgradeRun& run) { run.observer_.stepState(upgradeStepOf(step), UpgradeStepState::running); });
  };
  told.succeeded = [onUiThread](FlashStep step) {
    onUiThread([step](FirmwareUpgradeRun& run) {
      run.observer_.stepProgress(upgradeStepOf(step), std::nullopt);
      run.observer_.stepState(upgradeStepOf(step), UpgradeStepState::success);
    });
  };
  told.progress = [onUiThread](std::size_t written, std::size_t total) {
    onUiThread([written, total](FirmwareUpgradeRun& run) {
      // Converted before dividing, as whole numbers would give 0 until the end: 1024 of 4096 is
      // 0.25.
      run.observer_.stepProgress(UpgradeStep::writeFlash, double(written) / double(total));
    });
  };
  const auto flashed = co_await onUi(packets::flash_image(channel_, std::move(request), std::move(told)), this);
  if (!flashed.ok()) {
    if (cancelled_) log(QStringLiteral("Upgrade cancelled"));
    // The sequence names the step it stopped in, and the failure is shown there, also after a
    // cancel.
    co_return failed(upgradeStepOf(*flashed.failed));
  }
  // Starting the application is left to run(), which needs nothing but this code for it.
  done.set(dialect->execute_app);
}
