// Test-mode commands that carry raw bytes: the key status bitmap and the LED
// status records.
#include "api/zuvi_device/commands.hpp"
#include "api/zuvi_device/operations/record_exchange.hpp"

namespace zuvi::api::zuvi_device::device {

using namespace operations;

runtime::Task<std::optional<std::vector<std::uint8_t>>> ZuviDevice::get_key_phyical_status() const {
  return runtime::spawn([uuid = uuid]() -> std::optional<std::vector<std::uint8_t>> {
    auto reply = read_record<ByteArray>(uuid, cmd::kKeyPhysicalStatus);
    if (!reply) return std::nullopt;
    return reply->into_vec();
  });
}

runtime::Task<bool> ZuviDevice::set_key_phyical_status(std::vector<std::uint8_t> bitmap) const {
  return runtime::spawn([uuid = uuid, bitmap = std::move(bitmap)] {
    return exchange_record(uuid, cmd::kKeyPhysicalStatus, 0, RwBytes::new_(bitmap)).has_value();
  });
}

runtime::Task<std::optional<ByteArray>> ZuviDevice::get_led_status(std::optional<std::uint8_t> index) const {
  return read_async<ByteArray>(uuid, cmd::kLedStatus, index.value_or(0));
}

runtime::Task<std::optional<ByteArray>> ZuviDevice::set_led_status(std::uint8_t index, RwBytes bytes) const {
  return write_async(uuid, cmd::kLedStatus, index, ByteArray::new_(std::move(bytes)));
}

runtime::Task<std::uint8_t> ZuviDevice::get_led_index_count() const {
  return runtime::spawn(
      [uuid = uuid] { return static_cast<std::uint8_t>(read_all<ByteArray>(uuid, cmd::kLedStatus).size()); });
}

}  // namespace zuvi::api::zuvi_device::device
