#pragma once
// The battery indicator of a device card. One poll per device reads the
// device information once a second and shows its battery level; every
// indicator of that device shows the same reading.
//
// A failed read shows the failure and the poll goes on; the poll stops when
// the last indicator of its device is gone, the device leaves the device
// list or reports level 0 (it has no battery to tell of: it shows nothing
// and is not asked again until a new indicator of it is made).
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>

#include "services/state/state_data.hpp"
#include "widgets/common/icons.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/u128.hpp"

class QTimer;

// What the indicator shows for one reading.
struct BatteryReading {
  std::optional<int> level;  // the device's battery level; nothing before the first read
  bool failed = false;       // the last read failed

  bool operator==(const BatteryReading&) const = default;
};

struct BatteryView {
  enum class Kind { nothing, level, disconnected, failed };
  Kind kind = Kind::nothing;
  AppIcon icon = AppIcon::batteryFull;  // for a level and a failure
  int percent = 0;                      // for a level
};

class BatteryLevel {
 public:
  using ZuviDevice = zuvi::api::zuvi_device::ZuviDevice;

  // The indicator of `device`; starts its poll when none runs.
  static QWidget* batteryWidget(const ZuviDevice& device, QWidget* parent = nullptr);
  // The room of an indicator, empty: where a device's level is not known.
  static QWidget* emptyRow(QWidget* parent = nullptr);

  // What a reading shows: level 255 the disconnected text; 1 to 100 an icon
  // by level (below 11 the alert, below 26 one bar, below 51 two, below 81
  // three, else full) and "Battery L%"; any other level nothing.
  static BatteryView view(const BatteryReading& reading);

  // Whether a poll reads the device's level.
  static bool polling(zuvi::u128 uuid);

  // The device of the configuration page that is open above the start screen,
  // if any: while another device's page is open, this device's poll skips
  // its reads. Set by the configuration frame.
  static inline std::function<std::optional<ZuviDevice>()> openPageDevice = [] { return std::nullopt; };

 private:
  struct Poll;
  static std::map<zuvi::u128, Poll*>& deviceBattery();
};
