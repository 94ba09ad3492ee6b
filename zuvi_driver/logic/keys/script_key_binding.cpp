/*
 * Converts between a key's mode and value bytes and the script index they select, in both
 * directions. A small index is carried by the mode itself, a larger one by the fourth value byte
 * under the indexed mode.
 */
#include "logic/keys/script_key_binding.hpp"

namespace {

constexpr int kFirstScriptMode = 64;
constexpr int kLastScriptMode = 127;
constexpr int kIndexedScriptMode = 240;

}  // namespace

bool ScriptKeyBinding::isScriptMode(int mode) {
  return (mode >= kFirstScriptMode && mode <= kLastScriptMode) || mode == kIndexedScriptMode;
}

std::optional<int> ScriptKeyBinding::scriptIndex(int mode, std::span<const std::uint8_t> value) {
  if (mode >= kFirstScriptMode && mode <= kLastScriptMode) return mode - kFirstScriptMode;
  if (mode == kIndexedScriptMode && value.size() >= 4 && value[3] >= 1) return value[3] - 1;
  return std::nullopt;
}

zuvi::Result<ScriptKeyBinding::Binding, QString> ScriptKeyBinding::encode(
    std::span<const std::uint8_t> value, int currentMode, int index) {
  if (index < 0 || index > kMaxScriptIndex)
    return zuvi::err(QStringLiteral("Invalid value for scriptIndex: %1 (valid range 0 to %2)")
                         .arg(index)
                         .arg(kMaxScriptIndex));
  Binding binding{keyValueBytes(value), 0};
  const int directScripts = kLastScriptMode - kFirstScriptMode + 1;
  if (index >= directScripts) {
    // Index 64 is stored as 65 and the largest, 254, as 255, so the byte cannot overflow and 0
    // stays free to mean no script.
    binding.value[3] = std::uint8_t(index + 1);
    binding.mode = kIndexedScriptMode;
  } else {
    binding.mode = kFirstScriptMode + index;
    // In a direct mode b3 is an ordinary argument, so it is cleared just when it still holds an
    // old index byte.
    if (currentMode == kIndexedScriptMode) binding.value[3] = 0;
  }
  return binding;
}
