// The text operations of RwBytes: reading and writing a stored text, and
// making a buffer from a text.
#include <string>

#include "api/zuvi_device/byte_converter/text_codec.hpp"
#include "zuvi/api/log.hpp"
#include "zuvi/api/zuvi_device/byte_converter.hpp"

namespace zuvi::api::zuvi_device::byte_converter {
namespace {

// Length of the stored text starting at `text` (its terminator excluded):
// up to the first zero byte (zero 16-bit unit for UTF-16LE), or up to the
// end of the data (its last whole unit for UTF-16LE) when there is none.
std::size_t text_length(std::uint8_t encoding, std::span<const std::uint8_t> text) {
  if (encoding != kEncodingUtf16le) {
    std::size_t end = 0;
    while (end < text.size() && text[end] != 0) ++end;
    return end;
  }
  std::size_t end = 0;
  while (end + 1 < text.size() && (text[end] != 0 || text[end + 1] != 0)) end += 2;
  return end;
}

std::string hex_list(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ", ";
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0x0F];
  }
  out += "]";
  return out;
}

}  // namespace

std::optional<std::string> RwBytes::str(std::uint8_t encoding, std::size_t offset,
                                        std::optional<std::string_view> text) const {
  if (!is_text_encoding(encoding)) return std::nullopt;
  if (text) {
    Bytes encoded = encode_string(encoding, *text);
    if (!vec(offset, std::nullopt, std::move(encoded))) return std::nullopt;
    return std::string(*text);
  }
  // A text needs at least one byte (one whole unit for UTF-16LE) to start.
  const std::size_t min_width = encoding == kEncodingUtf16le ? 2 : 1;
  std::lock_guard lock(buffer_->mutex_);
  auto start = reach(offset, min_width);
  if (!start) return std::nullopt;
  std::span<const std::uint8_t> rest(buffer_->data_.data() + *start, buffer_->data_.size() - *start);
  const std::size_t length = text_length(encoding, rest);
  if (length == 0) return std::nullopt;
  return decode_string(encoding, rest.first(length));
}

RwBytes RwBytes::from_str(std::uint8_t encoding, std::string_view text) {
  Bytes encoded = encode_string(encoding, text);
  log::debug_log("from_str: " + hex_list(encoded));
  return new_(std::move(encoded));
}

}  // namespace zuvi::api::zuvi_device::byte_converter
