#pragma once
// Printable ASCII characters (the blank excepted) and the keyboard usage of
// the US-layout key that types them. Both characters of a key give its usage;
// the reverse gives the key's shifted (or upper-case) character.
#include <QChar>
#include <optional>

class KeyCodes {
 public:
  static std::optional<int> ascii2HidKey(QChar character);
  static std::optional<QChar> hidKey2Ascii(int usage);
};
