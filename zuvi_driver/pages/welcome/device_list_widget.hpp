#pragma once
// The device area of the start screen: one card per connected device,
// wrapping into rows; while there is none, what to plug in. It follows
// DeviceList::devices: a card is kept (with what it loaded) while its device
// stays in the list, whatever else comes and goes. Devices that are plugged
// in but cannot be opened are named above the cards.
//
// The cards stand in the order their devices appeared in the list, all as
// high as the tallest card's content.
#include <QWidget>
#include <map>

#include "pages/welcome/device_card.hpp"
#include "services/device_list/device_access.hpp"
#include "services/device_list/device_list.hpp"

class FlowLayout;
class QLabel;
class QScrollArea;

class DeviceListWidget : public QWidget {
 public:
  explicit DeviceListWidget(CardRequests requests, QWidget* parent = nullptr);
  ~DeviceListWidget() override;

  // The card of a device, nullptr when it has none.
  DeviceCard* card(zuvi::u128 uuid) const;
  // The cards as they stand, row by row.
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
  // Lays the cards out in the order of `devices`.
  void placeCards(const std::vector<DeviceList::ZuviDevice>& devices);
  // Makes every card as high as the tallest one's content.
  void evenHeights();

  const CardRequests requests_;
  const DeviceList::ConnectionListenerHandle disconnectPop_;
  StateData<std::vector<DeviceList::ZuviDevice>>::Listener devicesListener_;
  StateData<std::vector<BlockedInterface>>::Listener blockedListener_;
  bool rebuildPending_ = false;

  QWidget* noticeBox_;
  QLabel* noAccess_;
  QWidget* emptyState_;
  QLabel* noDevices_;
  QLabel* noDevicesHint_;
  QScrollArea* scroll_;
  FlowLayout* flow_;
  std::map<zuvi::u128, DeviceCard*> cards_;
};
