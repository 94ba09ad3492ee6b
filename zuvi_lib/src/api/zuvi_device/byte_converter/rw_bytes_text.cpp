// The text operations of RwBytes: reading and writing a stored text, and
// making a buffer from a text.
#include <string>

#include "api/zuvi_device/byte_converter/text_codec.hpp"
#include "zuvi/api/zuvi_device/byte_converter.hpp"

namespace zuvi::api::zuvi_device::byte_converter {

std::optional<std::string> RwBytes::str(std::uint8_t encoding, std::size_t offset,
                                        std::optional<std::string_view> text) const {
  if (!is_text_encoding(encoding)) return std::nullopt;
  if (text) {
    Bytes encoded = encode_string(encoding, *text);
    if (!vec(offset, std::nullopt, std::move(encoded))) return std::nullopt;
    return std::string(*text);
  }
  auto read = with_rest(offset, [&](std::span<std::uint8_t> rest) { return read_text(encoding, rest); });
  return read ? std::move(*read) : std::nullopt;
}

RwBytes RwBytes::from_str(std::uint8_t encoding, std::string_view text) {
  return new_(encode_string(encoding, text));
}

}  // namespace zuvi::api::zuvi_device::byte_converter
