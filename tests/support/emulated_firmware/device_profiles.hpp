#pragma once
// Factory configurations of a few emulated products, kept as the firmware
// keeps them: the byte layouts of its records, written field by field from
// the device's side (independently of the library's records).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/emulated_hid/emulated_hid_backend.hpp"

namespace zuvi::testing {

// The firmware's command ids.
namespace fw_cmd {
inline constexpr std::uint8_t kDeviceInfo = 0x00;
inline constexpr std::uint8_t kDeviceName = 0x01;
inline constexpr std::uint8_t kSystemInfo = 0x02;
inline constexpr std::uint8_t kOptions = 0x03;
inline constexpr std::uint8_t kRf = 0x04;
inline constexpr std::uint8_t kLock = 0x05;
inline constexpr std::uint8_t kUnlock = 0x06;
inline constexpr std::uint8_t kSave = 0x0D;
inline constexpr std::uint8_t kSystem = 0x0E;
inline constexpr std::uint8_t kKeys = 0x10;
inline constexpr std::uint8_t kLeds = 0x11;
inline constexpr std::uint8_t kColorTables = 0x12;
inline constexpr std::uint8_t kTouch = 0x13;
inline constexpr std::uint8_t kAnalogV1 = 0x14;
inline constexpr std::uint8_t kHall = 0x15;
inline constexpr std::uint8_t kPasswords = 0x16;
inline constexpr std::uint8_t kTexts = 0x17;
inline constexpr std::uint8_t kScriptNames = 0x19;
inline constexpr std::uint8_t kScripts = 0x1A;
inline constexpr std::uint8_t kAnalogV2 = 0x1C;
inline constexpr std::uint8_t kAdvancedKeys = 0x1D;
inline constexpr std::uint8_t kKeyStatus = 0x1E;
inline constexpr std::uint8_t kLcdBootup = 0x21;
inline constexpr std::uint8_t kLcdMain = 0x22;
inline constexpr std::uint8_t kLcdSleep = 0x23;
inline constexpr std::uint8_t kScreenBuffer = 0x25;
inline constexpr std::uint8_t kImageStore = 0x20;
inline constexpr std::uint8_t kLedEffect = 0x26;
inline constexpr std::uint8_t kLedStatus = 0x27;
inline constexpr std::uint8_t kGamepad = 0x28;
inline constexpr std::uint8_t kAmbient = 0x2A;
}  // namespace fw_cmd

// Appends little-endian fields to a record under construction.
class Layout {
 public:
  Layout& u8(std::uint8_t value);
  Layout& u16(std::uint16_t value);
  Layout& u32(std::uint32_t value);
  Layout& raw(const Bytes& bytes);
  Layout& zeros(std::size_t count);
  Layout& fill(std::size_t count, std::uint8_t value);
  Bytes done() const { return bytes_; }

 private:
  Bytes bytes_;
};

// The records of one command, addressed by the report index.
struct RecordTable {
  std::vector<Bytes> records;  // each has the length the firmware stores
  bool writable = true;
  bool persistent = true;  // part of the configuration that save_all stores
  // Text records: each has an encoding (2 GB18030, 3 UTF-16LE, 4 UTF-8),
  // answered as the reply status (0 for UTF-8). A write may be shorter than
  // the text area, which is zero-filled.
  std::vector<std::uint8_t> encodings;  // empty for byte records
  // Whether a text write brings its encoding in the request status; if not,
  // the text keeps its encoding (the device name is always UTF-16LE).
  bool encoding_in_request = true;
  bool texts() const { return !encodings.empty(); }
};

struct DeviceProfile {
  std::string serial;
  std::string product_name;
  std::uint16_t product_id = 0;
  bool hispeed = false;  // offers the 1024-byte report 0x22
  std::uint16_t model_code = 0;
  std::uint16_t firmware_version = 0;
  std::uint8_t fn_layers = 0;
  std::uint8_t key_count = 0;
  std::uint8_t battery = 100;
  std::vector<std::uint8_t> api_list;  // the commands the firmware answers
  std::string password;                // the stored lock password; set: the device starts locked
  Bytes system_info;                   // 42 bytes; byte 5 holds the profile count and selection
  // The records of profile 0 and those every profile shares.
  std::map<std::uint8_t, RecordTable> tables;
  // The tables each profile keeps its own (the key bindings): entry p - 1
  // holds profile p's. A command found here belongs to the profiles; a
  // profile without an entry starts as a copy of profile 0.
  std::vector<std::map<std::uint8_t, RecordTable>> other_profiles;
  // Makes `cmd` a table each profile keeps its own, every profile starting
  // from profile 0's records.
  void keep_per_profile(std::uint8_t cmd) {
    for (auto& own : other_profiles) own[cmd] = tables.at(cmd);
  }
  // The image store's slots (0 built-in pictures, 1 the user's) as the
  // device's storage holds them, served by the product's AddressableStores.
  std::map<std::uint8_t, Bytes> image_stores;
  // The script slots (0x1A) as the device's storage holds them, served by
  // the same AddressableStores.
  std::map<std::uint8_t, Bytes> script_slots;
};

// The products keep their key bindings per profile: profile p moves every
// key's usage p places along (the layer key stays).

// A 4-key analog keypad on the 64-byte report only. Its firmware (version
// 100) keeps version-1 analog records whose levels count 50 µm steps.
DeviceProfile small_keypad();
// A 68-key analog keyboard with version-2 analog records, per-key LEDs,
// ambient strips, colour tables, 16 advanced-key slots per profile, a
// gamepad mode and RF. Its
// keys lie as on a 65% board (wide modifiers, a navigation column on the
// right, arrows in the corner) and are numbered row by row, each bound to
// the key its place stands for. It keeps eight script slots of
// kKeyboardScriptSlot bytes, one per script name: slot 0 ("burst") taps A
// five times in a loop, slot 1 ("paste") points a register at its one data
// block, the others are empty.
DeviceProfile analog_keyboard();
inline constexpr std::size_t kKeyboardScriptSlot = 4096;
// Its lighting: an LED under every key and, on the back, eight LEDs that the
// device lists after the first 30 key LEDs (so key LED k, k >= 30, has index
// k + 8), each profile with its own LED behaviours; colour tables of 16
// colours whose count bytes say 16, 8, 6 and 3; two ambient strips (24 LEDs
// all lit in rainbow mode; 10 LEDs in indicator mode, Scroll Lock, on LEDs
// 3 to 7).
inline constexpr std::size_t kKeyboardKeyLeds = 68;
inline constexpr std::size_t kKeyboardBackLeds = 8;
inline constexpr std::size_t kKeyboardBackLedsFirstIndex = 30;
// The keyboard's Fn key, its layer key (bottom row, right of the space bar).
inline constexpr std::uint8_t kKeyboardFnKey = 63;
// A 9-key pad with an LCD screen and three touch keys. Its firmware (version
// 130) keeps version-1 analog records with level-byte coded levels. Its
// image store (0x20) holds one built-in picture (16 x 16, raw pixels) in
// slot 0 and an empty user store of kUserStoreSize bytes in slot 1. Its
// 240 x 135 screen has three layers of elements (boot-up 4, main 8, sleep
// 3 slots), each a backdrop filled in the layer's colour, the layer's
// caption and, on the boot-up and main layers, the built-in picture, then
// empty slots; the device draws the layer it shows into its screen buffer
// (0x25). Its clock has run for an hour when it is plugged in.
DeviceProfile lcd_device();
inline constexpr std::size_t kUserStoreSize = 128 * 1024;
inline constexpr std::uint16_t kLcdWidth = 240;
inline constexpr std::uint16_t kLcdHeight = 135;
inline constexpr std::uint32_t kLcdClockSeconds = 3600;

// The small keypad with a stored lock password ("zuvi1234"): it starts
// locked.
DeviceProfile locked_keypad();

// The screen pad that also lists colour tables and script slots (0x1A); a
// test serves the script slots by an AddressableStores of its own made on
// the product's firmware, which takes over the image store too.
DeviceProfile lcd_device_with_stores();

// The USB device of a profile: its protocol interface and identity.
std::shared_ptr<EmulatedDevice> make_product_device(const DeviceProfile& profile);

// A 2.4 GHz receiver that pairs with the analog keyboard: its model code
// differs from the keyboard's in bit 12 alone. It answers only device
// information, its RF record, save and the system commands.
DeviceProfile rf_receiver();
// A receiver of another product family (model code 0x2868): the keyboard
// cannot pair with it.
DeviceProfile foreign_receiver();

}  // namespace zuvi::testing
