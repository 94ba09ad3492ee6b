/*
 * Carries byte and text records between the device operations and the request engine. Single
 * requests pass through one exchange that fetches the report id, and the coroutines around it
 * unwrap the reply; lists use the engine's index-by-index request instead. Text replies also have
 * their encoding byte corrected before they are returned.
 */
#include "api/zuvi_device/operations/record_exchange.hpp"

#include "zuvi/api/zuvi_device/report_codec.hpp"

namespace zuvi::api::zuvi_device::device::operations {

runtime::Task<std::optional<Record>> exchange(u128 uuid, std::uint8_t cmd, std::uint8_t index, Record data) {
  return engine::request(uuid, engine::get_report_id(uuid), report_codec::kEchoRequest, cmd, index,
                         std::move(data));
}

runtime::Task<std::optional<RwBytes>> exchange_record(u128 uuid, std::uint8_t cmd, std::uint8_t index,
                                                      RwBytes payload) {
  auto pending = exchange(uuid, cmd, index, Record(std::move(payload)));
  auto reply = co_await pending;
  if (!reply) co_return std::nullopt;
  // A byte payload gets a byte reply, which `std::get` relies on: it throws on the other kind.
  co_return std::get<RwBytes>(std::move(*reply));
}

StringContent text_from_reply(StringContent text) {
  // Any other encoding byte is kept as the device sent it.
  if (text.encoding_byte() == report_codec::kStatusDone)
    text.encoding_byte(byte_converter::kEncodingUtf8);
  return text;
}

runtime::Task<std::optional<StringContent>> write_text(u128 uuid, std::uint8_t cmd, std::uint8_t index,
                                                       StringContent text) {
  auto pending = exchange(uuid, cmd, index, Record(std::move(text)));
  auto reply = co_await pending;
  if (!reply) co_return std::nullopt;
  co_return text_from_reply(std::get<StringContent>(std::move(*reply)));
}

runtime::Task<std::vector<StringContent>> read_all_texts(u128 uuid, std::uint8_t cmd) {
  // The final `true` requests text items, as the `std::get` below requires; `read_all` passes
  // false for bytes.
  auto pending = engine::request_all_index(uuid, engine::get_report_id(uuid), cmd, true);
  auto items = co_await pending;
  std::vector<StringContent> texts;
  texts.reserve(items.size());
  for (auto& item : items) texts.push_back(text_from_reply(std::get<StringContent>(std::move(item))));
  co_return texts;
}

}  // namespace zuvi::api::zuvi_device::device::operations
