#include "api/zuvi_device/operations/record_exchange.hpp"

#include "zuvi/api/zuvi_device/report_codec.hpp"

namespace zuvi::api::zuvi_device::device::operations {

std::optional<Record> exchange(u128 uuid, std::uint8_t cmd, std::uint8_t index, const Record& data) {
  return engine::request(uuid, engine::get_report_id(uuid), report_codec::kEchoRequest, cmd, index, data);
}

std::optional<RwBytes> exchange_record(u128 uuid, std::uint8_t cmd, std::uint8_t index,
                                       const RwBytes& payload) {
  auto reply = exchange(uuid, cmd, index, Record(payload));
  if (!reply) return std::nullopt;
  return std::get<RwBytes>(std::move(*reply));
}

StringContent text_from_reply(StringContent text) {
  if (text.encoding_byte() == report_codec::kStatusDone)
    text.encoding_byte(byte_converter::kEncodingUtf8);
  return text;
}

std::optional<StringContent> write_text(u128 uuid, std::uint8_t cmd, std::uint8_t index,
                                        const StringContent& text) {
  auto reply = exchange(uuid, cmd, index, Record(text));
  if (!reply) return std::nullopt;
  return text_from_reply(std::get<StringContent>(std::move(*reply)));
}

std::vector<StringContent> read_all_texts(u128 uuid, std::uint8_t cmd) {
  std::vector<StringContent> texts;
  for (auto& item : engine::request_all_index(uuid, engine::get_report_id(uuid), cmd, true))
    texts.push_back(text_from_reply(std::get<StringContent>(std::move(item))));
  return texts;
}

}  // namespace zuvi::api::zuvi_device::device::operations
