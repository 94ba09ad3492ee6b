/*
 * Renders an error as text, with a backslash before each quote or backslash in its details.
 */
#include "zuvi/api/hid/hid_error.hpp"

namespace zuvi::api::hid {

std::string HidError::debug_string() const {
  std::string out = "HidError { details: \"";
  for (char c : details) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out += "\" }";
  return out;
}

}  // namespace zuvi::api::hid
