/*
 * Stateless functions that turn the option record and the firmware lookup results into what the
 * page shows. rowShown decides on one row and shownRows runs it over the enum; for a shown row,
 * singleChoices or maskChoices turn the companion into list entries. chosenBits and orOfChoices
 * are a pair: the first splits a stored byte into list selections, the second joins the selections
 * back into a byte. fillScreenArea is the one function here that writes to the record.
 */
#include "pages/device_options/device_options_model.hpp"

#include <algorithm>

#include "services/firmware/firmware_version.hpp"

namespace device_options {

namespace {

// A value and a companion that is present and not 0.
bool offered(const std::optional<std::uint8_t>& value, const std::optional<std::uint8_t>& companion) {
  // Both optionals are tested before the companion is read, so an absent one gives false.
  return value && companion && *companion != 0;
}

// The argument is 64 bits wide so that the limit is applied before the narrowing: 70000 becomes
// 65535 and -5 becomes 0, where a bare cast would turn 70000 into 4464.
std::uint16_t clampU16(std::int64_t value) { return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, 0xFFFF)); }

}  // namespace

bool rowShown(OptionRow row, const OptionalBytes& r) {
  switch (row) {
    case OptionRow::keyboardLanguage:
      return r.keyboard_language() && r.keyboard_language_select_range();
    case OptionRow::pcScreenRect:
      // An absent mask counts as 0 and hides the row. A mask of 0x09 has bit 3 set (0x09 & 0x08 =
      // 0x08) and shows it.
      return (r.hid_feature_selection_0_selectable().value_or(0) & kAbsoluteMouseBit) != 0;
    case OptionRow::screenTimeout: return offered(r.lcd_timeout(), r.lcd_timeout_range());
    case OptionRow::usbSpeed: return r.usb_speed() && r.usb_speed_select_range();
    case OptionRow::devFeature0:
      return offered(r.dev_feature_selection_0(), r.dev_feature_selection_0_selectable());
    case OptionRow::devFeature1:
      return offered(r.dev_feature_selection_1(), r.dev_feature_selection_1_selectable());
    case OptionRow::hidFeature0:
      return offered(r.hid_feature_selection_0(), r.hid_feature_selection_0_selectable());
    case OptionRow::releaseDelay: return offered(r.key_release_delay(), r.key_release_delay_range());
    case OptionRow::keyboardLayout: return offered(r.keyboard_layout(), r.keyboard_layout_select_range());
    case OptionRow::multisampling: return offered(r.hk_multisampling(), r.hk_multisampling_select_range());
  }
  return false;
}

std::vector<OptionRow> shownRows(const OptionalBytes& record) {
  std::vector<OptionRow> rows;
  // Relies on the enumerators running from 0 without gaps and on multisampling being the last; a
  // row added after it is left out until this bound is moved.
  for (int i = 0; i <= static_cast<int>(OptionRow::multisampling); ++i) {
    const auto row = static_cast<OptionRow>(i);
    if (rowShown(row, record)) rows.push_back(row);
  }
  return rows;
}

std::vector<Choice> singleChoices(const DeviceOptionArgs::Names& names, int selectRange) {
  std::vector<Choice> choices;
  // The upper bound is included: a range of 2 gives the choices 0, 1 and 2.
  for (int number = 0; number <= selectRange; ++number)
    choices.emplace_back(number, DeviceOptionArgs::choiceName(names, number));
  return choices;
}

std::vector<Choice> maskChoices(const DeviceOptionArgs::Names& names, std::uint8_t mask) {
  std::vector<Choice> choices;
  for (int bit = 0; bit < 8; ++bit) {
    const int value = 1 << bit;
    // A mask of 0x05 gives the entries 1 and 4; the entry's number is the bit's value, not its
    // position.
    if (mask & value) choices.emplace_back(value, DeviceOptionArgs::featureName(names, value));
  }
  return choices;
}

std::vector<int> chosenBits(std::uint8_t value, std::uint8_t mask) {
  std::vector<int> chosen;
  for (int bit = 0; bit < 8; ++bit) {
    const int bitValue = 1 << bit;
    // Bits the device does not offer are dropped: value 0x07 with mask 0x05 gives 1 and 4, and
    // orOfChoices makes 0x05 of them.
    if (mask & value & bitValue) chosen.push_back(bitValue);
  }
  return chosen;
}

std::uint8_t orOfChoices(const std::vector<int>& chosen) {
  int value = 0;
  for (int bitValue : chosen) value |= bitValue;
  return static_cast<std::uint8_t>(value);
}

void fillScreenArea(const OptionalBytes& record, const zuvi::api::utility::ScreensRect& bounds) {
  const auto [left, right, top, bottom] = bounds;
  // Widened before the sign is turned, since the lowest 32-bit number has no positive counterpart
  // in 32 bits. A left edge of -1920 is stored as 1920; a positive one turns negative and is
  // clamped to 0.
  record.display_width_negative(clampU16(-std::int64_t{left}));
  record.display_width(clampU16(right));
  record.display_height_negative(clampU16(-std::int64_t{top}));
  record.display_height(clampU16(bottom));
}

QString firmwareVersionText(const FirmwareVersions& versions, const std::optional<std::uint16_t>& version,
                            const QString& loadingText) {
  // Tested before the version, so that a missing version reads "N/A" only once the lookup has
  // ended.
  if (versions.lookupUnderWay) return loadingText;
  if (!version) return QStringLiteral("N/A");
  return firmware_version::toStrVersion(*version);
}

bool hasNewFirmware(const FirmwareVersions& versions, const std::optional<std::uint16_t>& version,
                    const std::optional<DeviceInfo>& deviceInfo) {
  if (versions.lookupUnderWay || !version) return false;
  // With the device's version unknown, a listed version above 0 counts as new; an equal version
  // does not.
  const std::uint16_t current = deviceInfo ? deviceInfo->ver().value_or(0) : 0;
  return current < *version;
}

int lookupModelCode(const std::optional<DeviceInfo>& deviceInfo, int cardModelCode) {
  // Presence decides, not the number: a model code of 0 in the device information is still
  // returned ahead of the card's.
  if (deviceInfo)
    if (const auto code = deviceInfo->model_code()) return *code;
  return cardModelCode;
}

int lookupProductId(std::optional<std::uint16_t> systemInfoPid, std::optional<std::uint16_t> usbPid) {
  if (systemInfoPid) return *systemInfoPid;
  return usbPid.value_or(0);
}

}  // namespace device_options
