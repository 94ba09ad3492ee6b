#pragma once
// How a key is bound to a device script: scripts 0 to 63 by modes 64 to 127
// (mode = 64 + index) with four argument bytes; scripts 64 to 254 by mode
// 240 with b3 = index + 1 and three argument bytes b0..b2.
#include <QString>
#include <cstdint>
#include <optional>
#include <span>

#include "logic/keys/key_value_bytes.hpp"
#include "zuvi/result.hpp"

class ScriptKeyBinding {
 public:
  static constexpr int kMaxScriptIndex = 254;

  // Modes 64 to 127 and 240.
  static bool isScriptMode(int mode);

  // The script a binding runs: mode − 64 for modes 64 to 127; b3 − 1 for mode
  // 240 when it has four value bytes and b3 ≥ 1; otherwise nothing.
  static std::optional<int> scriptIndex(int mode, std::span<const std::uint8_t> value);

  struct Binding {
    KeyValueBytes value;
    int mode;
  };

  // The value bytes and mode that bind a key, now in `currentMode` with
  // `value`, to script `index`. The arguments in b0..b2 stay; b3 becomes the
  // index byte in mode 240 and is cleared when leaving mode 240. An index
  // outside 0..254 is refused with an error naming scriptIndex.
  static zuvi::Result<Binding, QString> encode(std::span<const std::uint8_t> value, int currentMode,
                                               int index);
};
