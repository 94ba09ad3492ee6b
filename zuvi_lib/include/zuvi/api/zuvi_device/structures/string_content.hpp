#pragma once
// StringContent: a device text, a text area with the encoding byte of the
// text in it (2 GB18030, 3 UTF-16LE, 4 UTF-8). The encoding byte lies outside
// the text area: the device operations carry it in the report header.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

class StringContent {
 public:
  // Wraps `view` as the text area, encoding byte 3.
  static StringContent new_(RwBytes view);
  // An empty text area over a new buffer, encoding byte 3.
  static StringContent empty();
  // Byte 0 of `view` is the encoding byte, the rest the text area (shared).
  // Fails with "encoding not found in StringContent" for an empty view.
  static Result<StringContent> create(RwBytes view);

  StringContent deep_clone() const;
  // The text area's bytes, without the encoding byte.
  Bytes into_vec() const { return bytes_.into_vec(); }

  RwBytes bytes() const { return bytes_; }
  void bytes(RwBytes view) { bytes_ = std::move(view); }
  // Direct access to the encoding byte: replacing it converts nothing.
  std::optional<std::uint8_t> encoding_byte() const { return encoding_byte_; }
  void encoding_byte(std::optional<std::uint8_t> value) { encoding_byte_ = value; }

  // The text at offset 0 in the record's encoding (RwBytes::str); absent
  // without an encoding byte. Writing logs nothing: the passwords use it.
  std::optional<std::string> str(std::optional<std::string_view> text = std::nullopt) const;
  // Without a value the encoding byte. With one, the encoding changes and
  // the text is re-encoded, keeping the leading characters that fit in the
  // text area with the new terminator; returns the value.
  std::optional<std::uint8_t> encoding(std::optional<std::uint8_t> value = std::nullopt);
  // Bytes the current text takes in its encoding, terminator excluded.
  std::uint16_t len() const;
  // The text area's capacity.
  std::size_t bytes_len() const { return bytes_.len(); }
  // For each character of `text`, the bytes it takes in `encoding`: GB18030
  // 1, 2 or 4; UTF-16LE 2 or 4; any other encoding its UTF-8 length.
  static std::vector<std::uint8_t> get_str_len(std::uint8_t encoding, std::string_view text);

 private:
  StringContent(std::optional<std::uint8_t> encoding, RwBytes view)
      : encoding_byte_(encoding), bytes_(std::move(view)) {}

  std::optional<std::uint8_t> encoding_byte_;
  RwBytes bytes_;
};

}  // namespace zuvi::api::zuvi_device::structures
