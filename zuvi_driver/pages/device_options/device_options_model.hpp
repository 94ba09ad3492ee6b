#pragma once
// What the device options page decides without a window: which option rows a
// record offers, the choices of its lists, the bit masks of the feature
// lists, the PC screen area from the desktop's bounds, and the texts and
// marks of the firmware header.
//
// An option is a value with a companion the device fills in: a select range
// R (choices 0 to R), a range R (a number up to R) or a mask of the bits the
// user may set. A field the record is too short to hold is absent, and its
// row is not shown.
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "logic/options/device_option_args.hpp"
#include "zuvi/api/utility/screens.hpp"
#include "zuvi/api/zuvi_device/structures/device_info.hpp"
#include "zuvi/api/zuvi_device/structures/optional_bytes.hpp"

namespace device_options {

using OptionalBytes = zuvi::api::zuvi_device::structures::OptionalBytes;
using DeviceInfo = zuvi::api::zuvi_device::structures::DeviceInfo;
// One entry of a choice list: (value, name), as the drop-downs take them.
using Choice = std::pair<int, QString>;

// The rows of the page, in display order.
enum class OptionRow {
  keyboardLanguage,
  pcScreenRect,
  screenTimeout,
  usbSpeed,
  devFeature0,
  devFeature1,
  hidFeature0,
  releaseDelay,
  keyboardLayout,
  multisampling,
};

// Bit 3 of the HID feature mask: the device offers an absolute mouse, which
// needs the PC screen area.
inline constexpr std::uint8_t kAbsoluteMouseBit = 0x08;

// Whether `record` offers the row. Single-choice lists of language and USB
// speed show even with a select range of 0 (one choice); the others need a
// companion that is not 0.
bool rowShown(OptionRow row, const OptionalBytes& record);
// The rows `record` offers, in display order.
std::vector<OptionRow> shownRows(const OptionalBytes& record);

// Choices 0 to `selectRange` named from `names` ("Unknown N" in decimal
// where the table has no entry).
std::vector<Choice> singleChoices(const DeviceOptionArgs::Names& names, int selectRange);
// The bit values 1 << i (i = 0 to 7, ascending) whose bit is set in `mask`,
// named from `names` ("Unknown N", N in lower-case hex, where it has none).
std::vector<Choice> maskChoices(const DeviceOptionArgs::Names& names, std::uint8_t mask);
// The offered bit values that are set in `value`.
std::vector<int> chosenBits(std::uint8_t value, std::uint8_t mask);
// The bitwise OR of the chosen bit values; 0 when none is chosen.
std::uint8_t orOfChoices(const std::vector<int>& chosen);

// Stores the desktop's bounds [left, right, top, bottom] (left and top at
// most 0) as the PC screen area: how far it reaches left of and above the
// origin, and right of and below it. Values beyond 16 bits are clamped.
void fillScreenArea(const OptionalBytes& record, const zuvi::api::utility::ScreensRect& bounds);

// What the firmware server offers for the device; versions arrive once
// both channel lookups have ended.
struct FirmwareVersions {
  bool lookupUnderWay = true;
  std::optional<std::uint16_t> stable;
  std::optional<std::uint16_t> nightly;
};

// `loadingText` while the lookup is under way, "N/A" without a version,
// else major.minor.patch.
QString firmwareVersionText(const FirmwareVersions& versions, const std::optional<std::uint16_t>& version,
                            const QString& loadingText);
// Whether the channel's `version` is newer than the device's firmware
// (`ver` of its information, 0 when unknown); never while the lookup runs.
bool hasNewFirmware(const FirmwareVersions& versions, const std::optional<std::uint16_t>& version,
                    const std::optional<DeviceInfo>& deviceInfo);

// The model code the firmware is looked up by: the device information's,
// else the one the device card knew (`cardModelCode`, 0 when it knew none).
int lookupModelCode(const std::optional<DeviceInfo>& deviceInfo, int cardModelCode);
// The product id the firmware is looked up by: the system information's,
// else the USB connection's, else 0.
int lookupProductId(std::optional<std::uint16_t> systemInfoPid, std::optional<std::uint16_t> usbPid);

}  // namespace device_options
