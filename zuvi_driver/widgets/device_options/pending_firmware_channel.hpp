#pragma once
// The firmware channel an upgrade button of the device options page asked
// for, kept while the device restarts into its bootloader: the device list
// opens the firmware upgrade screen on that channel when the device leaves,
// and sets it back to none. Process-wide, because it outlives the device's
// connection and its frame.
class DeviceOptions {
 public:
  static constexpr int kNoUpgrade = 0;
  static constexpr int kStable = 1;
  static constexpr int kNightly = 2;

  static inline int pendingFirmwareChannel = kNoUpgrade;
};
