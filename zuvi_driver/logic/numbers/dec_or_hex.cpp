/*
 * Reads decimal or hexadecimal text digit by digit against the caller's limit; the 16-bit form
 * passes 0xFFFF, so narrowing its result loses nothing.
 */
#include "logic/numbers/dec_or_hex.hpp"

namespace {

// The value of `c` as a digit of `base` (10 or 16), or -1.
int digitValue(QChar c, int base) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (base == 16 && u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (base == 16 && u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

}  // namespace

std::optional<quint64> parseDecOrHex(const QString& text, quint64 max) {
  QStringView digits(text);
  int base = 10;
  // The prefix matches in lower case only; in "0X1F" the X is not a decimal digit, so the text is
  // refused.
  if (digits.startsWith(u"0x")) {
    digits = digits.mid(2);
    base = 16;
  }
  quint64 value = 0;
  for (QChar c : digits) {
    const int digit = digitValue(c, base);
    // The limit is tested before multiplying: with max 65535, 6553 may take the digit 5, but for 6
    // the bound is (65535 - 6) / 10 = 6552 and the text is refused.
    if (digit < 0 || value > (max - quint64(digit)) / quint64(base)) return std::nullopt;
    value = value * quint64(base) + quint64(digit);
  }
  return value;
}

std::optional<quint16> tryParseDecOrHexU16(const QString& text) {
  const auto value = parseDecOrHex(text, 0xFFFF);
  return value ? std::optional<quint16>(quint16(*value)) : std::nullopt;
}
