#pragma once
// The device text codec (library-internal). Texts are UTF-8 strings on the
// library's side; invalid UTF-8 in a given text is taken as U+FFFD.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zuvi/api/zuvi_device/byte_converter.hpp"

namespace zuvi::api::zuvi_device::byte_converter {

// True for the encoding bytes a stored text may carry: 2, 3 and 4.
bool is_text_encoding(std::uint8_t encoding);

// `text` encoded for the device, terminator included: 2 GB18030 (characters
// it cannot carry as "&#NNN;"), 3 UTF-16LE with surrogate pairs, any other
// value UTF-8. Logs nothing: texts may be passwords.
Bytes encode_string(std::uint8_t encoding, std::string_view text);

// Decodes a stored text without its terminator. 2 and 3: a leading byte-order
// mark selects UTF-8, UTF-16LE or UTF-16BE; malformed input becomes U+FFFD.
// 4: strict UTF-8, absent when invalid. Any other encoding is absent.
std::optional<std::string> decode_string(std::uint8_t encoding, std::span<const std::uint8_t> bytes);

// The stored text at the start of `stored`, read up to its terminator (a
// zero byte, a zero 16-bit unit for UTF-16LE) or the end of `stored`, then
// decoded as by decode_string; absent when empty or not decodable.
std::optional<std::string> read_text(std::uint8_t encoding, std::span<const std::uint8_t> stored);

// For each character of `text`, in order, the bytes it takes in `encoding`
// (terminator excluded), by the same rules as encode_string.
std::vector<std::uint8_t> char_byte_lengths(std::uint8_t encoding, std::string_view text);

// The first `count` characters of `text`.
std::string_view leading_chars(std::string_view text, std::size_t count);

}  // namespace zuvi::api::zuvi_device::byte_converter
