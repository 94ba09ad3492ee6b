#pragma once
#include <string>

namespace zuvi::api::hid {

// The error of every HID operation: one text, `details`.
struct HidError {
  std::string details;

  HidError() = default;
  explicit HidError(std::string text) : details(std::move(text)) {}

  // Display form: the details alone.
  const std::string& to_string() const { return details; }
  // Debug form: HidError { details: "..." } with quotes and backslashes escaped.
  std::string debug_string() const;

  bool operator==(const HidError&) const = default;
};

}  // namespace zuvi::api::hid
