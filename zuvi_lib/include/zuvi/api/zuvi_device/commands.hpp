#pragma once
// Command ids of the device protocol and the fixed values of its system
// commands. Each value is defined here once, for the library and its callers
// alike: a device's API list names the commands its firmware supports by
// these ids.
#include <cstdint>

namespace zuvi::api::zuvi_device::device::cmd {

inline constexpr std::uint8_t kDeviceInfo = 0x00;
inline constexpr std::uint8_t kDeviceName = 0x01;
inline constexpr std::uint8_t kSystemInfo = 0x02;
inline constexpr std::uint8_t kOptionalBytes = 0x03;
inline constexpr std::uint8_t kRfConfig = 0x04;
inline constexpr std::uint8_t kLock = 0x05;
inline constexpr std::uint8_t kUnlock = 0x06;
inline constexpr std::uint8_t kSaveAll = 0x0D;
inline constexpr std::uint8_t kSystemCommand = 0x0E;
inline constexpr std::uint8_t kKeyInfo = 0x10;
inline constexpr std::uint8_t kLedInfo = 0x11;
inline constexpr std::uint8_t kColorTable = 0x12;
inline constexpr std::uint8_t kTouchSensitivity = 0x13;
inline constexpr std::uint8_t kAnalogKey = 0x14;
inline constexpr std::uint8_t kHall = 0x15;
inline constexpr std::uint8_t kPassword = 0x16;
inline constexpr std::uint8_t kString = 0x17;
inline constexpr std::uint8_t kScriptName = 0x19;
inline constexpr std::uint8_t kScripts = 0x1A;
inline constexpr std::uint8_t kAnalogKey2 = 0x1C;
inline constexpr std::uint8_t kAdvancedKey = 0x1D;
inline constexpr std::uint8_t kKeyPhysicalStatus = 0x1E;
inline constexpr std::uint8_t kImageStore = 0x20;
// The three layers of the LCD screen, and its screen buffer.
inline constexpr std::uint8_t kLcdBootupLayer = 0x21;
inline constexpr std::uint8_t kLcdMainLayer = 0x22;
inline constexpr std::uint8_t kLcdSleepLayer = 0x23;
inline constexpr std::uint8_t kScreenBuffer = 0x25;
inline constexpr std::uint8_t kLedEffect = 0x26;
inline constexpr std::uint8_t kLedStatus = 0x27;
inline constexpr std::uint8_t kGamepad = 0x28;
inline constexpr std::uint8_t kAmbientLed = 0x2A;
inline constexpr std::uint8_t kMenuAssets = 0x2B;
// Broadcasts the device sends of its own accord (status, log lines).
inline constexpr std::uint8_t kBroadcast = 0xFF;

}  // namespace zuvi::api::zuvi_device::device::cmd

namespace zuvi::api::zuvi_device::device::system_command {

// The guard word in front of the save command and of every system command:
// the firmware ignores a save or system command without it.
inline constexpr std::uint16_t kGuard = 0xA55A;

// Actions of the system command (command 0x0E). Each travels as its code
// followed by the code's bitwise complement, which reads as the 16-bit
// sub-command code | (~code << 8) in little-endian order.
inline constexpr std::uint8_t kReboot = 0x01;
inline constexpr std::uint8_t kRecovery = 0x02;
inline constexpr std::uint8_t kBootloader = 0x03;

}  // namespace zuvi::api::zuvi_device::device::system_command
