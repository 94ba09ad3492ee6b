// KeyLayout's conversions between palette rows and device bindings.
#include "logic/keys/key_layout.hpp"
#include "logic/keys/key_value_bytes.hpp"
#include "logic/keys/palette_rows.hpp"
#include "logic/keys/script_key_binding.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

using zuvi::api::zuvi_device::structures::KeyData;

namespace {

constexpr int kIndexedScriptMode = 240;
constexpr int kToggleLayerMode = 128;
constexpr int kSwitchLayerMode = 129;

// Modes whose palette row names every binding of the mode.
bool namesWholeMode(int mode) { return mode == 4 || mode == 6 || mode == 9 || mode == 10; }

}  // namespace

std::optional<KeyLayout> KeyLayout::devKeyData2KeyLayout(const KeyData& data) {
  const auto storedMode = data.key_mode();
  const auto storedValue = data.key_val();
  if (!storedMode || !storedValue) return std::nullopt;  // a cut-off record names nothing
  const int mode = *storedMode;
  const KeyValueBytes value = keyValueBytes(*storedValue);

  if (const auto script = ScriptKeyBinding::scriptIndex(mode, value)) {
    // In mode 240 the script number sits in b3, one higher than the index: script 2 packs to 3 <<
    // 24 = 50331648, which unpackKeyValue turns back into b3 = 3. Other script modes pack 0.
    const std::int64_t packed = mode == kIndexedScriptMode ? std::int64_t(*script + 1) << 24 : 0;
    return paletteKey(QStringLiteral("M") + QString::number(*script), mode, packed);
  }
  if (mode == kToggleLayerMode) return palette_rows::toggleLayerRow(value[0]);
  if (mode == kSwitchLayerMode) return palette_rows::switchLayerRow(value[0]);

  const auto& byMode = mode2KeyLayouts();
  const auto rows = byMode.find(mode);
  if (rows == byMode.end()) return std::nullopt;
  // These modes hold a single row, taken without comparing values, so the row's own value need not
  // match the binding's arguments.
  if (namesWholeMode(mode)) return rows->second.front();
  // All four bytes must match: {0, 4, 0, 0} packs to 1024 and finds the row A, but with modifier
  // bit 2 in b0 it packs to 1026 and finds none.
  const std::int64_t packed = packKeyValue(value);
  for (const KeyLayout& row : rows->second)
    if (row.value == packed) return row;
  return std::nullopt;
}

void KeyLayout::keyLayout2DevKeyData(const KeyLayout& layout, const KeyData& data) {
  data.key_mode(std::uint8_t(layout.mode));
  // Only the low 32 bits of the row's value reach the binding.
  const KeyValueBytes value = unpackKeyValue(layout.value);
  data.key_val(std::vector<std::uint8_t>(value.begin(), value.end()));
}
