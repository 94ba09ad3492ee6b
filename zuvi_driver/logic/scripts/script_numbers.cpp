/*
 * Turns script text into signed 64-bit values in two steps that both parsers share: readDigits
 * collects an unsigned magnitude and marks overflow, then applySign fits it into the signed range.
 * The parsers differ in the prefixes and signs they take and in what they do with a number that is
 * too large.
 */
#include "logic/scripts/script_numbers.hpp"

#include <limits>

int hexDigitValue(QChar c) {
  const char16_t unit = c.unicode();
  if (unit >= '0' && unit <= '9') return unit - '0';
  if (unit >= 'a' && unit <= 'f') return unit - 'a' + 10;
  if (unit >= 'A' && unit <= 'F') return unit - 'A' + 10;
  return -1;
}

namespace {

struct Magnitude {
  quint64 value = 0;
  // Kept apart from "not a number", so that parseOprandNumber can saturate the one and refuse the
  // other.
  bool overflow = false;
};

// Digits of the base, at least one; nothing when another character occurs.
std::optional<Magnitude> readDigits(QStringView digits, int base) {
  // Makes a lone "-" or "0x" no number.
  if (digits.isEmpty()) return std::nullopt;
  Magnitude magnitude;
  for (QChar c : digits) {
    const int digit = hexDigitValue(c);
    if (digit < 0 || digit >= base) return std::nullopt;
    // Tested before multiplying, which could wrap: in base 10, after 1844674407370955161 a digit 5
    // still fits and a 6 overflows. The loop goes on after an overflow, so a later bad character
    // still refuses the word.
    if (magnitude.value > (std::numeric_limits<quint64>::max() - quint64(digit)) / quint64(base))
      magnitude.overflow = true;
    else
      magnitude.value = magnitude.value * quint64(base) + quint64(digit);
  }
  return magnitude;
}

constexpr quint64 kMaxPositive = quint64(std::numeric_limits<qint64>::max());

// Signed value of a magnitude; nothing when it does not fit 64 bits.
std::optional<qint64> applySign(const Magnitude& magnitude, bool negative) {
  if (magnitude.overflow) return std::nullopt;
  if (!negative) {
    if (magnitude.value > kMaxPositive) return std::nullopt;
    return qint64(magnitude.value);
  }
  // The negative side reaches one further, to 9223372036854775808, the magnitude of the smallest
  // qint64.
  if (magnitude.value > kMaxPositive + 1) return std::nullopt;
  return qint64(0 - magnitude.value);
}

}  // namespace

std::optional<qint64> parseOprandNumber(QStringView word) {
  bool negative = false;
  if (word.startsWith(u'+') || word.startsWith(u'-')) {
    negative = word.front() == u'-';
    word = word.sliced(1);
  }
  // Checked after the sign is cut off, so "-0x10" gives -16.
  const bool hex = word.startsWith(u"0x") || word.startsWith(u"0X");
  const auto magnitude = hex ? readDigits(word.sliced(2), 16) : readDigits(word, 10);
  if (!magnitude) return std::nullopt;
  if (const auto value = applySign(*magnitude, negative)) return value;
  return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

std::optional<qint64> parseDataNumber(QStringView word) {
  // Checked on the whole word and in lower case only: "-0x10" and "0X10" fall to the decimal
  // branch, where the x refuses them.
  if (word.startsWith(u"0x")) {
    const auto magnitude = readDigits(word.sliced(2), 16);
    return magnitude ? applySign(*magnitude, false) : std::nullopt;
  }
  if (word.startsWith(u"0b")) {
    const auto magnitude = readDigits(word.sliced(2), 2);
    return magnitude ? applySign(*magnitude, false) : std::nullopt;
  }
  bool negative = false;
  if (word.startsWith(u'+') || word.startsWith(u'-')) {
    negative = word.front() == u'-';
    word = word.sliced(1);
  }
  const auto magnitude = readDigits(word, 10);
  return magnitude ? applySign(*magnitude, negative) : std::nullopt;
}
