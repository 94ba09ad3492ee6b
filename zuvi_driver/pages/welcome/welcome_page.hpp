#pragma once
// The start screen: the app bar with the global actions, the device area
// with one card per device (which follows DeviceList::devices) and, below
// it, the help link and the version block. Coming back from the settings
// screen builds the device area afresh (its cards load their information
// again: the settings may have changed what they show).
//
// What a card cannot do by itself it asks of the screens above the start
// screen through this page's signals.
#include <QWidget>
#include <functional>

#include "zuvi/api/zuvi_device/device.hpp"

class DeviceListWidget;
class QBoxLayout;
class ThemedButton;
class QVBoxLayout;
class VersionText;

class WelcomePage : public QWidget {
  Q_OBJECT

 public:
  explicit WelcomePage(QWidget* parent = nullptr);

  QWidget* deviceArea() const;
  DeviceListWidget* deviceList() const { return deviceArea_; }

 signals:
  // A card's Connect: open `device`'s configuration frame above the start
  // screen (it is the device of the model `modelCode`, 0 when unknown) and
  // call `closed` once that frame has been popped.
  void openRequested(zuvi::api::zuvi_device::ZuviDevice device, int modelCode, std::function<void()> closed);
  // A card's Upgrade Firmware (or its firmware icon): send the device into
  // its bootloader, open the firmware upgrade on the nightly channel when
  // `nightly` (else the stable one) and call `closed` once it has been popped.
  // The device is sent only by whoever can flash it, so it is never left in
  // its bootloader with nothing to flash it.
  void upgradeRequested(zuvi::api::zuvi_device::ZuviDevice device, bool nightly, std::function<void()> closed);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuildDeviceArea();
  // The help link beside the version block where both fit the width, above
  // it where they do not.
  void arrangeFooter();

  QVBoxLayout* layout_;
  QBoxLayout* footer_;
  ThemedButton* help_;
  VersionText* version_;
  DeviceListWidget* deviceArea_ = nullptr;
};
