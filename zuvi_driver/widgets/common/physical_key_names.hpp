#pragma once
// The display names of physical keys by 32-bit HID usage (usage page in the
// upper 16 bits, usage id in the lower 16): "Key A" for 0x70004, "Digit 1",
// "Enter", "Escape", "Backspace", "Space" ... Names the key's place on a US
// keyboard, whatever the user's layout prints on it.
#include <QString>
#include <cstdint>
#include <optional>

// Nothing for a usage without a name.
std::optional<QString> physicalKeyName(std::uint32_t usage);

// The keyboard-page usage (0x70000 + usage id) of the physical key with this
// native scan code; nothing for keys outside that page. On X11 and Wayland
// the scan code is the X key code (the kernel's key code plus 8).
std::optional<std::uint32_t> keyboardUsageOfScanCode(std::uint32_t nativeScanCode);
