#pragma once
// The open device's context: one per configuration frame, owned by it, and
// handed to every page in its constructor. It holds the device, what the frame
// read from it when it opened (device information, system information, name,
// API list), the live values the pages follow (profile, CPU usage, connection
// information, narrow layout), the device's image stores and the facts the
// pages share (function-layer count, keyboard rotation, analog record
// version, model code, the texts and password slot count the key editors
// read). Nothing of an open device lives in statics: closing the frame drops
// all of it.
//
// The open sequence reads the device and then follows its live status: the
// library reports each status broadcast of the device, and only a change of
// what the pages follow (profile, function layer, CPU load, keys held down)
// reaches the UI thread, so a quiet device costs nothing. The operations
// below write the device and answer once it has answered. After close()
// nothing that arrives late changes the context.
//
// UI thread only.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "device_context/live_status.hpp"
#include "logic/img_codec/image_list_data.hpp"
#include "services/device_list/device_session.hpp"
#include "services/device_list/device_work.hpp"
#include "services/firmware/device_connection_info.hpp"
#include "services/firmware/firmware_site.hpp"
#include "services/state/state_data.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/result.hpp"
#include "zuvi/runtime/task.hpp"

class DeviceConfiguration : public QObject {
 public:
  using ZuviDevice = zuvi::api::zuvi_device::ZuviDevice;
  using DeviceInfo = zuvi::api::zuvi_device::structures::DeviceInfo;
  using SystemInfo = zuvi::api::zuvi_device::structures::SystemInfo;
  using DeviceStatus = zuvi::api::zuvi_device::DeviceStatus;

  // `modelCode`: the model code of the device card's connection information
  // (0 when it has none), for pages whose device information lacks one.
  explicit DeviceConfiguration(ZuviDevice device, int modelCode = 0, QObject* parent = nullptr);
  ~DeviceConfiguration() override;

  // Runs the open sequence (device information, system information, name,
  // then following its status) and looks up the connection information.
  void open();
  // Reads the device again after the open sequence failed.
  void retryOpen();
  // Stops the poll and the stores' work; late answers are dropped from now on.
  void close();

  const ZuviDevice& device() const { return device_; }
  // Everything on its way to the device, its saves and its profile (the
  // device's session's: it outlives the frame).
  DeviceWork& work() const { return *work_; }

  // ---- Read when the frame opened ----
  // Set once the device information has been read; the frame shows
  // "Loading..." until then.
  StateData<bool> loaded{false};
  // Set when the device information could not be read; retryOpen() tries
  // again.
  StateData<bool> openFailed{false};
  const std::optional<DeviceInfo>& deviceInfo() const { return deviceInfo_; }
  const std::optional<SystemInfo>& systemInfo() const { return systemInfo_; }
  // The device's name, or its USB product name when it has no name record.
  const std::optional<QString>& deviceName() const { return deviceName_; }
  // The USB ids of the present connection (as the HID transport reports
  // them); a written id takes effect only after a save and a reconnection.
  std::optional<quint16> usbVendorId() const { return usbVendorId_; }
  std::optional<quint16> usbProductId() const { return usbProductId_; }
  // The USB ids the device holds in its system information, which its next
  // connection takes (the present connection's where the record lacks
  // them): what an edit of the ids starts from and compares with.
  std::optional<quint16> heldVendorId() const;
  std::optional<quint16> heldProductId() const;
  // Byte length of the name record; 0 when the product name is shown (no rename).
  std::uint64_t deviceNameLength() const { return deviceNameLength_; }
  // The command ids the firmware supports; empty until loaded (and for a
  // device information without a list).
  const std::vector<std::uint8_t>& apiList() const { return apiList_; }
  bool hasApi(std::uint8_t command) const;
  // The number of profiles; 1 without system information.
  int profileCount() const { return profileCount_; }
  // The firmware version to pass as the legacy record version to the analog
  // key operations: only for a device that lists API 20 but not 28.
  std::optional<std::uint16_t> analogKeyInfoVer() const { return analogKeyInfoVer_; }
  int modelCode() const { return modelCode_; }

  // ---- Live values the pages follow ----
  // The selected profile; a profile switched on the device itself arrives
  // through its status broadcasts.
  StateData<int> profile{0};
  // The device's CPU load in percent, the function layer it is on and the
  // keys held down on it, from its status broadcasts; listeners hear only
  // changes.
  StateData<int> cpuUsage{0};
  StateData<int> fnLayer{0};
  StateData<KeyStatus> keyStatus{KeyStatus{}};
  // The device card's connection information, then enriched with the
  // firmware server's facts.
  StateData<DeviceConnectionInfo> connectionInfo;
  // The frame is narrower than 1000 pixels.
  StateData<bool> isNarrow{false};

  // ---- Shared by the pages ----
  // Written by the pages that load the key or LED table.
  std::optional<int> fnLayerCount() const { return fnLayerCount_; }
  void setFnLayerCount(int count) { fnLayerCount_ = count; }
  // Quarter turns (0 to 3) of every drawn keyboard of the frame.
  int keyboardRotation() const { return keyboardRotation_; }
  void rotateKeyboards() { keyboardRotation_ = (keyboardRotation_ + 1) & 3; }
  ImageStores& imageStores() { return imageStores_; }
  // The device's texts as the key page's text editors last read them: none
  // until the first read, and again after clearCachedTexts(), which the texts
  // page calls as it opens since it may change them.
  const std::optional<QStringList>& cachedTexts() const { return cachedTexts_; }
  void setCachedTexts(QStringList texts) { cachedTexts_ = std::move(texts); }
  void clearCachedTexts() { cachedTexts_.reset(); }
  // How many password slots the device has, as the key page's password
  // editors last read it; the passwords themselves are never kept. None
  // until the first read, and again after clearCachedPasswordSlots(), which
  // the passwords page calls as it opens.
  std::optional<int> cachedPasswordSlots() const { return cachedPasswordSlots_; }
  void setCachedPasswordSlots(int count) { cachedPasswordSlots_ = count; }
  void clearCachedPasswordSlots() { cachedPasswordSlots_.reset(); }

  // ---- The program around the device ----
  // Developer mode, which shows more rows and pages.
  bool devMode() const;
  // The firmware server's lookup; nullptr when none is installed.
  FirmwareSite* firmwareSite() const;
  // The address of a firmware channel's folder on the server.
  QString firmwareChannelBase(FirmwareChannel channel) const;

  // ---- Operations ----
  // A page wrote to the device: the device now has unsaved changes.
  void configChanged();
  // Whether the device has changes its Save has not stored yet (they outlive
  // the frame: the device's work keeps them).
  bool hasUnsavedChanges() const;
  // The live status of the device, without device traffic.
  DeviceStatus getDeviceStatus() const;
  // Makes the device switch to function layer `layer` and answers once it
  // has: "Can't get current device" while the layer count is unknown,
  // "Invalid layer" outside 0 .. count - 1, or the device's failure.
  zuvi::runtime::Task<zuvi::Result<void, QString>> setDeviceFnLayer(int layer);

  using ProfileSwitch = DeviceWork::ProfileSwitch;
  // Selects profile `index` on the device (DeviceWork::switchProfile): the
  // profile value follows only once the device has accepted it. Unchanged
  // for a device without profiles to pick.
  zuvi::runtime::Task<ProfileSwitch> switchProfile(int index);
  // Writes the name into the device's name record; true once the device
  // stored it (the name shown follows), false when it did not.
  zuvi::runtime::Task<bool> rename(QString name);
  // Writes the USB ids into the system information; true once the device
  // accepted them. They take effect after a save and a reconnection.
  zuvi::runtime::Task<bool> writeUsbIds(quint16 vid, quint16 pid);

 private:
  UiFlow runOpenSequence();
  // Tells the device's session the name read or written.
  void nameTheSession() const;
  UiFlow runConnectionInfo();
  // Follows the device's status broadcasts from now on.
  void followStatus();
  void applyStatus(const LiveStatus& status);
  // Tells the pages the profile the track knows, also when it is the same
  // again after a change the track counted (their reads may have met
  // another profile, or their stamps went stale).
  void tellProfile();
  void followSwitches();
  UiFlow runSetFnLayer(int layer, zuvi::runtime::Promise<zuvi::Result<void, QString>> done);
  UiFlow runRename(QString name, zuvi::runtime::Promise<bool> done);
  UiFlow runWriteUsbIds(quint16 vid, quint16 pid, zuvi::runtime::Promise<bool> done);

  ZuviDevice device_;
  int modelCode_;
  bool closed_ = false;
  // The track's profile changes the profile shown so far was told of.
  quint64 profileChangesTold_ = 0;
  std::optional<DeviceInfo> deviceInfo_;
  std::optional<SystemInfo> systemInfo_;
  std::optional<QString> deviceName_;
  std::uint64_t deviceNameLength_ = 0;
  std::optional<quint16> usbVendorId_;
  std::optional<quint16> usbProductId_;
  std::vector<std::uint8_t> apiList_;
  int profileCount_ = 1;
  std::optional<std::uint16_t> analogKeyInfoVer_;
  std::optional<int> fnLayerCount_;
  int keyboardRotation_ = 0;
  std::optional<QStringList> cachedTexts_;
  std::optional<int> cachedPasswordSlots_;
  std::shared_ptr<DeviceWork> work_;
  // The switches the device made or refused that the pages were told of.
  quint64 switchesTold_ = 0;
  StateData<ProfileSwitchState>::Listener switchListener_;
  ImageStores imageStores_;
  // Read on the UI thread only: the context while it is open, nullptr after.
  std::shared_ptr<DeviceConfiguration*> self_ = std::make_shared<DeviceConfiguration*>(this);
};
