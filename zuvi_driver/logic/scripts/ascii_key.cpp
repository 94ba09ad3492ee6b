/*
 * Copies a short ASCII word into a key's fixed buffer, upper-casing it on request.
 */
#include "logic/scripts/ascii_key.hpp"

std::optional<AsciiKey> asciiKey(QStringView text, bool upperCase) {
  // Tested first so that the loop cannot write past chars_; exactly 31 characters still fit.
  if (std::size_t(text.size()) > AsciiKey::kCapacity) return std::nullopt;
  AsciiKey key;
  for (QChar c : text) {
    const char16_t unit = c.unicode();
    if (unit > 0x7F) return std::nullopt;
    char ascii = char(unit);
    if (upperCase && ascii >= 'a' && ascii <= 'z') ascii = char(ascii - 'a' + 'A');
    key.chars_[key.length_++] = ascii;
  }
  return key;
}
