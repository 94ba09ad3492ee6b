#include "zuvi/api/zuvi_device/structures/lcd_draw_data.hpp"

#include <algorithm>

#include "api/zuvi_device/byte_converter/text_codec.hpp"
#include "zuvi/api/zuvi_device/structures/reach.hpp"

namespace zuvi::api::zuvi_device::structures {
namespace {

// The encoding of an element's text, by the element's type.
std::optional<std::uint8_t> text_encoding(std::uint8_t type) {
  if (type == kLcdTextUtf8) return byte_converter::kEncodingUtf8;
  if (type == kLcdTextUtf16) return byte_converter::kEncodingUtf16le;
  return std::nullopt;
}

}  // namespace

// The type and the text are taken in one hold of the lock, so a text is
// never read or written under a type that another thread is changing.
std::optional<std::string> LcdDrawData::str(std::optional<std::string_view> text) const {
  if (text) {
    auto written = bytes_.with_rest(0, [&](std::span<std::uint8_t> element) {
      if (element.size() < kTextAt) return false;
      auto encoding = text_encoding(element[0]);
      if (!encoding) return false;
      const Bytes encoded = byte_converter::encode_string(*encoding, *text);
      if (encoded.size() > element.size() - kTextAt) return false;
      std::copy(encoded.begin(), encoded.end(), element.begin() + kTextAt);
      return true;
    });
    if (!written.value_or(false)) return std::nullopt;
    return std::string(*text);
  }
  return flatten(bytes_.with_rest(0, [](std::span<std::uint8_t> element) -> std::optional<std::string> {
    if (element.size() < kTextAt) return std::nullopt;
    auto encoding = text_encoding(element[0]);
    if (!encoding) return std::nullopt;
    return byte_converter::read_text(*encoding, element.subspan(kTextAt));
  }));
}

}  // namespace zuvi::api::zuvi_device::structures
