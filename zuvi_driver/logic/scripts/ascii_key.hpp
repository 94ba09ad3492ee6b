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
#include <unordered_map>

class AsciiKey {
 public:
  static constexpr std::size_t kCapacity = 31;
  std::string_view view() const { return {chars_.data(), length_}; }
  std::string value() const { return std::string(view()); }

 private:
  friend std::optional<AsciiKey> asciiKey(QStringView text, bool upperCase);
  std::array<char, kCapacity> chars_{};
  std::size_t length_ = 0;
};

// Nothing for a word that is not ASCII or longer than the capacity: no name of
// the language is.
std::optional<AsciiKey> asciiKey(QStringView text, bool upperCase);

struct AsciiKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

// Names of a table -> values, looked up by QStringView without allocating.
template <typename T>
class AsciiNameIndex {
 public:
  explicit AsciiNameIndex(bool ignoreCase) : ignoreCase_(ignoreCase) {}

  void insert(QStringView name, T value) {
    if (const auto key = asciiKey(name, ignoreCase_)) map_.emplace(key->value(), value);
  }

  // Null when no name matches.
  const T* find(QStringView name) const {
    const auto key = asciiKey(name, ignoreCase_);
    if (!key) return nullptr;
    const auto found = map_.find(key->view());
    return found == map_.end() ? nullptr : &found->second;
  }

 private:
  bool ignoreCase_;
  std::unordered_map<std::string, T, AsciiKeyHash, std::equal_to<>> map_;
};
