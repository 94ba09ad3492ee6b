#pragma once
// The error of the device module's data checks.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "zuvi/result.hpp"

namespace zuvi::api::zuvi_device::device_error_handling {

class DeviceError {
 public:
  // The kinds keep the numbers the module family gives them; only these two
  // are ever produced.
  enum class Kind { InvalidUtf8 = 5, DataLength = 6 };

  static DeviceError invalid_utf8(std::string message) { return {Kind::InvalidUtf8, std::move(message)}; }
  static DeviceError data_length(std::string message) { return {Kind::DataLength, std::move(message)}; }

  Kind kind() const { return kind_; }
  const std::string& message() const { return message_; }

 private:
  DeviceError(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}
  Kind kind_;
  std::string message_;
};

// Where the first invalid UTF-8 sequence lies; nothing for valid text.
std::optional<std::string> describe_invalid_utf8(std::span<const std::uint8_t> bytes);

// The bytes as text when they are valid UTF-8.
Result<std::string, DeviceError> safe_string_from_utf8(std::span<const std::uint8_t> bytes);

// Success when `data` holds exactly `expected` bytes.
Result<void, DeviceError> validate_data_length(std::span<const std::uint8_t> data, std::size_t expected,
                                               const std::string& operation);

// Logs operations slower than 100 ms.
void log_performance(const std::string& name, std::uint64_t milliseconds);

}  // namespace zuvi::api::zuvi_device::device_error_handling
