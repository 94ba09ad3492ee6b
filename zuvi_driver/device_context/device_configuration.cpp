#include "device_context/device_configuration.hpp"

#include <QPointer>
#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

#include "l10n/l10n_wrap.hpp"
#include "services/device_list/device_list.hpp"
#include "services/device_list/scoped_job.hpp"
#include "services/device_list/system_info_edits.hpp"
#include "services/firmware/firmware_channels.hpp"
#include "services/settings/app_settings.hpp"
#include "services/ui_thread/answer_on_drop.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace cmd = zuvi::api::zuvi_device::device::cmd;
using zuvi::u128;
using zuvi::runtime::Promise;
using zuvi::runtime::Task;

namespace {


// What the HID transport knows of the connection. Asking it may wait for the
// device's handle, so it is asked on a worker.
struct UsbIdentity {
  std::optional<quint16> vid;
  std::optional<quint16> pid;
  std::optional<std::string> productName;
};

UsbIdentity readIdentity(zuvi::api::zuvi_device::ZuviDevice device) {
  return {device.vid(), device.pid(), device.get_product_name()};
}

QString deviceFailure() {
  try {
    return AppL10n::of().fw_manual_device_comm_failed();
  } catch (const NoLanguageTable&) {
    return QStringLiteral("Failed to communicate with device");
  }
}

}  // namespace

DeviceConfiguration::DeviceConfiguration(ZuviDevice device, int modelCode, QObject* parent)
    : QObject(parent),
      device_(device),
      modelCode_(modelCode),
      work_(DeviceList::work(device)),
      imageStores_(device, [work = work_] { work->markUnsaved(); }) {}

DeviceConfiguration::~DeviceConfiguration() { close(); }

void DeviceConfiguration::open() {
  runOpenSequence();
  runConnectionInfo();
}

void DeviceConfiguration::retryOpen() {
  if (closed_ || loaded.value().value_or(false)) return;
  openFailed.set(false);
  runOpenSequence();
}

void DeviceConfiguration::close() {
  if (closed_) return;
  closed_ = true;
  *self_ = nullptr;
  if (switchListener_) switchListener_->cancel();
  // The writes that outlive the frame still need to know the profile.
  if (DeviceList::listed(device_))
    work_->followStatus();
  else
    device_.unsub_device_status_changed();
  // What waits for the user at the frame (a calibration waiting for its
  // key) cannot be answered once the frame is gone: it is cancelled, which
  // leaves the device as it was.
  work_->cancelCalibrations();
  imageStores_.clear();
}

std::optional<quint16> DeviceConfiguration::heldVendorId() const {
  const auto held = systemInfo_ ? systemInfo_->vid() : std::nullopt;
  return held ? held : usbVendorId_;
}

std::optional<quint16> DeviceConfiguration::heldProductId() const {
  const auto held = systemInfo_ ? systemInfo_->pid() : std::nullopt;
  return held ? held : usbProductId_;
}

void DeviceConfiguration::nameTheSession() const {
  if (DeviceSession* session = DeviceList::session(device_); session && deviceName_) session->name = *deviceName_;
}

bool DeviceConfiguration::hasApi(std::uint8_t command) const {
  return std::find(apiList_.begin(), apiList_.end(), command) != apiList_.end();
}

UiFlow DeviceConfiguration::runOpenSequence() {
  // A frame opened again right after it was left reads the user's values.
  if (const auto before = work_->earlierChangesWritten(); !before.is_ready()) {
    co_await onUi(before, this);
    if (closed_) co_return;
  }
  const auto info = co_await onUi(device_.get_device_info(), this);
  const auto system = co_await onUi(device_.get_system_info(), this);
  if (!info) {
    if (!closed_) openFailed.set(true);
    co_return;
  }
  auto askIdentity = [device = device_] { return readIdentity(device); };
  const UsbIdentity identity = co_await onUi(zuvi::runtime::spawn(askIdentity), this);
  if (closed_) co_return;
  usbVendorId_ = identity.vid;
  usbProductId_ = identity.pid;
  const auto apis = info->api_list().value_or(std::vector<std::uint8_t>{});
  const auto listed = [&](std::uint8_t command) { return std::find(apis.begin(), apis.end(), command) != apis.end(); };
  if (listed(cmd::kDeviceName)) {
    const auto name = co_await onUi(device_.get_device_name(), this);
    if (closed_) co_return;
    if (name) {
      deviceName_ = QString::fromStdString(name->first);
      deviceNameLength_ = name->second;
    }
  } else {
    if (identity.productName) deviceName_ = QString::fromStdString(*identity.productName);
    deviceNameLength_ = 0;
  }
  deviceInfo_ = info;
  systemInfo_ = system;
  nameTheSession();
  analogKeyInfoVer_ = listed(cmd::kAnalogKey) && !listed(cmd::kAnalogKey2) ? info->ver() : std::nullopt;
  apiList_ = apis;
  profileCount_ = 1;
  int selected = 0;
  if (system) {
    if (const auto range = system->cfg_range()) profileCount_ = int(*range);
    if (const auto selection = system->cfg_selection()) selected = int(*selection);
  }
  work_->profiles()->opened(selected);
  profileChangesTold_ = work_->profiles()->stamp().changes;
  profile.set(selected);
  openFailed.set(false);
  loaded.set(true);
  followStatus();
  followSwitches();
}

UiFlow DeviceConfiguration::runConnectionInfo() {
  const auto cached = co_await onUi(DeviceList::getConnectionInfo(device_), this);
  if (closed_) co_return;
  connectionInfo.set(cached);
  const auto enriched = co_await onUi(DeviceList::loadRemoteFirmwareInfo(device_, cached), this);
  if (closed_) co_return;
  connectionInfo.set(enriched);
}

void DeviceConfiguration::followStatus() {
  // Shared with the library's threads, which report every broadcast: only
  // a status that differs from the last one handed over reaches the UI. The
  // profile is the track's, which heard the broadcast first and also knows
  // the profiles selected from here (the device broadcasts none of those):
  // any change of it is handed over, the device's key back to the profile
  // it broadcast last included.
  struct LastReported {
    std::mutex mutex;
    std::optional<LiveStatus> status;
    quint64 profileChanges = 0;
  };
  auto last = std::make_shared<LastReported>();
  auto onStatus = [last, self = self_, track = work_->profiles()](const DeviceStatus& status) {
    LiveStatus live = LiveStatus::of(status);
    live.profile = track->profile();
    const quint64 profileChanges = track->stamp().changes;
    {
      std::lock_guard lock(last->mutex);
      if (last->status == live && last->profileChanges == profileChanges) return;
      last->status = live;
      last->profileChanges = profileChanges;
    }
    postToUi([self, live = std::move(live)] {
      if (*self) (*self)->applyStatus(live);
    });
  };
  work_->followStatus(std::move(onStatus));
  // What the device broadcast before the subscription.
  const LiveStatus before = LiveStatus::of(getDeviceStatus());
  if (before.profile) work_->profiles()->reported(*before.profile);
  applyStatus(before);
}

// A switch the device made or refused: its system information is the
// device's now, and the pages hear the profile (after a refusal too: the
// stamps they write with went stale with the switch's start).
void DeviceConfiguration::followSwitches() {
  const ProfileSwitchState& now = *work_->profileSwitch.value();
  switchesTold_ = now.landings + now.refusals;
  switchListener_ = work_->profileSwitch.listen(
      [this](const std::optional<ProfileSwitchState>& state) {
        if (closed_ || !state) return;
        const quint64 switches = state->landings + state->refusals;
        if (std::exchange(switchesTold_, switches) == switches) return;
        if (work_->lastSelection()) systemInfo_ = work_->lastSelection();
        tellProfile();
      },
      /*invokeNow=*/false);
}

void DeviceConfiguration::applyStatus(const LiveStatus& status) {
  if (closed_) return;
  // The track heard the broadcast first and tells what it says.
  tellProfile();
  cpuUsage.setIfChanged(status.cpuUsage);
  fnLayer.setIfChanged(status.fnLayer);
  keyStatus.setIfChanged(status.keys);
}

void DeviceConfiguration::tellProfile() {
  const auto now = work_->profiles()->profile();
  if (!now) return;
  const quint64 changes = work_->profiles()->stamp().changes;
  if (std::exchange(profileChangesTold_, changes) != changes)
    profile.set(*now);
  else
    profile.setIfChanged(*now);
}

bool DeviceConfiguration::devMode() const { return AppSettings::devMode; }

FirmwareSite* DeviceConfiguration::firmwareSite() const { return ::firmwareSite(); }

QString DeviceConfiguration::firmwareChannelBase(FirmwareChannel channel) const {
  return channel == FirmwareChannel::nightly ? FirmwareChannels::firmwareNightly() : FirmwareChannels::firmwareStable();
}

bool DeviceConfiguration::hasUnsavedChanges() const { return work_->unsaved(); }

DeviceConfiguration::DeviceStatus DeviceConfiguration::getDeviceStatus() const { return device_.get_status(); }

void DeviceConfiguration::configChanged() { work_->markUnsaved(); }

Task<zuvi::Result<void, QString>> DeviceConfiguration::setDeviceFnLayer(int layer) {
  using Answer = zuvi::Result<void, QString>;
  if (!fnLayerCount_) return Task<Answer>::ready(zuvi::err(QStringLiteral("Can't get current device")));
  if (layer < 0 || layer >= *fnLayerCount_) return Task<Answer>::ready(zuvi::err(QStringLiteral("Invalid layer")));
  Promise<Answer> answer;
  auto task = answer.task();
  runSetFnLayer(layer, answer);
  return task;
}

UiFlow DeviceConfiguration::runSetFnLayer(int layer, Promise<zuvi::Result<void, QString>> done) {
  AnswerOnDrop<zuvi::Result<void, QString>> answer(done, zuvi::err(deviceFailure()));
  // On the device's line: a Save pressed meanwhile waits for the layer.
  const ScopedJob onTheLine(work_);
  const auto info = co_await onUi(device_.get_device_info(), this);
  if (!info || closed_) co_return;
  auto edited = info->deep_clone();
  edited.key_fn(std::uint8_t(layer));
  const auto written = co_await onUi(device_.set_device_info(edited), this);
  if (!written || closed_) co_return;
  answer.set({});
}

Task<DeviceConfiguration::ProfileSwitch> DeviceConfiguration::switchProfile(int index) {
  // Without the system information command the device has no profiles to pick.
  if (!hasApi(cmd::kSystemInfo)) return Task<ProfileSwitch>::ready(ProfileSwitch::unchanged);
  return work_->switchProfile(index);
}

Task<bool> DeviceConfiguration::rename(QString name) {
  Promise<bool> answer;
  auto task = answer.task();
  runRename(std::move(name), answer);
  return task;
}

UiFlow DeviceConfiguration::runRename(QString name, Promise<bool> done) {
  AnswerOnDrop<bool> answer(done, false);
  // The device's own record length: the name is cut or padded to it.
  const std::uint64_t length = deviceNameLength_ ? deviceNameLength_ : std::uint64_t(name.size() * 2);
  // Marked as it is asked: a save pressed meanwhile waits for it and stores it.
  configChanged();
  const auto stored =
      co_await onUi(work_->addWrite(device_.set_device_name(name.toStdString(), length)), this);
  if (!stored || closed_) co_return;
  deviceName_ = QString::fromStdString(*stored);
  nameTheSession();
  answer.set(true);
}

Task<bool> DeviceConfiguration::writeUsbIds(quint16 vid, quint16 pid) {
  if (!systemInfo_) return Task<bool>::ready(false);
  Promise<bool> answer;
  auto task = answer.task();
  runWriteUsbIds(vid, pid, answer);
  return task;
}

UiFlow DeviceConfiguration::runWriteUsbIds(quint16 vid, quint16 pid, Promise<bool> done) {
  AnswerOnDrop<bool> answer(done, false);
  if (const auto before = work_->earlierWorkDone(); !before.is_ready()) {
    co_await onUi(before, this);
    if (closed_) co_return;
  }
  // Edit the record as the device holds it now rather than the copy read at
  // open: it holds the device's clock and profile too, which an old copy
  // would put back.
  const auto setIds = [vid, pid](SystemInfo& info) {
    info.vid(vid);
    info.pid(pid);
    return SystemInfoEdit::write;
  };
  configChanged();
  const auto written = co_await onUi(work_->addWrite(editSystemInfo(device_, work_->profiles(), setIds)), this);
  if (!written || closed_) co_return;
  systemInfo_ = written;
  answer.set(true);
}
