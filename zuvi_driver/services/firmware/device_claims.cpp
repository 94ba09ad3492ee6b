/*
 * Claims are entries in one process-wide set of uuids: taking one inserts, releasing or destroying
 * it erases, and a move passes that duty on.
 */
#include "services/firmware/device_claims.hpp"

#include <utility>

std::set<zuvi::u128>& DeviceClaim::held() {
  static std::set<zuvi::u128> uuids;
  return uuids;
}

DeviceClaim DeviceClaim::take(zuvi::u128 uuid) {
  if (!held().insert(uuid).second) return {};
  return DeviceClaim(uuid);
}

bool DeviceClaim::claimed(zuvi::u128 uuid) { return held().contains(uuid); }

DeviceClaim::DeviceClaim(DeviceClaim&& other) noexcept
    : uuid_(other.uuid_), held_(std::exchange(other.held_, false)) {}

DeviceClaim& DeviceClaim::operator=(DeviceClaim&& other) noexcept {
  if (this != &other) {
    // The claim held so far goes first, or its uuid would stay in the set.
    release();
    uuid_ = other.uuid_;
    held_ = std::exchange(other.held_, false);
  }
  return *this;
}

DeviceClaim::~DeviceClaim() { release(); }

void DeviceClaim::release() {
  if (std::exchange(held_, false)) held().erase(uuid_);
}
