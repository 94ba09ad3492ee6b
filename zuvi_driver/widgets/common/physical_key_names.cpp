/*
 * Turns a 32-bit HID usage into a key name, and a native scan code into such a usage. The names
 * are written as sparse pairs of usage id and name, which makeTable() spreads at compile time over
 * a 256-entry array, so that a lookup is one index and no search. What keyboardUsageOfScanCode()
 * returns can go straight into physicalKeyName(), which may still have no name for it.
 */
#include "widgets/common/physical_key_names.hpp"

#include <array>
#include <utility>

#include "zuvi/api/input_recorder.hpp"

namespace {

// The page number 0x07 already shifted into the upper 16 bits, ready to be compared with a masked
// usage or joined to an id.
constexpr std::uint32_t kKeyboardPage = 0x70000;

// Names of the Keyboard/Keypad page by usage id.
constexpr std::pair<std::uint16_t, const char*> kNames[] = {
    {0x04, "Key A"}, {0x05, "Key B"}, {0x06, "Key C"}, {0x07, "Key D"}, {0x08, "Key E"}, {0x09, "Key F"},
    {0x0A, "Key G"}, {0x0B, "Key H"}, {0x0C, "Key I"}, {0x0D, "Key J"}, {0x0E, "Key K"}, {0x0F, "Key L"},
    {0x10, "Key M"}, {0x11, "Key N"}, {0x12, "Key O"}, {0x13, "Key P"}, {0x14, "Key Q"}, {0x15, "Key R"},
    {0x16, "Key S"}, {0x17, "Key T"}, {0x18, "Key U"}, {0x19, "Key V"}, {0x1A, "Key W"}, {0x1B, "Key X"},
    {0x1C, "Key Y"}, {0x1D, "Key Z"},
    {0x1E, "Digit 1"}, {0x1F, "Digit 2"}, {0x20, "Digit 3"}, {0x21, "Digit 4"}, {0x22, "Digit 5"},
    {0x23, "Digit 6"}, {0x24, "Digit 7"}, {0x25, "Digit 8"}, {0x26, "Digit 9"}, {0x27, "Digit 0"},
    {0x28, "Enter"}, {0x29, "Escape"}, {0x2A, "Backspace"}, {0x2B, "Tab"}, {0x2C, "Space"},
    {0x2D, "Minus"}, {0x2E, "Equal"}, {0x2F, "Bracket Left"}, {0x30, "Bracket Right"}, {0x31, "Backslash"},
    {0x32, "Intl Hash"}, {0x33, "Semicolon"}, {0x34, "Quote"}, {0x35, "Backquote"}, {0x36, "Comma"},
    {0x37, "Period"}, {0x38, "Slash"}, {0x39, "Caps Lock"},
    {0x3A, "F1"}, {0x3B, "F2"}, {0x3C, "F3"}, {0x3D, "F4"}, {0x3E, "F5"}, {0x3F, "F6"}, {0x40, "F7"},
    {0x41, "F8"}, {0x42, "F9"}, {0x43, "F10"}, {0x44, "F11"}, {0x45, "F12"},
    {0x46, "Print Screen"}, {0x47, "Scroll Lock"}, {0x48, "Pause"}, {0x49, "Insert"}, {0x4A, "Home"},
    {0x4B, "Page Up"}, {0x4C, "Delete"}, {0x4D, "End"}, {0x4E, "Page Down"}, {0x4F, "Arrow Right"},
    {0x50, "Arrow Left"}, {0x51, "Arrow Down"}, {0x52, "Arrow Up"}, {0x53, "Num Lock"},
    {0x54, "Numpad Divide"}, {0x55, "Numpad Multiply"}, {0x56, "Numpad Subtract"}, {0x57, "Numpad Add"},
    {0x58, "Numpad Enter"}, {0x59, "Numpad 1"}, {0x5A, "Numpad 2"}, {0x5B, "Numpad 3"}, {0x5C, "Numpad 4"},
    {0x5D, "Numpad 5"}, {0x5E, "Numpad 6"}, {0x5F, "Numpad 7"}, {0x60, "Numpad 8"}, {0x61, "Numpad 9"},
    {0x62, "Numpad 0"}, {0x63, "Numpad Decimal"}, {0x64, "Intl Backslash"}, {0x65, "Context Menu"},
    {0x66, "Power"}, {0x67, "Numpad Equal"},
    {0x68, "F13"}, {0x69, "F14"}, {0x6A, "F15"}, {0x6B, "F16"}, {0x6C, "F17"}, {0x6D, "F18"},
    {0x6E, "F19"}, {0x6F, "F20"}, {0x70, "F21"}, {0x71, "F22"}, {0x72, "F23"}, {0x73, "F24"},
    {0x74, "Open"}, {0x75, "Help"}, {0x77, "Select"}, {0x79, "Again"}, {0x7A, "Undo"}, {0x7B, "Cut"},
    {0x7C, "Copy"}, {0x7D, "Paste"}, {0x7E, "Find"}, {0x7F, "Audio Volume Mute"},
    {0x80, "Audio Volume Up"}, {0x81, "Audio Volume Down"}, {0x85, "Numpad Comma"},
    {0x87, "Intl Ro"}, {0x88, "Kana Mode"}, {0x89, "Intl Yen"}, {0x8A, "Convert"}, {0x8B, "Non Convert"},
    {0x90, "Lang 1"}, {0x91, "Lang 2"}, {0x92, "Lang 3"}, {0x93, "Lang 4"}, {0x94, "Lang 5"},
    {0xB6, "Numpad Paren Left"}, {0xB7, "Numpad Paren Right"}, {0xBB, "Numpad Backspace"},
    {0xD0, "Numpad Memory Store"}, {0xD1, "Numpad Memory Recall"}, {0xD2, "Numpad Memory Clear"},
    {0xD3, "Numpad Memory Add"}, {0xD4, "Numpad Memory Subtract"}, {0xD7, "Numpad Sign Change"},
    {0xD8, "Numpad Clear"}, {0xD9, "Numpad Clear Entry"},
    {0xE0, "Control Left"}, {0xE1, "Shift Left"}, {0xE2, "Alt Left"}, {0xE3, "Meta Left"},
    {0xE4, "Control Right"}, {0xE5, "Shift Right"}, {0xE6, "Alt Right"}, {0xE7, "Meta Right"},
};

// The array starts out all null, so an id missing from kNames, such as 0x76, stays null and counts
// as nameless. Of an id listed twice the later name would win; an id above 0xFF would not compile,
// as the table is a constant expression.
constexpr std::array<const char*, 256> makeTable() {
  std::array<const char*, 256> table{};
  for (auto [usage, name] : kNames) table[usage] = name;
  return table;
}

constexpr auto kTable = makeTable();

}  // namespace

std::optional<QString> physicalKeyName(std::uint32_t usage) {
  // Both halves are checked before the table is read. 0x70004 passes with id 4 and gives "Key A";
  // 0x70100 has id 256, one past the last entry, and 0xC0004 is on another page, so both give
  // nothing. A negative int converted to unsigned, such as -1, fails the page test too.
  if ((usage & 0xFFFF0000u) != kKeyboardPage || (usage & 0xFFFF) >= kTable.size()) return std::nullopt;
  const char* name = kTable[usage & 0xFFFF];
  if (!name) return std::nullopt;
  return QString::fromLatin1(name);
}

std::optional<std::uint32_t> keyboardUsageOfScanCode(std::uint32_t nativeScanCode) {
  const auto usage = zuvi::api::input_recorder::hid_usage_of_x_keycode(nativeScanCode);
  if (!usage) return std::nullopt;
  // The page occupies only the upper 16 bits, so the id lands unchanged in the lower ones: 0x04
  // becomes 0x70004.
  return kKeyboardPage | *usage;
}
