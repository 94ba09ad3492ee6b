#pragma once
// One connected device on the start screen: what the program knows of it
// (kind, product name, battery, model, firmware version, USB speed and, in
// developer mode, its ids and model code), whether it has unsaved edits, and
// what can be done with it: Connect, Unlock a locked device, Upgrade
// Firmware, or the old configurator for a device the program cannot serve.
// The unsaved mark has its room on every card, shown or not: it moves
// nothing when it comes. It follows the device list's mark while the card
// lives, since saves and writes outlive the frame (a save answered after
// Back, a write answered after the frame closed).
//
// Connect waits for the writes still on their way to the device (a frame
// left a moment ago): meanwhile the card shows the busy sign and what it
// waits for, which follows the device's work, and further clicks open
// nothing more.
//
// Loading: the card asks the device list for the connection information and
// the device for its option record, then the firmware server's facts. Every
// answer is applied only while the card exists and its load is the latest
// (a load generation counter); a failed load is tried again 2 s later, at
// most 3 times. A failed lookup of the server's facts is tried again,
// quietly, at the growing pauses of the device list's lookups. The card never sends anything that changes the device's
// state while it builds itself; only the user's actions do.
#include <QFrame>
#include <chrono>
#include <functional>
#include <optional>
#include <set>

#include "pages/welcome/device_card_model.hpp"
#include "services/device_list/device_list.hpp"
#include "services/firmware/device_connection_info.hpp"
#include "services/ui_thread/ui_thread.hpp"

class QLabel;
class QVBoxLayout;
class QToolButton;

// What a card asks of the screens above it; the start screen passes these
// on (WelcomePage's signals).
struct CardRequests {
  using ZuviDevice = zuvi::api::zuvi_device::ZuviDevice;
  // Open the device's configuration frame; `closed` runs once it is closed.
  std::function<void(ZuviDevice device, int modelCode, std::function<void()> closed)> openConfiguration;
  // Restart the device into its bootloader and open the firmware upgrade on
  // the nightly or the stable channel; `closed` runs once it is closed.
  std::function<void(ZuviDevice device, bool nightly, std::function<void()> closed)> upgradeFirmware;
};

class DeviceCard : public QFrame {
  Q_OBJECT

 public:
  using ZuviDevice = zuvi::api::zuvi_device::ZuviDevice;
  using OptionalBytes = zuvi::api::zuvi_device::structures::OptionalBytes;

  static constexpr int kWidth = 220;
  static constexpr int kMaxRetries = 3;
  // The pause before a failed load is tried again.
  static inline std::chrono::milliseconds retryDelay{2000};

  // `onDisconnect` is registered for the device while its frame is open.
  DeviceCard(ZuviDevice device, DeviceList::ConnectionListenerHandle onDisconnect, CardRequests requests,
             QWidget* parent = nullptr);
  ~DeviceCard() override;

  const ZuviDevice& device() const { return device_; }
  bool isLoading() const { return isLoading_; }
  const std::optional<DeviceConnectionInfo>& connectionInfo() const { return connectionInfo_; }
  const std::optional<OptionalBytes>& optionalBytes() const { return optionalBytes_; }
  int retryCount() const { return retryCount_; }
  int loadGeneration() const { return loadGeneration_; }

  // The height its content takes at the card's width; while it loads or
  // waits to connect, the height it takes once loaded, so that it does not
  // grow under the pointer.
  int contentHeight() const;

 signals:
  // The card's content was laid out anew (it may take another height).
  void contentChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Builds the card's content anew from what it knows.
  void refresh();
  UiFlow loadDeviceInfo();
  UiFlow loadRemoteFirmwareInfo(int generation, zuvi::u128 uuid, DeviceConnectionInfo info);
  void loadFailed(const QString& why, int generation);
  UiFlow readUsbIdentity();
  UiFlow connectDevice();
  // Connect is over: the card takes further clicks again.
  void connectEnded();
  void openConfiguration();
  void unlockDevice();
  void reloadAfterUnlock();
  UiFlow upgradeFirmware();
  void runMainAction();

  // The busy form: the name, the busy sign and `text`; its parts are named
  // after `name`.
  QWidget* buildBusy(const QString& text, const QString& name);
  QWidget* buildLoaded();
  QWidget* buildUnsavedMark();
  // Show the shown content's unsaved mark and what Connect waits for as
  // they are now; only what changed is drawn again.
  void showUnsavedMark();
  void showWaitedFor();
  // The height of the loaded content as far as the card knows it now (the
  // same rows as once every answer is in).
  int measureLoaded();
  QWidget* buildHeader();
  QWidget* buildButtons();
  bool showsFirmwareIcon() const;
  void placeFirmwareIcon();

  const ZuviDevice device_;
  const DeviceList::ConnectionListenerHandle onDisconnect_;
  const CardRequests requests_;

  bool isLoading_ = true;
  std::optional<DeviceConnectionInfo> connectionInfo_;
  std::optional<OptionalBytes> optionalBytes_;
  std::optional<device_card::UsbIdentity> usb_;
  int loadGeneration_ = 0;
  int retryCount_ = 0;
  bool connecting_ = false;        // a Connect is under way
  bool waitingToConnect_ = false;  // and shows that it waits
  StateData<quint64>::Listener waitListener_;
  StateData<std::set<zuvi::u128>>::Listener unsavedListener_;
  int loadedHeight_ = 0;           // measureLoaded while the busy form shows

  QVBoxLayout* layout_;
  QWidget* content_ = nullptr;
  // The parts of the content that follow the device without a rebuild;
  // nullptr where the content has none.
  QWidget* unsavedMark_ = nullptr;
  QLabel* waitedFor_ = nullptr;
  QToolButton* firmwareIcon_ = nullptr;
};
