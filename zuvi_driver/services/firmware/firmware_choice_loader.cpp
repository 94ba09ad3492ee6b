/*
 * Prepares the firmware list in one coroutine: restart the chosen device, find it, claim it,
 * switch it to passive mode, open a channel, load the description and ask the bootloader for its
 * model. load() hands out the task and loadFlow() answers its promise once, with the choices or
 * with the error of the step that failed. The steps depend on this order, since the description is
 * looked up by the product id read from the device that was found.
 */
#include "services/firmware/firmware_choice_loader.hpp"

#include "services/firmware/bootloader_info.hpp"
#include "services/firmware/firmware_channels.hpp"
#include "services/firmware/firmware_upgrade_service.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/answer_on_drop.hpp"
#include "zuvi/api/bootloader/bootloader_packets.hpp"
#include "zuvi/api/bootloader/hid_passive_rw.hpp"

using zuvi::api::bootloader::HidPassiveRW;
using zuvi::api::hid::hid_api::HidDevice;
using zuvi::runtime::Promise;
using zuvi::runtime::Task;
namespace packets = zuvi::api::bootloader;

FirmwareChoiceLoader::FirmwareChoiceLoader(UpgradeObserver& observer, UpgradeLimits limits, QObject* parent)
    : QObject(parent), observer_(observer), limits_(limits), search_(new BootloaderSearch(this)) {}

void FirmwareChoiceLoader::log(const QString& line) {
  logInfo(line);
  observer_.log(line);
}

Task<FirmwareChoiceLoader::Answer> FirmwareChoiceLoader::load(UpgradeOptions options) {
  Promise<Answer> answer;
  auto task = answer.task();
  loadFlow(std::move(options), answer);
  return task;
}

UiFlow FirmwareChoiceLoader::loadFlow(UpgradeOptions options, Promise<Answer> answer) {
  // Covers the waits below: if the flow is dropped in one of them, the caller still gets an
  // answer, noDevice.
  AnswerOnDrop<Answer> dropped(answer, zuvi::err(FirmwareChoicesError::noDevice));
  if (options.device) {
    if (!options.productId)
      if (const auto pid = HidDevice{options.device->uuid}.pid()) options.productId = *pid;
    // (Lambdas are named before a co_await: see ui_thread.hpp.)
    const std::function<void(const QString&)> say = [this](const QString& line) { log(line); };
    co_await onUi(search_->restartChosen(*options.device, say), this);
  }
  const std::function<void()> quiet = [] {};
  const auto device = co_await onUi(search_->find(options.productId, limits_.searchMs, quiet), this);
  if (!device) {
    answer.set(zuvi::err(FirmwareChoicesError::noDevice));
    co_return;
  }
  // Held in the flow's own frame, so the device is given back on whichever way the flow ends.
  const DeviceClaim claim = search_->takeClaim();
  bool passive = true;
  // A device that is not in active mode needs no switch, and `passive` keeps its initial true.
  if (co_await onUi(device->is_active_mode(), this)) passive = co_await onUi(device->passiv_mode(), this);
  if (!passive) {
    log(QStringLiteral("Failed to switch to passive mode"));
    answer.set(zuvi::err(FirmwareChoicesError::passiveFailed));
    co_return;
  }
  const HidDevice hid{device->uuid};
  UpgradeDeviceFields fields;
  if (const auto name = hid.get_product_name(); name && *name) fields.deviceName = QString::fromStdString(**name);
  if (const auto vid = hid.vid()) fields.vid = *vid;
  if (const auto pid = hid.pid()) fields.pid = *pid;
  observer_.deviceFields(fields);
  const int productId = fields.pid.value_or(0);

  auto created = co_await onUi(HidPassiveRW::create(hid), this);
  if (!created) {
    log(QStringLiteral("Failed to create HID instance: ") + QString::fromStdString(created.error().to_string()));
    answer.set(zuvi::err(FirmwareChoicesError::deviceCommFailed));
    co_return;
  }
  const std::shared_ptr<HidPassiveRW> channel = *created;
  const QString base = options.nightly ? FirmwareChannels::firmwareNightly() : FirmwareChannels::firmwareStable();
  const auto config = co_await onUi(FirmwareUpgradeService::getFirmwareConfig(productId, base), this);
  if (!config) {
    log(QStringLiteral("Failed to load firmware config"));
    channel->dispose();
    answer.set(zuvi::err(FirmwareChoicesError::configLoadFailed));
    co_return;
  }
  FirmwareChoices choices{*config, base, std::nullopt};
  const auto info = co_await onUi(channel->request(packets::bootloader_info_request()), this);
  // Only this one reply is needed, so the channel is closed before the reply is judged.
  channel->dispose();
  // An unreadable bootloader reply does not fail the load: the choices are then answered without a
  // matching row.
  if (const auto read = readBootloaderInfo(info, productId, [this](const QString& line) { log(line); })) {
    observer_.deviceFields(*read);
    if (choices.config.data)
      for (std::size_t i = 0; i < choices.config.data->size(); ++i)
        if ((*choices.config.data)[i].model_code == *read->modelCode) {
          choices.matchingRow = i;
          break;
        }
  }
  answer.set(std::move(choices));
}
