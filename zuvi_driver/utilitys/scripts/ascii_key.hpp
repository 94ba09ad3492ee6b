#pragma once
// Look-up keys for the script language's names (mnemonics, registers and key
// names are short ASCII words): the word, upper-cased for the case-insensitive
// tables, in a fixed buffer, so that a look-up on every parsed word allocates
// nothing.
#include <QStringView>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class AsciiKey {
 public:
  static constexpr std::size_t kCapacity = 31;
  std::string_view view() const { return {chars_.data(), length_}; }
  std::string value() const { return std::string(view()); }
  operator std::string_view() const { return view(); }

 private:
  friend std::optional<AsciiKey> asciiKey(QStringView text, bool upperCase);
  std::array<char, kCapacity> chars_{};
  std::size_t length_ = 0;
};

// Nothing for a word that is not ASCII or longer than the capacity: no name of
// the language is.
std::optional<AsciiKey> asciiKey(QStringView text, bool upperCase);
inline std::optional<AsciiKey> upperAsciiKey(QStringView text) { return asciiKey(text, true); }
inline std::optional<AsciiKey> exactAsciiKey(QStringView text) { return asciiKey(text, false); }

struct AsciiKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const {
    return std::hash<std::string_view>{}(key);
  }
};
