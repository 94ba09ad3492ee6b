/*
 * Pairs an encoding byte with an area of text bytes and reads or writes the text under that
 * encoding. create takes the encoding from the first byte of a buffer and the text from the rest,
 * whereas new_ treats the whole buffer as UTF-16LE text. Changing the encoding rewrites the text
 * in the same area, cut to what fits.
 */
#include "zuvi/api/zuvi_device/structures/string_content.hpp"

#include <algorithm>

#include "api/zuvi_device/byte_converter/text_codec.hpp"

namespace zuvi::api::zuvi_device::structures {

using byte_converter::kEncodingUtf16le;

StringContent StringContent::new_(RwBytes view) { return StringContent(kEncodingUtf16le, std::move(view)); }

StringContent StringContent::empty() { return new_(RwBytes::new_({})); }

Result<StringContent> StringContent::create(RwBytes view) {
  // Leaving here on an empty buffer also keeps len() - 1 below from wrapping.
  if (view.len() == 0) return err(std::string("encoding not found in StringContent"));
  auto encoding = view.read_u8(0);
  if (!encoding) return err(std::string("encoding not found in StringContent"));
  auto text_area = view.ref_at(1, view.len() - 1);
  if (!text_area) return err(std::string("bytes not found in StringContent"));
  return StringContent(encoding, std::move(*text_area));
}

StringContent StringContent::deep_clone() const { return StringContent(encoding_byte_, bytes_.deep_clone()); }

std::optional<std::string> StringContent::str(std::optional<std::string_view> text) const {
  if (!encoding_byte_) return std::nullopt;
  return bytes_.str(*encoding_byte_, 0, text);
}

std::vector<std::uint8_t> StringContent::get_str_len(std::uint8_t encoding, std::string_view text) {
  return byte_converter::char_byte_lengths(encoding, text);
}

// Sums the encoded sizes of the current text's characters, not the size of the area; unreadable
// text gives 0 and the sum is capped at 65535.
std::uint16_t StringContent::len() const {
  auto text = str();
  if (!text) return 0;
  std::size_t total = 0;
  for (auto n : get_str_len(*encoding_byte_, *text)) total += n;
  return static_cast<std::uint16_t>(std::min<std::size_t>(total, UINT16_MAX));
}

std::optional<std::uint8_t> StringContent::encoding(std::optional<std::uint8_t> value) {
  if (!value) return encoding_byte_;
  // A text that cannot be read (none, or invalid under its encoding) counts
  // as empty: the area then gets the new encoding's terminator, so that it
  // reads as empty under the new encoding as well.
  const std::string text = str().value_or(std::string());
  // This must come after the read above, because str() decodes with encoding_byte_.
  encoding_byte_ = *value;
  const std::size_t terminator = *value == kEncodingUtf16le ? 2 : 1;
  const auto lengths = get_str_len(*value, text);
  // Room for the terminator is set aside first and characters are kept whole. With 6 bytes,
  // UTF-16LE "abc" keeps two characters: 2 + 2 + 2 = 6.
  std::size_t used = terminator;
  std::size_t kept = 0;
  while (kept < lengths.size() && used + lengths[kept] <= bytes_len()) used += lengths[kept++];
  str(byte_converter::leading_chars(text, kept));
  return value;
}

}  // namespace zuvi::api::zuvi_device::structures
