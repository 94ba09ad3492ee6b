/*
 * Appends an integer in a chosen base to a QString: the digits go to a stack buffer first, then
 * sign, padding zeros and digits are added.
 */
#include "logic/scripts/number_text.hpp"

#include <array>
#include <charconv>
#include <cstdlib>

void appendNumber(QString& out, qint64 value, int base, int minDigits, bool upperCase) {
  std::array<char, 72> digits{};
  // The magnitude of the most negative value does not fit qint64.
  const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude, base).ptr;
  const qsizetype count = end - digits.data();
  if (value < 0) out += u'-';
  // The sign is not counted: -10 in base 16 with minDigits 4 becomes "-000a".
  for (qsizetype i = count; i < minDigits; ++i) out += u'0';
  for (const char* c = digits.data(); c != end; ++c)
    out += QLatin1Char(upperCase && *c >= 'a' ? char(*c - 'a' + 'A') : *c);
}
