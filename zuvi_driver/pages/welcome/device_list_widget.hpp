#pragma once
// The device area of the start screen: one card per connected device, in the
// order the devices appeared, wrapping into rows; "No devices" while there is
// none. It follows DeviceList::devices: a card is kept (with what it loaded)
// while its device stays in the list, whatever else comes and goes. Devices
// that are plugged in but cannot be opened are named above the cards.
#include <QWidget>
#include <map>

#include "pages/welcome/device_card.hpp"
#include "services/device_list/device_access.hpp"
#include "services/device_list/device_list.hpp"

class FlowLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

class DeviceListWidget : public QWidget {
 public:
  explicit DeviceListWidget(CardRequests requests, QWidget* parent = nullptr);
  ~DeviceListWidget() override;

  // The card of a device, nullptr when it has none.
  DeviceCard* card(zuvi::u128 uuid) const;
  std::vector<DeviceCard*> cards() const;

  // The connection listener every card registers while its device's frame is
  // open: when that device goes away, every page and dialog above the start
  // screen closes.
  static void deviceDisconPop(const DeviceList::ZuviDevice& device, bool connected);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void scheduleRebuild();
  void rebuild();

  const CardRequests requests_;
  const DeviceList::ConnectionListenerHandle disconnectPop_;
  StateData<std::vector<DeviceList::ZuviDevice>>::Listener devicesListener_;
  StateData<std::vector<BlockedInterface>>::Listener blockedListener_;
  bool rebuildPending_ = false;

  QWidget* noticeBox_;
  QLabel* noAccess_;
  QLabel* noDevices_;
  QScrollArea* scroll_;
  FlowLayout* flow_;
  std::map<zuvi::u128, DeviceCard*> cards_;
};
