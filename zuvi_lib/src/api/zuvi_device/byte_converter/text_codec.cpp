/*
 * Converts between the library's UTF-8 texts and the zero-terminated texts a device stores.
 * Encoding walks the text by code point, goes through UTF-16 and ICU for GB18030, and appends the
 * terminator. Reading goes the other way: text_length finds the terminator, then decode_string
 * picks a tolerant ICU decoder or the strict UTF-8 check. Converters are opened per call and
 * nothing is shared between calls, while char_byte_lengths uses the same helpers as the encoder so
 * that its sizes match.
 */
#include "api/zuvi_device/byte_converter/text_codec.hpp"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <memory>
#include <stdexcept>

namespace zuvi::api::zuvi_device::byte_converter {
namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// An ICU converter for one of the device's encodings. The names are built in,
// so opening them cannot fail short of a broken ICU installation.
Converter open_converter(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(name, &status));
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU converter unavailable: ") + name);
  return converter;
}

// Malformed bytes reach fn as U+FFFD, so fn gets only valid code points. The macro moves i forward
// on each pass, which ends the loop.
template <typename Fn>
void for_each_code_point(std::string_view text, Fn&& fn) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT_OR_FFFD(data, i, length, c);
    fn(c);
  }
}

// One character as UTF-16: one unit, or a surrogate pair (high unit first).
void append_utf16(std::u16string& units, UChar32 c) {
  if (U_IS_BMP(c)) {
    units.push_back(static_cast<char16_t>(c));
  } else {
    units.push_back(static_cast<char16_t>(U16_LEAD(c)));
    units.push_back(static_cast<char16_t>(U16_TRAIL(c)));
  }
}

std::u16string to_utf16(std::string_view text) {
  std::u16string units;
  // Enough for any text, since UTF-16 never needs more units than UTF-8 has bytes: one byte gives
  // one unit, four bytes give two.
  units.reserve(text.size());
  for_each_code_point(text, [&](UChar32 c) { append_utf16(units, c); });
  return units;
}

// UTF-16 to UTF-8; the units come from ICU's decoders and are well formed.
std::string to_utf8(const std::u16string& units) {
  std::string out;
  // Three bytes per unit is the upper bound: a single unit takes at most three, and a surrogate
  // pair takes four for its two units.
  out.reserve(units.size() * 3);
  const auto length = static_cast<std::int32_t>(units.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(units.data(), i, length, c);
    std::uint8_t buffer[U8_MAX_LENGTH];
    std::int32_t n = 0;
    U8_APPEND_UNSAFE(buffer, n, c);
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
  }
  return out;
}

// GB18030 bytes of UTF-16 units; what the codec cannot carry becomes a
// decimal character reference.
Bytes gb18030_encode(const Converter& converter, const std::u16string& units) {
  UErrorCode status = U_ZERO_ERROR;
  // Set before the measuring call, because the references it writes count towards the length. Both
  // passes must produce the same bytes.
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_DEC, nullptr,
                        nullptr, &status);
  const auto source_length = static_cast<std::int32_t>(units.size());
  // Measuring pass: with no output buffer ICU returns the length needed and reports an overflow,
  // which is the expected outcome and not a failure.
  std::int32_t needed = ucnv_fromUChars(converter.get(), nullptr, 0, units.data(), source_length, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
  Bytes out(static_cast<std::size_t>(needed) + 1);  // room for ICU's own terminator
  // ICU functions return at once when handed a failed status, and the overflow counts as one, so
  // without this reset the second pass would write nothing.
  status = U_ZERO_ERROR;
  ucnv_fromUChars(converter.get(), reinterpret_cast<char*>(out.data()), static_cast<std::int32_t>(out.size()),
                  units.data(), source_length, &status);
  // Cuts off ICU's terminator; encode_string adds the device's own.
  out.resize(static_cast<std::size_t>(needed));
  return out;
}

// Replacement decoding with one of ICU's converters (malformed input as U+FFFD).
std::string decode_with(const char* name, std::span<const std::uint8_t> bytes) {
  auto converter = open_converter(name);
  UErrorCode status = U_ZERO_ERROR;
  const auto* source = reinterpret_cast<const char*>(bytes.data());
  const auto source_length = static_cast<std::int32_t>(bytes.size());
  // Measures first and converts second, as in gb18030_encode, with the same status reset in
  // between.
  std::int32_t needed = ucnv_toUChars(converter.get(), nullptr, 0, source, source_length, &status);
  std::u16string units(static_cast<std::size_t>(needed) + 1, u'\0');
  status = U_ZERO_ERROR;
  ucnv_toUChars(converter.get(), units.data(), static_cast<std::int32_t>(units.size()), source, source_length,
                &status);
  units.resize(static_cast<std::size_t>(needed));
  return to_utf8(units);
}

// Byte-order-mark sniffing first, then the fallback encoding.
std::string decode_with_bom(const char* fallback, std::span<const std::uint8_t> bytes) {
  // A mark overrides the fallback and is cut off before decoding, so it does not show up in the
  // text: FF FE 41 00 gives "A" even when the fallback is GB18030.
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    return decode_with("UTF-8", bytes.subspan(3));
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return decode_with("UTF-16LE", bytes.subspan(2));
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return decode_with("UTF-16BE", bytes.subspan(2));
  return decode_with(fallback, bytes);
}

std::optional<std::string> decode_strict_utf8(std::span<const std::uint8_t> bytes) {
  const auto length = static_cast<std::int32_t>(bytes.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes.data(), i, length, c);
    // U8_NEXT yields a negative value for an ill-formed sequence, and one of them rejects the
    // whole text. Valid bytes are copied unchanged, including a leading byte-order mark.
    if (c < 0) return std::nullopt;
  }
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The low byte of each unit goes first: U+1F600 is the pair D83D DE00 and is stored as 3D D8 00
// DE.
void append_utf16le(Bytes& out, UChar32 c) {
  std::u16string units;
  append_utf16(units, c);
  for (char16_t unit : units) {
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
}

void append_utf8(Bytes& out, UChar32 c) {
  std::uint8_t buffer[U8_MAX_LENGTH];
  std::int32_t n = 0;
  U8_APPEND_UNSAFE(buffer, n, c);
  out.insert(out.end(), buffer, buffer + n);
}

// Length of the stored text starting at `text` (its terminator excluded):
// up to the first zero byte (zero 16-bit unit for UTF-16LE), or up to the
// end of the data (its last whole unit for UTF-16LE) when there is none.
std::size_t text_length(std::uint8_t encoding, std::span<const std::uint8_t> text) {
  if (encoding != kEncodingUtf16le) {
    std::size_t end = 0;
    while (end < text.size() && text[end] != 0) ++end;
    return end;
  }
  // Steps by whole units, so a single zero byte does not end the text: 41 00 42 00 00 00 gives 4.
  // An odd last byte is left out: 41 00 42 00 43 also gives 4.
  std::size_t end = 0;
  while (end + 1 < text.size() && (text[end] != 0 || text[end + 1] != 0)) end += 2;
  return end;
}

}  // namespace

// encode_string treats an unknown encoding as UTF-8 instead of refusing it, so a caller that must
// refuse one checks here first, as RwBytes::str does.
bool is_text_encoding(std::uint8_t encoding) {
  return encoding == kEncodingGb18030 || encoding == kEncodingUtf16le || encoding == kEncodingUtf8;
}

Bytes encode_string(std::uint8_t encoding, std::string_view text) {
  Bytes out;
  if (encoding == kEncodingGb18030) {
    out = gb18030_encode(open_converter("gb18030"), to_utf16(text));
    out.push_back(0);
  } else if (encoding == kEncodingUtf16le) {
    for_each_code_point(text, [&](UChar32 c) { append_utf16le(out, c); });
    // The terminator is a whole zero unit, which is what text_length looks for in this encoding;
    // one zero byte would not end the text.
    out.insert(out.end(), {0, 0});
  } else {
    for_each_code_point(text, [&](UChar32 c) { append_utf8(out, c); });
    out.push_back(0);
  }
  return out;
}

std::optional<std::string> decode_string(std::uint8_t encoding, std::span<const std::uint8_t> bytes) {
  switch (encoding) {
    case kEncodingGb18030: return decode_with_bom("gb18030", bytes);
    case kEncodingUtf16le: return decode_with_bom("UTF-16LE", bytes);
    case kEncodingUtf8: return decode_strict_utf8(bytes);
    default: return std::nullopt;
  }
}

std::optional<std::string> read_text(std::uint8_t encoding, std::span<const std::uint8_t> stored) {
  const std::size_t length = text_length(encoding, stored);
  // An empty slot and an undecodable text give the same absent result.
  if (length == 0) return std::nullopt;
  return decode_string(encoding, stored.first(length));
}

// For "A中" the lengths are 1, 2 in GB18030, 2, 2 in UTF-16LE and 1, 3 in UTF-8.
std::vector<std::uint8_t> char_byte_lengths(std::uint8_t encoding, std::string_view text) {
  std::vector<std::uint8_t> lengths;
  if (encoding == kEncodingGb18030) {
    auto converter = open_converter("gb18030");
    for_each_code_point(text, [&](UChar32 c) {
      // Each character is encoded alone, through one converter opened for the whole text, so a
      // reference such as "&#NNN;" counts with its full length.
      std::u16string units;
      append_utf16(units, c);
      lengths.push_back(static_cast<std::uint8_t>(gb18030_encode(converter, units).size()));
    });
  } else if (encoding == kEncodingUtf16le) {
    for_each_code_point(text, [&](UChar32 c) { lengths.push_back(U_IS_BMP(c) ? 2 : 4); });
  } else {
    for_each_code_point(text, [&](UChar32 c) { lengths.push_back(static_cast<std::uint8_t>(U8_LENGTH(c))); });
  }
  return lengths;
}

// Cuts only between code points: two characters of "é1a" are three bytes. A count beyond the end
// gives the whole text. The result points into the caller's storage and must not outlive it.
std::string_view leading_chars(std::string_view text, std::size_t count) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t end = 0;
  for (std::size_t i = 0; i < count && end < length; ++i) U8_FWD_1(data, end, length);
  return text.substr(0, static_cast<std::size_t>(end));
}

}  // namespace zuvi::api::zuvi_device::byte_converter
