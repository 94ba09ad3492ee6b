#pragma once
// The request engine. An exchange is sent from the calling thread (or queued
// behind the message being written) and completes on the device's reader
// thread when its reply is joined, or from the reply watchdog when none comes
// in time. Every failure is logged here and comes back as an absent result.
#include <optional>
#include <utility>
#include <vector>

#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/api/zuvi_device/report_decoder.hpp"
#include "zuvi/runtime/task.hpp"

namespace zuvi::api::zuvi_device::device::engine {

using Bytes = std::vector<std::uint8_t>;

std::uint8_t get_report_id(u128 uuid);
bool has_report_id(u128 uuid, std::uint8_t report_id);

// Writes one report on this thread; the write limit is checked when the
// write returns.
Result<void> write_one(u128 uuid, const Bytes& report);
Result<void> send_hid_report(u128 uuid, const std::vector<Bytes>& reports);

// Why an exchange brought no reply.
enum class ExchangeFailure { NotAttached, EncodeFailed, SendFailed, NoReply };
using Exchanged = Result<std::pair<HidReportHeader, Record>, ExchangeFailure>;

// One request and its reply. `accept` tells replies that are recognisably
// another request's answer (they are dropped, and the wait goes on).
runtime::Task<Exchanged> exchange(u128 uuid, std::uint8_t report_id, std::uint8_t echo,
                                  std::uint8_t cmd, std::uint8_t index, const Record& data,
                                  report_codec::ReplyFilter accept = {});

runtime::Task<std::optional<std::pair<HidReportHeader, Record>>> request_with_header(
    u128 uuid, std::uint8_t report_id, std::uint8_t echo, std::uint8_t cmd, std::uint8_t index,
    Record data);

runtime::Task<std::optional<Record>> request(u128 uuid, std::uint8_t report_id, std::uint8_t echo,
                                             std::uint8_t cmd, std::uint8_t index, Record data);

runtime::Task<std::vector<Record>> request_all_index(u128 uuid, std::uint8_t report_id,
                                                     std::uint8_t cmd, bool text_records);

}  // namespace zuvi::api::zuvi_device::device::engine
