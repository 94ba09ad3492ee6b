/*
 * Checks received bytes and reports slow operations. The two checks return a DeviceError with a
 * readable message instead of throwing, and safe_string_from_utf8 builds on describe_invalid_utf8,
 * copying the bytes only once they have passed.
 */
#include "zuvi/api/zuvi_device/device_error_handling.hpp"

#include <utf8cpp/utf8.h>

#include "zuvi/api/log.hpp"

namespace zuvi::api::zuvi_device::device_error_handling {

std::optional<std::string> describe_invalid_utf8(std::span<const std::uint8_t> bytes) {
  // Finds the start of the first ill-formed sequence, so the index is a byte offset: 41 FF gives
  // 1. Empty input is valid.
  auto invalid = utf8::find_invalid(bytes.begin(), bytes.end());
  if (invalid == bytes.end()) return std::nullopt;
  return "invalid utf-8 sequence of 1 bytes from index " + std::to_string(invalid - bytes.begin());
}

Result<std::string, DeviceError> safe_string_from_utf8(std::span<const std::uint8_t> bytes) {
  if (auto fault = describe_invalid_utf8(bytes))
    return err(DeviceError::invalid_utf8("UTF-8转换失败: " + *fault));
  return std::string(bytes.begin(), bytes.end());
}

Result<void, DeviceError> validate_data_length(std::span<const std::uint8_t> data, std::size_t expected,
                                               const std::string& operation) {
  if (data.size() == expected) return {};
  return err(DeviceError::data_length(operation + " 数据长度错误: 期望 " + std::to_string(expected) +
                                      ", 实际 " + std::to_string(data.size())));
}

void log_performance(const std::string& name, std::uint64_t milliseconds) {
  // Both limits are inclusive: 100 ms logs nothing, 1000 ms logs the plain line, 1001 ms the slow
  // one.
  if (milliseconds <= 100) return;
  const std::string line = name + " took " + std::to_string(milliseconds) + "ms";
  log::debug_log(milliseconds <= 1000 ? "⏱️  Operation: " + line : "⚠️  Slow operation: " + line);
}

}  // namespace zuvi::api::zuvi_device::device_error_handling
