#pragma once
// The building blocks of the device operations: one record read or written
// by command and index, and every record of a command read index by index.
// Each is a coroutine on the request engine: it starts on the caller's
// thread and continues on the device's reader thread as replies come in.
// Every request goes out on the device's report id, asked once per request.
#include <optional>
#include <utility>
#include <vector>

#include "api/zuvi_device/request_engine.hpp"

namespace zuvi::api::zuvi_device::device::operations {

// One request on the device's report id: the reply's record when the device
// accepted it (status 0, 2 or 3), absent otherwise. The reply is a text when
// `data` is one.
runtime::Task<std::optional<Record>> exchange(u128 uuid, std::uint8_t cmd, std::uint8_t index, Record data);

// The single-record exchange with a byte payload.
runtime::Task<std::optional<RwBytes>> exchange_record(u128 uuid, std::uint8_t cmd, std::uint8_t index,
                                                      RwBytes payload);

// A text reply's encoding: the device answers a UTF-8 text with status 0,
// which becomes the UTF-8 encoding byte so that the text reads as UTF-8.
StringContent text_from_reply(StringContent text);

// One text written (the record as it is, encoding byte in the header), and
// every text of a command.
runtime::Task<std::optional<StringContent>> write_text(u128 uuid, std::uint8_t cmd, std::uint8_t index,
                                                       StringContent text);
runtime::Task<std::vector<StringContent>> read_all_texts(u128 uuid, std::uint8_t cmd);

// The single-record exchange with the reply as an `R` record.
template <typename R>
runtime::Task<std::optional<R>> exchange_as(u128 uuid, std::uint8_t cmd, std::uint8_t index, RwBytes payload) {
  auto pending = exchange_record(uuid, cmd, index, std::move(payload));
  auto reply = co_await pending;
  if (!reply) co_return std::nullopt;
  co_return R::new_(std::move(*reply));
}

template <typename R>
runtime::Task<std::optional<R>> read_record(u128 uuid, std::uint8_t cmd, std::uint8_t index = 0) {
  return exchange_as<R>(uuid, cmd, index, RwBytes::new_({}));
}

// Sends the record's bytes as they are when the request is framed.
template <typename R>
runtime::Task<std::optional<R>> write_record(u128 uuid, std::uint8_t cmd, std::uint8_t index, R record) {
  return exchange_as<R>(uuid, cmd, index, record.bytes());
}

// Every record of a command, index 0 up, in index order.
template <typename R>
runtime::Task<std::vector<R>> read_all(u128 uuid, std::uint8_t cmd) {
  auto pending = engine::request_all_index(uuid, engine::get_report_id(uuid), cmd, false);
  auto items = co_await pending;
  std::vector<R> records;
  records.reserve(items.size());
  for (auto& item : items) records.push_back(R::new_(std::get<RwBytes>(std::move(item))));
  co_return records;
}

}  // namespace zuvi::api::zuvi_device::device::operations
