// Record lists: every record of one kind, read index by index.
#include "api/zuvi_device/operations/record_exchange.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace zuvi::api::zuvi_device::device {

using namespace operations;

// Texts need `read_all_texts`: the replies hold `StringContent`, while `read_all` extracts
// `RwBytes` and would throw on them. It also restores the UTF-8 encoding byte of each text.
runtime::Task<std::vector<StringContent>> ZuviDevice::get_passwords() const {
  return read_all_texts(uuid, cmd::kPassword);
}

runtime::Task<std::vector<StringContent>> ZuviDevice::get_strings() const {
  return read_all_texts(uuid, cmd::kString);
}

runtime::Task<std::vector<StringContent>> ZuviDevice::get_script_names() const {
  return read_all_texts(uuid, cmd::kScriptName);
}

// LED, colour table and ambient LED records are plain bytes, so `read_all` can wrap each reply in
// its record type.
runtime::Task<std::vector<LEDInfo>> ZuviDevice::get_led_infos() const {
  return read_all<LEDInfo>(uuid, cmd::kLedInfo);
}

runtime::Task<std::vector<ColorTable>> ZuviDevice::get_color_tables() const {
  return read_all<ColorTable>(uuid, cmd::kColorTable);
}

runtime::Task<std::vector<AmbientLED>> ZuviDevice::get_ambient_leds() const {
  return read_all<AmbientLED>(uuid, cmd::kAmbientLed);
}

}  // namespace zuvi::api::zuvi_device::device
