// Analog keys: the version-1 records as the device holds them, and every
// analog key as a version-2 record, converted for devices that speak only
// version 1.
#include "api/zuvi_device/operations/record_exchange.hpp"
#include "zuvi/api/log.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace zuvi::api::zuvi_device::device {

using namespace operations;

namespace {

// A converted record, or absent with the conversion's error in the log.
template <typename T>
std::optional<T> converted(Result<T> conversion) {
  if (!conversion) {
    log::warning_log(conversion.error());
    return std::nullopt;
  }
  return std::move(*conversion);
}

std::optional<AnalogKeyInfo2> from_v1(const std::optional<AnalogKeyInfo>& record, std::uint16_t version) {
  if (!record) return std::nullopt;
  return converted(AnalogKeyInfo2::from_v1(*record, version));
}

}  // namespace

runtime::Task<std::optional<AnalogKeyInfo>> ZuviDevice::get_analog_key_info(std::uint8_t index) const {
  return read_record<AnalogKeyInfo>(uuid, cmd::kAnalogKey, index);
}

runtime::Task<std::optional<AnalogKeyInfo>> ZuviDevice::set_analog_key_info(std::uint8_t index,
                                                                            AnalogKeyInfo record) const {
  return write_record(uuid, cmd::kAnalogKey, index, std::move(record));
}

runtime::Task<std::vector<AnalogKeyInfo>> ZuviDevice::get_analog_key_infos() const {
  return read_all<AnalogKeyInfo>(uuid, cmd::kAnalogKey);
}

namespace {

runtime::Task<std::optional<AnalogKeyInfo2>> v1_as_v2(runtime::Task<std::optional<AnalogKeyInfo>> pending,
                                                     std::uint16_t version) {
  auto record = co_await pending;
  co_return from_v1(record, version);
}

runtime::Task<std::vector<AnalogKeyInfo2>> all_v1_as_v2(u128 uuid, std::uint16_t version) {
  auto pending = read_all<AnalogKeyInfo>(uuid, cmd::kAnalogKey);
  auto records = co_await pending;
  std::vector<AnalogKeyInfo2> keys;
  for (const auto& v1 : records) {
    // Stopping keeps every position equal to its key's index.
    auto v2 = from_v1(v1, version);
    if (!v2) break;
    keys.push_back(std::move(*v2));
  }
  co_return keys;
}

}  // namespace

runtime::Task<std::optional<AnalogKeyInfo2>> ZuviDevice::get_analog_key_info2(
    std::uint8_t index, std::optional<std::uint16_t> legacy_version) const {
  if (!legacy_version) return read_record<AnalogKeyInfo2>(uuid, cmd::kAnalogKey2, index);
  return v1_as_v2(read_record<AnalogKeyInfo>(uuid, cmd::kAnalogKey, index), *legacy_version);
}

// With a version the device's answer is converted back like a read, so the
// caller sees what the device stored.
runtime::Task<std::optional<AnalogKeyInfo2>> ZuviDevice::set_analog_key_info2(
    std::uint8_t index, AnalogKeyInfo2 record, std::optional<std::uint16_t> legacy_version) const {
  if (!legacy_version) return write_record(uuid, cmd::kAnalogKey2, index, std::move(record));
  auto v1 = converted(record.to_v1(*legacy_version));
  if (!v1) return runtime::Task<std::optional<AnalogKeyInfo2>>::ready(std::nullopt);
  return v1_as_v2(write_record(uuid, cmd::kAnalogKey, index, std::move(*v1)), *legacy_version);
}

// A version-1 record that cannot be converted ends the list there.
runtime::Task<std::vector<AnalogKeyInfo2>> ZuviDevice::get_analog_key_infos2(
    std::optional<std::uint16_t> legacy_version) const {
  if (!legacy_version) return read_all<AnalogKeyInfo2>(uuid, cmd::kAnalogKey2);
  return all_v1_as_v2(uuid, *legacy_version);
}

}  // namespace zuvi::api::zuvi_device::device
