/*
 * Translates between characters and key usages through two arrays, filled on first use from the
 * letter range and the symbol table. Zero marks an empty slot in both, which the look-ups turn
 * into nothing, so no key may be given usage 0.
 */
#include "logic/scripts/key_codes.hpp"

#include <array>

namespace {

// Unshifted character, shifted character, usage.
struct KeyChars {
  char plain;
  char shifted;
  int usage;
};

constexpr KeyChars kDigitsAndSymbols[] = {
    {'1', '!', 30}, {'2', '@', 31},  {'3', '#', 32}, {'4', '$', 33}, {'5', '%', 34},
    {'6', '^', 35}, {'7', '&', 36},  {'8', '*', 37}, {'9', '(', 38}, {'0', ')', 39},
    {'-', '_', 45}, {'=', '+', 46},  {'[', '{', 47}, {']', '}', 48}, {'\\', '|', 49},
    {';', ':', 51}, {'\'', '"', 52}, {'`', '~', 53}, {',', '<', 54}, {'.', '>', 55},
    {'/', '?', 56},
};
constexpr int kUsageOfA = 4;

struct KeyCodeTables {
  std::array<int, 128> usageOf{};  // 0: no key
  std::array<char, 256> charOf{};  // 0: no character

  void add(char plain, char shifted, int usage) {
    usageOf[std::size_t(plain)] = usage;
    usageOf[std::size_t(shifted)] = usage;
    // Only the shifted character is kept, so a round trip can change case: 'a' gives 4, and 4
    // gives 'A'.
    charOf[std::size_t(usage)] = shifted;
  }

  KeyCodeTables() {
    // Letter usages run in alphabetical order: 'c' has i = 2 and gets usage 6.
    for (int i = 0; i < 26; ++i) add(char('a' + i), char('A' + i), kUsageOfA + i);
    for (const KeyChars& key : kDigitsAndSymbols) add(key.plain, key.shifted, key.usage);
  }
};

const KeyCodeTables& keyCodeTables() {
  static const KeyCodeTables instance;
  return instance;
}

}  // namespace

std::optional<int> KeyCodes::ascii2HidKey(QChar character) {
  const char16_t unit = character.unicode();
  // Must precede the look-up, since usageOf has just 128 slots.
  if (unit >= 128) return std::nullopt;
  const int usage = keyCodeTables().usageOf[unit];
  if (usage == 0) return std::nullopt;
  return usage;
}

std::optional<QChar> KeyCodes::hidKey2Ascii(int usage) {
  if (usage < 0 || usage > 255) return std::nullopt;
  const char character = keyCodeTables().charOf[std::size_t(usage)];
  if (character == 0) return std::nullopt;
  return QChar::fromLatin1(character);
}
