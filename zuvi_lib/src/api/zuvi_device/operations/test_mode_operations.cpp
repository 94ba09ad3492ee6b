// Test-mode commands that carry raw bytes: the key status bitmap and the LED
// status records.
#include "api/zuvi_device/operations/record_exchange.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace zuvi::api::zuvi_device::device {

using namespace operations;

namespace {

// An absent value means no record came back, while an empty vector means one came back with no
// bytes. Callers must keep the two apart and not read a failed exchange as a bitmap with no keys
// set.
runtime::Task<std::optional<std::vector<std::uint8_t>>> key_status(u128 uuid) {
  auto pending = read_record<ByteArray>(uuid, cmd::kKeyPhysicalStatus);
  auto reply = co_await pending;
  if (!reply) co_return std::nullopt;
  co_return reply->into_vec();
}

// True says only that exchange_record yielded a reply. The reply's content is dropped, so a caller
// who needs the resulting state reads it back with key_status.
runtime::Task<bool> set_key_status(u128 uuid, std::vector<std::uint8_t> bitmap) {
  auto pending = exchange_record(uuid, cmd::kKeyPhysicalStatus, 0, RwBytes::new_(std::move(bitmap)));
  auto reply = co_await pending;
  co_return reply.has_value();
}

runtime::Task<std::uint8_t> led_index_count(u128 uuid) {
  auto pending = read_all<ByteArray>(uuid, cmd::kLedStatus);
  auto records = co_await pending;
  // There is no separate failure value: 0 is returned whenever read_all hands back no records,
  // whatever the cause.
  co_return static_cast<std::uint8_t>(records.size());
}

}  // namespace

runtime::Task<std::optional<std::vector<std::uint8_t>>> ZuviDevice::get_key_phyical_status() const {
  return key_status(uuid);
}

runtime::Task<bool> ZuviDevice::set_key_phyical_status(std::vector<std::uint8_t> bitmap) const {
  return set_key_status(uuid, std::move(bitmap));
}

// Without an index this reads record 0, the same as passing 0, while set_led_status has no
// default.
runtime::Task<std::optional<ByteArray>> ZuviDevice::get_led_status(std::optional<std::uint8_t> index) const {
  return read_record<ByteArray>(uuid, cmd::kLedStatus, index.value_or(0));
}

runtime::Task<std::optional<ByteArray>> ZuviDevice::set_led_status(std::uint8_t index, RwBytes bytes) const {
  return write_record(uuid, cmd::kLedStatus, index, ByteArray::new_(std::move(bytes)));
}

runtime::Task<std::uint8_t> ZuviDevice::get_led_index_count() const {
  return led_index_count(uuid);
}

}  // namespace zuvi::api::zuvi_device::device
