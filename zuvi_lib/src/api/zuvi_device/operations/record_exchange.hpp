#pragma once
// The building blocks of the device operations: one record read or written
// by command and index, every record of a command read index by index, and
// the asynchronous forms that run them on a library worker. Every request
// goes out on the device's report id, asked once per operation.
#include <optional>
#include <utility>
#include <vector>

#include "api/zuvi_device/request_engine.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace zuvi::api::zuvi_device::device::operations {

// One request on the device's report id: the reply's record when the device
// accepted it (status 0, 2 or 3), absent otherwise. The reply is a text when
// `data` is one.
std::optional<Record> exchange(u128 uuid, std::uint8_t cmd, std::uint8_t index, const Record& data);

// The single-record exchange with a byte payload.
std::optional<RwBytes> exchange_record(u128 uuid, std::uint8_t cmd, std::uint8_t index,
                                       const RwBytes& payload);

// A text reply's encoding: the device answers a UTF-8 text with status 0,
// which becomes the UTF-8 encoding byte so that the text reads as UTF-8.
StringContent text_from_reply(StringContent text);

// One text written (the record as it is, encoding byte in the header), and
// every text of a command.
std::optional<StringContent> write_text(u128 uuid, std::uint8_t cmd, std::uint8_t index,
                                        const StringContent& text);
std::vector<StringContent> read_all_texts(u128 uuid, std::uint8_t cmd);

// The single-record exchange with the reply as an `R` record.
template <typename R>
std::optional<R> exchange_as(u128 uuid, std::uint8_t cmd, std::uint8_t index, const RwBytes& payload) {
  auto reply = exchange_record(uuid, cmd, index, payload);
  if (!reply) return std::nullopt;
  return R::new_(std::move(*reply));
}

template <typename R>
std::optional<R> read_record(u128 uuid, std::uint8_t cmd, std::uint8_t index = 0) {
  return exchange_as<R>(uuid, cmd, index, RwBytes::new_({}));
}

// Sends the record's bytes as they are when the request is framed.
template <typename R>
std::optional<R> write_record(u128 uuid, std::uint8_t cmd, std::uint8_t index, const R& record) {
  return exchange_as<R>(uuid, cmd, index, record.bytes());
}

// Every record of a command, index 0 up, in index order.
template <typename R>
std::vector<R> read_all(u128 uuid, std::uint8_t cmd) {
  std::vector<R> records;
  for (auto& item : engine::request_all_index(uuid, engine::get_report_id(uuid), cmd, false))
    records.push_back(R::new_(std::get<RwBytes>(std::move(item))));
  return records;
}

template <typename R>
runtime::Task<std::optional<R>> read_async(u128 uuid, std::uint8_t cmd, std::uint8_t index = 0) {
  return runtime::spawn([=] { return read_record<R>(uuid, cmd, index); });
}

template <typename R>
runtime::Task<std::optional<R>> write_async(u128 uuid, std::uint8_t cmd, std::uint8_t index, R record) {
  return runtime::spawn(
      [=, record = std::move(record)] { return write_record<R>(uuid, cmd, index, record); });
}

template <typename R>
runtime::Task<std::vector<R>> read_all_async(u128 uuid, std::uint8_t cmd) {
  return runtime::spawn([=] { return read_all<R>(uuid, cmd); });
}

}  // namespace zuvi::api::zuvi_device::device::operations
