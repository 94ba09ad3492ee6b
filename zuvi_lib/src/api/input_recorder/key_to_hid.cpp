// X key codes (the kernel's input key codes plus 8, as every current X
// server numbers them) to usages of the HID Keyboard/Keypad page.
#include <array>
#include <utility>

#include "api/input_recorder/event_conversion.hpp"

namespace zuvi::api::input_recorder {
namespace {

constexpr std::pair<XKeycode, std::uint8_t> kUsages[] = {
    {9, 0x29},    // Escape
    {10, 0x1E},   // 1
    {11, 0x1F},   // 2
    {12, 0x20},   // 3
    {13, 0x21},   // 4
    {14, 0x22},   // 5
    {15, 0x23},   // 6
    {16, 0x24},   // 7
    {17, 0x25},   // 8
    {18, 0x26},   // 9
    {19, 0x27},   // 0
    {20, 0x2D},   // Minus
    {21, 0x2E},   // Equal
    {22, 0x2A},   // Backspace
    {23, 0x2B},   // Tab
    {24, 0x14},   // Q
    {25, 0x1A},   // W
    {26, 0x08},   // E
    {27, 0x15},   // R
    {28, 0x17},   // T
    {29, 0x1C},   // Y
    {30, 0x18},   // U
    {31, 0x0C},   // I
    {32, 0x12},   // O
    {33, 0x13},   // P
    {34, 0x2F},   // Left bracket
    {35, 0x30},   // Right bracket
    {36, 0x28},   // Return
    {37, 0xE0},   // Left Control
    {38, 0x04},   // A
    {39, 0x16},   // S
    {40, 0x07},   // D
    {41, 0x09},   // F
    {42, 0x0A},   // G
    {43, 0x0B},   // H
    {44, 0x0D},   // J
    {45, 0x0E},   // K
    {46, 0x0F},   // L
    {47, 0x33},   // Semicolon
    {48, 0x34},   // Quote
    {49, 0x35},   // Back quote
    {50, 0xE1},   // Left Shift
    {51, 0x31},   // Backslash
    {52, 0x1D},   // Z
    {53, 0x1B},   // X
    {54, 0x06},   // C
    {55, 0x19},   // V
    {56, 0x05},   // B
    {57, 0x11},   // N
    {58, 0x10},   // M
    {59, 0x36},   // Comma
    {60, 0x37},   // Dot
    {61, 0x38},   // Slash
    {62, 0xE5},   // Right Shift
    {63, 0x55},   // Keypad multiply
    {64, 0xE2},   // Left Alt
    {65, 0x2C},   // Space
    {66, 0x39},   // Caps Lock
    {67, 0x3A},   // F1
    {68, 0x3B},   // F2
    {69, 0x3C},   // F3
    {70, 0x3D},   // F4
    {71, 0x3E},   // F5
    {72, 0x3F},   // F6
    {73, 0x40},   // F7
    {74, 0x41},   // F8
    {75, 0x42},   // F9
    {76, 0x43},   // F10
    {77, 0x53},   // Num Lock
    {78, 0x47},   // Scroll Lock
    {79, 0x5F},   // Keypad 7
    {80, 0x60},   // Keypad 8
    {81, 0x61},   // Keypad 9
    {82, 0x56},   // Keypad minus
    {83, 0x5C},   // Keypad 4
    {84, 0x5D},   // Keypad 5
    {85, 0x5E},   // Keypad 6
    {86, 0x57},   // Keypad plus
    {87, 0x59},   // Keypad 1
    {88, 0x5A},   // Keypad 2
    {89, 0x5B},   // Keypad 3
    {90, 0x62},   // Keypad 0
    {91, 0x63},   // Keypad delete (and dot)
    {94, 0x64},   // International backslash (the key next to left Shift)
    {95, 0x44},   // F11
    {96, 0x45},   // F12
    {104, 0x58},  // Keypad Enter
    {105, 0xE4},  // Right Control
    {106, 0x54},  // Keypad divide
    {107, 0x46},  // Print Screen
    {108, 0xE6},  // AltGr (right Alt)
    {110, 0x4A},  // Home
    {111, 0x52},  // Up
    {112, 0x4B},  // Page Up
    {113, 0x50},  // Left
    {114, 0x4F},  // Right
    {115, 0x4D},  // End
    {116, 0x51},  // Down
    {117, 0x4E},  // Page Down
    {118, 0x49},  // Insert
    {119, 0x4C},  // Delete
    {127, 0x48},  // Pause
    {133, 0xE3},  // Left Meta
    {134, 0xE7},  // Right Meta
    {135, 0x65},  // Menu (Application); a laptop's Fn key reaches no X client
};

constexpr std::array<std::uint8_t, 256> make_table() {
  std::array<std::uint8_t, 256> table{};
  for (auto [key, usage] : kUsages) table[key] = usage;
  return table;
}

constexpr auto kTable = make_table();

}  // namespace

std::optional<std::uint8_t> hid_usage_of_x_keycode(std::uint32_t x_keycode) {
  if (x_keycode >= kTable.size() || kTable[x_keycode] == 0) return std::nullopt;
  return kTable[x_keycode];
}

std::int32_t key_to_hid(XKeycode key) { return hid_usage_of_x_keycode(key).value_or(key); }

}  // namespace zuvi::api::input_recorder
