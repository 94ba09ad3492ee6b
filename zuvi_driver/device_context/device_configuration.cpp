#include "device_context/device_configuration.hpp"

#include <QPointer>
#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

#include "l10n/l10n_wrap.hpp"
#include "services/device_list/device_list.hpp"
#include "services/device_list/flow_on_its_way.hpp"
#include "services/device_list/system_info_edits.hpp"
#include "services/firmware/firmware_channels.hpp"
#include "services/settings/app_settings.hpp"
#include "services/ui_thread/all_answered.hpp"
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
      profiles_(DeviceList::profiles(device)),
      imageStores_(device, [device] { markUnsaved(device); }) {}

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
  // The writes that outlive the frame still need to know the profile.
  if (DeviceList::listed(device_))
    DeviceList::followStatus(device_);
  else
    device_.unsub_device_status_changed();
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
  if (const auto givenBack = DeviceList::givenBack(device_); !givenBack.is_ready()) {
    co_await onUi(givenBack, this);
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
  profiles_->opened(selected);
  profile.set(selected);
  openFailed.set(false);
  loaded.set(true);
  followStatus();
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
  auto onStatus = [last, self = self_, track = profiles_](const DeviceStatus& status) {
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
  DeviceList::followStatus(device_, std::move(onStatus));
  // What the device broadcast before the subscription.
  const LiveStatus before = LiveStatus::of(getDeviceStatus());
  if (before.profile) profiles_->reported(*before.profile);
  applyStatus(before);
}

void DeviceConfiguration::applyStatus(const LiveStatus& status) {
  if (closed_) return;
  // The track heard the broadcast first and tells what it says. The device's
  // key away and back before this ran is told too, although the profile is
  // the same again: a page's read may have met the other one.
  if (const auto now = profiles_->profile()) {
    const quint64 changes = profiles_->stamp().changes;
    if (std::exchange(profileChangesTold_, changes) != changes)
      profile.set(*now);
    else
      profile.setIfChanged(*now);
  }
  cpuUsage.setIfChanged(status.cpuUsage);
  fnLayer.setIfChanged(status.fnLayer);
  keyStatus.setIfChanged(status.keys);
}

bool DeviceConfiguration::devMode() const { return AppSettings::devMode; }

FirmwareSite* DeviceConfiguration::firmwareSite() const { return ::firmwareSite(); }

QString DeviceConfiguration::firmwareChannelBase(FirmwareChannel channel) const {
  return channel == FirmwareChannel::nightly ? FirmwareChannels::firmwareNightly() : FirmwareChannels::firmwareStable();
}

bool DeviceConfiguration::hasUnsavedChanges() const {
  const auto& unsaved = DeviceList::hasUnsavedChanges.value();
  return unsaved && unsaved->count(device_.uuid) > 0;
}

DeviceConfiguration::DeviceStatus DeviceConfiguration::getDeviceStatus() const { return device_.get_status(); }

void DeviceConfiguration::markUnsaved(ZuviDevice device) {
  DeviceSession* session = DeviceList::session(device);
  // A device that left keeps nothing unsaved.
  if (!session) return;
  ++session->changeCount;
  DeviceList::hasUnsavedChanges.value()->insert(device.uuid);
  DeviceList::hasUnsavedChanges.notify();
}

void DeviceConfiguration::configChanged() { markUnsaved(device_); }

Task<bool> DeviceConfiguration::saveAll(ZuviDevice device) {
  DeviceSession* session = DeviceList::session(device);
  if (!session) return Task<bool>::ready(false);
  Promise<bool> done;
  auto task = done.task();
  session->saving = bothAnswered(session->saving, task);
  // What a page that closed gives back goes first: the save stores the
  // user's values. An edit made while the save waits would be written after
  // it: the save waits once more, for what was asked by then. A wait that
  // never ends (the program ends first) answers that nothing was saved, so
  // that no one waiting for the save is left waiting.
  saveAfterWhatWasAsked(device, std::make_shared<AnswerOnDrop<bool>>(done, false), /*againAfter=*/true);
  return task;
}

void DeviceConfiguration::saveAfterWhatWasAsked(ZuviDevice device, SaveAnswer answer, bool againAfter) {
  const DeviceSession* session = DeviceList::session(device);
  if (!session) return answer->set(false);
  // The changes counted now are those the save stores once what was asked
  // until now is in; one made later keeps the device marked.
  const quint64 changes = session->changeCount;
  const auto givenBack = DeviceList::givenBack(device);
  if (givenBack.is_ready()) return sendSave(device, answer, changes);
  givenBack.then([device, answer, changes, againAfter] {
    postToUi([device, answer, changes, againAfter] {
      if (againAfter)
        saveAfterWhatWasAsked(device, answer, false);
      else
        sendSave(device, answer, changes);
    });
  });
}

void DeviceConfiguration::sendSave(ZuviDevice device, SaveAnswer answer, quint64 changesSent) {
  const DeviceSession* session = DeviceList::session(device);
  if (!session) return answer->set(false);
  const std::shared_ptr<SaveGuard> guard = session->saveGuard;
  // Not bound to a frame: the device's answer counts also after its frame
  // closed.
  auto settle = [device, changesSent, answer, guard](bool ok) mutable {
    postToUi([device, changesSent, answer, guard, ok]() mutable {
      if (guard) guard->holdAgain();
      // A change made after the save went out is not stored by it.
      const DeviceSession* session = DeviceList::session(device);
      if (ok && session && session->changeCount == changesSent) {
        DeviceList::hasUnsavedChanges.value()->erase(device.uuid);
        DeviceList::hasUnsavedChanges.notify();
      }
      answer->set(ok);
    });
  };
  if (!guard) {
    device.save_all().then(settle);
    return;
  }
  guard->giveBack().then([device, settle] { device.save_all().then(settle); });
}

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
  const FlowOnItsWay onTheLine(device_);
  const auto info = co_await onUi(device_.get_device_info(), this);
  if (!info || closed_) co_return;
  auto edited = info->deep_clone();
  edited.key_fn(std::uint8_t(layer));
  const auto written = co_await onUi(device_.set_device_info(edited), this);
  if (!written || closed_) co_return;
  answer.set({});
}

Task<DeviceConfiguration::ProfileSwitch> DeviceConfiguration::switchProfile(int index) {
  // A pick while one is on its way: the switches end on the last one.
  if (profileWanted_) {
    profileWanted_ = index;
    return switching_;
  }
  if (index == profile.value().value_or(0)) return Task<ProfileSwitch>::ready(ProfileSwitch::unchanged);
  // Without the system information command the device has no profiles to pick.
  if (!hasApi(cmd::kSystemInfo)) return Task<ProfileSwitch>::ready(ProfileSwitch::unchanged);
  Promise<ProfileSwitch> answer;
  switching_ = answer.task();
  profileWanted_ = index;
  runSwitchProfile(answer);
  return switching_;
}

namespace {

// A profile switch being written: the stamps of per-profile writes go stale
// from its start, and again at its end, however it ends.
class SwitchOnItsWay {
 public:
  explicit SwitchOnItsWay(std::shared_ptr<ProfileTrack> track)
      : track_(std::move(track)), started_(track_->switchStarted()) {}
  SwitchOnItsWay(const SwitchOnItsWay&) = delete;
  SwitchOnItsWay& operator=(const SwitchOnItsWay&) = delete;
  ~SwitchOnItsWay() { track_->switchEnded(selected_, started_, reportsSeen_); }
  // The device is on `profile` by its answer given when the track had
  // counted `reportsSeen` reports.
  void selected(int profile, quint64 reportsSeen) {
    selected_ = profile;
    reportsSeen_ = reportsSeen;
  }

 private:
  std::shared_ptr<ProfileTrack> track_;
  quint64 started_;
  std::optional<int> selected_;
  quint64 reportsSeen_ = 0;
};

}  // namespace

UiFlow DeviceConfiguration::runSwitchProfile(Promise<ProfileSwitch> done) {
  AnswerOnDrop<ProfileSwitch> answer(done, ProfileSwitch::failed);
  // What was asked before goes out first, to the profile it was made on, and
  // the system information a closed page gives back would undo the switch.
  // The switches are on the device's line from the click: a Save pressed
  // meanwhile waits for them.
  const auto givenBack = DeviceList::givenBack(device_);
  const FlowOnItsWay onTheLine(device_);
  if (!givenBack.is_ready()) {
    co_await onUi(givenBack, this);
    if (closed_) co_return;
  }
  while (profileWanted_ && profileWanted_ != profile.value()) {
    const int index = *profileWanted_;
    std::optional<SwitchOnItsWay> onItsWay(std::in_place, profiles_);
    // Edit the record as the device holds it now rather than the copy read
    // at open: it holds the device's clock too, which an old copy would wind
    // back.
    const auto selectProfile = [index](SystemInfo& info) {
      return info.cfg_selection(std::uint8_t(index)) ? SystemInfoEdit::write : SystemInfoEdit::refused;
    };
    quint64 reportsSeen = profiles_->reports();
    auto written = co_await onUi(editSystemInfo(device_, profiles_, selectProfile), this);
    if (!written || closed_) {
      profileWanted_.reset();
      co_return;
    }
    int selected = index;
    // The device's own profile key pressed while the switch went out: the
    // device took the key before or after the switch, which only it can
    // tell. The record read again says where it is.
    if (profiles_->reports() != reportsSeen) {
      reportsSeen = profiles_->reports();
      const auto keep = [](SystemInfo&) { return SystemInfoEdit::unchanged; };
      auto now = co_await onUi(editSystemInfo(device_, profiles_, keep), this);
      if (closed_) co_return;
      if (now && now->cfg_selection()) selected = *now->cfg_selection();
      else if (const auto reported = profiles_->lastReported()) selected = *reported;
      if (now) written = std::move(now);
    }
    // Over before the pages hear of the profile: what they write for it is
    // made on it.
    onItsWay->selected(selected, reportsSeen);
    onItsWay.reset();
    systemInfo_ = written;
    const int shown = profiles_->profile().value_or(selected);
    // The key pressed after the pick ends it on the key's profile, unless
    // another pick came since.
    if (shown != index && profileWanted_ == index) profileWanted_.reset();
    profile.set(shown);
  }
  profileWanted_.reset();
  answer.set(ProfileSwitch::switched);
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
      co_await onUi(DeviceList::onItsWay(device_, device_.set_device_name(name.toStdString(), length)), this);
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
  if (const auto givenBack = DeviceList::givenBack(device_); !givenBack.is_ready()) {
    co_await onUi(givenBack, this);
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
  const auto written = co_await onUi(DeviceList::onItsWay(device_, editSystemInfo(device_, profiles_, setIds)), this);
  if (!written || closed_) co_return;
  systemInfo_ = written;
  answer.set(true);
}
