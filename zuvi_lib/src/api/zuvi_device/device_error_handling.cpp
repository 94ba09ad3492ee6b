#include "zuvi/api/zuvi_device/device_error_handling.hpp"

#include "zuvi/api/log.hpp"

namespace zuvi::api::zuvi_device::device_error_handling {

namespace {
// Position and length of the first invalid sequence, or -1 when valid.
std::pair<long, std::size_t> first_invalid_utf8(std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::uint8_t b = bytes[i];
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    bool ok = n > 0 && i + n <= bytes.size();
    std::size_t good = 1;
    for (; ok && good < n; ++good) ok = (bytes[i + good] & 0xC0) == 0x80;
    if (ok && n > 1) {
      std::uint32_t cp = b & (0x7F >> n);
      for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (bytes[i + k] & 0x3F);
      static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = cp >= kMin[n] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    }
    if (!ok) return {static_cast<long>(i), 1};
    i += n;
  }
  return {-1, 0};
}
}  // namespace

std::optional<std::string> describe_invalid_utf8(std::span<const std::uint8_t> bytes) {
  auto [position, length] = first_invalid_utf8(bytes);
  if (position < 0) return std::nullopt;
  return "invalid utf-8 sequence of " + std::to_string(length) + " bytes from index " +
         std::to_string(position);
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
  if (milliseconds <= 100) return;
  const std::string line = name + " took " + std::to_string(milliseconds) + "ms";
  log::debug_log(milliseconds <= 1000 ? "⏱️  Operation: " + line : "⚠️  Slow operation: " + line);
}

}  // namespace zuvi::api::zuvi_device::device_error_handling
