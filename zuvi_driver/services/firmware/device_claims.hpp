#pragma once
// Devices that one part of the program is talking to over report 2. Every
// channel of a device hears every report, so a second talker would take the
// first one's replies: the connection-info probe and an upgrade run each
// claim the device first, and leave it alone while the other holds it.
//
// UI thread only.
#include <set>

#include "zuvi/u128.hpp"

class DeviceClaim {
 public:
  // A claim on `uuid`, or an empty one when it is claimed already.
  static DeviceClaim take(zuvi::u128 uuid);
  static bool claimed(zuvi::u128 uuid);

  DeviceClaim() = default;
  DeviceClaim(DeviceClaim&& other) noexcept;
  DeviceClaim& operator=(DeviceClaim&& other) noexcept;
  DeviceClaim(const DeviceClaim&) = delete;
  DeviceClaim& operator=(const DeviceClaim&) = delete;
  ~DeviceClaim();

  explicit operator bool() const { return held_; }
  void release();

 private:
  explicit DeviceClaim(zuvi::u128 uuid) : uuid_(uuid), held_(true) {}
  static std::set<zuvi::u128>& held();

  zuvi::u128 uuid_{};
  bool held_ = false;
};
