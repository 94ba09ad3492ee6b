/*
 * Builds palette keys from an open device's layer count and script names. Script records pass
 * through scriptNames, which drops unnamed slots, and then scriptRows, which asks ScriptKeyBinding
 * how each remaining slot is bound. Nothing is cached, so a changed count or name needs a new
 * call.
 */
#include "logic/keys/palette_rows.hpp"

#include "logic/keys/key_value_bytes.hpp"
#include "logic/keys/script_key_binding.hpp"
#include "zuvi/api/zuvi_device/structures/string_content.hpp"

namespace palette_rows {

namespace {
constexpr int kToggleLayerMode = 128;
constexpr int kSwitchLayerMode = 129;
}  // namespace

KeyLayout toggleLayerRow(int layer) {
  return KeyLayout::paletteKey(QStringLiteral("TgFn") + QString::number(layer), kToggleLayerMode, layer);
}

KeyLayout switchLayerRow(int layer) {
  return KeyLayout::paletteKey(QStringLiteral("SwFn") + QString::number(layer), kSwitchLayerMode, layer);
}

QList<KeyLayout> layerRows(std::optional<int> fnLayerCount) {
  QList<KeyLayout> rows;
  const int count = fnLayerCount.value_or(0);
  // A count of 2 gives TgFn0, TgFn1, SwFn0, SwFn1.
  for (int layer = 0; layer < count; ++layer) rows.append(toggleLayerRow(layer));
  for (int layer = 0; layer < count; ++layer) rows.append(switchLayerRow(layer));
  return rows;
}

std::optional<KeyLayout> scriptRow(int slot, QString label) {
  const auto binding = ScriptKeyBinding::encode(KeyValueBytes{}, 0, slot);
  if (!binding) return std::nullopt;
  return KeyLayout::paletteKey(std::move(label), binding->mode, packKeyValue(binding->value));
}

std::vector<ScriptName> scriptNames(const std::vector<zuvi::api::zuvi_device::structures::StringContent>& records) {
  std::vector<ScriptName> names;
  // The slot is the record's index, not its place in the result: if record 1 is empty, records 0
  // and 2 still yield slots 0 and 2.
  for (std::size_t slot = 0; slot < records.size(); ++slot) {
    const auto text = records[slot].str();
    if (text && !text->empty()) names.push_back({int(slot), QString::fromStdString(*text)});
  }
  return names;
}

QList<KeyLayout> scriptRows(const std::vector<ScriptName>& names) {
  QList<KeyLayout> rows;
  for (const ScriptName& name : names)
    if (auto row = scriptRow(name.slot, name.name)) rows.append(std::move(*row));
  return rows;
}

}  // namespace palette_rows
