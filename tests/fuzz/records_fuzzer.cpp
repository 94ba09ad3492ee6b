// Device records whose content the device decides: stored texts in their
// three encodings, LCD element texts, the image store walk, the analog-key
// record conversions and the records that hand out entries by their length.
//
// Input: [kind][parameter][record bytes as the device sends them].
#include <cstdint>

#include "fuzz_support.hpp"
#include "zuvi/api/zuvi_device/structures/analog_key_info.hpp"
#include "zuvi/api/zuvi_device/structures/color_table.hpp"
#include "zuvi/api/zuvi_device/structures/device_info.hpp"
#include "zuvi/api/zuvi_device/structures/display_assets.hpp"
#include "zuvi/api/zuvi_device/structures/gamepad_touch.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"
#include "zuvi/api/zuvi_device/structures/lcd_draw_data.hpp"
#include "zuvi/api/zuvi_device/structures/led_info.hpp"
#include "zuvi/api/zuvi_device/structures/string_content.hpp"

namespace {

using namespace zuvi::api::zuvi_device::structures;

// Byte 0 is the encoding byte (as the reply status carries it), the rest the
// text area. The text is read, then converted to another encoding in place.
void text_record(const RwBytes& view, std::uint8_t parameter) {
  auto record = StringContent::create(view);
  if (!record) return;
  if (auto text = record->str()) (void)StringContent::get_str_len(parameter % 5, *text);
  (void)record->len();
  record->encoding(static_cast<std::uint8_t>(2 + parameter % 3));
  (void)record->str();
}

void lcd_element(const RwBytes& view) {
  const auto element = LcdDrawData::new_(view);
  if (auto text = element.str()) (void)element.str(*text);
  (void)element.info();
}

void image_store(const RwBytes& view) {
  const auto store = DisplayAssets::new_(view);
  std::size_t walked = 0;
  for (const auto& record : store.datas()) {
    // The records are windows onto the store, back to back from its start.
    zuvi_fuzz::require(record.bytes().offset() == walked && walked + record.len() <= store.len());
    walked += record.len();
    (void)record.data();
    (void)record.packet_len(0);
  }
  zuvi_fuzz::require(store.used_len() >= walked);
}

// The legacy version picks the level coding: below 120 and from 120 on.
void analog_key(const RwBytes& view, std::uint8_t parameter) {
  const auto version = static_cast<std::uint16_t>(parameter * 2);
  if (auto converted = AnalogKeyInfo2::from_v1(AnalogKeyInfo::new_(view), version)) {
    (void)converted->to_v1(version);
  }
  (void)AnalogKeyInfo2::new_(view).to_v1(version);
}

void entry_records(const RwBytes& view, std::uint8_t parameter) {
  const auto key = KeyInfo::new_(view);
  for (const auto& binding : key.key_fn()) (void)binding.key_val();
  (void)key.key_data(parameter % 5);
  for (const auto& led : LEDInfo::new_(view).led_fn()) {
    (void)led.led_color_speed();
    (void)led.color();
  }
  for (const auto& colour : ColorTable::new_(view).data()) (void)colour.b();
  const auto gamepad = GamePadCfg::new_(view);
  (void)gamepad.points();
  (void)gamepad.maps();
  (void)AdvancedKeyBinding::new_(view).key_datas();
  (void)DeviceInfo::new_(view).api_list();
  (void)SystemInfo::new_(view).cfg_range();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zuvi_fuzz::silence_standard_output();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zuvi_fuzz::Input input(data, size);
  const std::uint8_t kind = input.u8();
  const std::uint8_t parameter = input.u8();
  const RwBytes view = RwBytes::new_(input.rest());
  switch (kind % 5) {
    case 0: text_record(view, parameter); break;
    case 1: lcd_element(view); break;
    case 2: image_store(view); break;
    case 3: analog_key(view, parameter); break;
    default: entry_records(view, parameter); break;
  }
  return 0;
}
