#pragma once
// The editor of a password argument: a drop-down of the device's password
// slots, by number ("1", "2", ...). The passwords themselves are never shown
// nor kept: only the number of slots, which the open device's context
// remembers so that the next editor shows at once.
#include <QString>
#include <QWidget>
#include <functional>

#include "services/ui_thread/ui_thread.hpp"

class DeviceConfiguration;
class DeviceReadArea;
class DropDownSingleSelection;

class PasswordOptions : public QWidget {
 public:
  // `value`: the slot index now stored; `onChanged` hears the chosen slot's
  // index. Reads the slots from the device unless `config` knows their
  // number.
  PasswordOptions(const QString& label, int value, DeviceConfiguration& config, std::function<void(int)> onChanged,
                  QWidget* parent = nullptr);

  // The drop-down, with the slots once they are known; the area tells what
  // shows.
  DropDownSingleSelection* dropdown() const { return dropdown_; }
  const DeviceReadArea* area() const { return area_; }

 private:
  UiFlow readSlots();
  void showSlots(int count);

  int value_;
  DeviceConfiguration& config_;
  DropDownSingleSelection* dropdown_;
  DeviceReadArea* area_;
};
