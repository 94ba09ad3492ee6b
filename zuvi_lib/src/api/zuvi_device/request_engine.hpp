#pragma once
// The request engine, in the synchronous form that library workers use when
// one operation makes several exchanges. Every failure is logged here and
// comes back as an absent result.
#include <optional>
#include <utility>
#include <vector>

#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/api/zuvi_device/report_decoder.hpp"

namespace zuvi::api::zuvi_device::device::engine {

using Bytes = std::vector<std::uint8_t>;

std::uint8_t get_report_id(u128 uuid);
bool has_report_id(u128 uuid, std::uint8_t report_id);

Result<void> send_hid_report(u128 uuid, const std::vector<Bytes>& reports);

// Why an exchange brought no reply.
enum class ExchangeFailure { NotAttached, EncodeFailed, SendFailed, NoReply };

// One request and its reply. `accept` tells replies that are recognisably
// another request's answer (they are dropped, and the wait goes on).
Result<std::pair<HidReportHeader, Record>, ExchangeFailure> exchange(
    u128 uuid, std::uint8_t report_id, std::uint8_t echo, std::uint8_t cmd, std::uint8_t index,
    const Record& data, report_codec::ReplyFilter accept = {});

std::optional<std::pair<HidReportHeader, Record>> request_with_header(
    u128 uuid, std::uint8_t report_id, std::uint8_t echo, std::uint8_t cmd, std::uint8_t index,
    const Record& data);

std::optional<Record> request(u128 uuid, std::uint8_t report_id, std::uint8_t echo,
                              std::uint8_t cmd, std::uint8_t index, const Record& data);

std::vector<Record> request_all_index(u128 uuid, std::uint8_t report_id, std::uint8_t cmd,
                                      bool text_records);

}  // namespace zuvi::api::zuvi_device::device::engine
