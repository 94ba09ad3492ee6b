#pragma once
// The palette rows made for the open device rather than taken from a table:
// one key per function layer that toggles it and one that switches to it,
// and one key per named script slot. The rows that name an existing binding
// of these kinds (KeyLayout::devKeyData2KeyLayout) are made here too, so that
// a row picked from the palette and the row that names the binding it wrote
// carry the same mode and value.
#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "logic/keys/key_layout.hpp"

namespace zuvi::api::zuvi_device::structures {
class StringContent;
}

namespace palette_rows {

// "TgFn<layer>", mode 128, value the layer.
KeyLayout toggleLayerRow(int layer);
// "SwFn<layer>", mode 129, value the layer.
KeyLayout switchLayerRow(int layer);
// The toggle rows of layers 0 .. count - 1, then their switch rows; none
// while the count is unknown.
QList<KeyLayout> layerRows(std::optional<int> fnLayerCount);

// Script `slot` labelled `label`: mode 64 + slot with value 0 for slots 0 to
// 63, mode 240 with the slot + 1 in the value's top byte above; nothing for a
// slot that no binding can run (outside 0 to 254).
std::optional<KeyLayout> scriptRow(int slot, QString label);

struct ScriptName {
  int slot;
  QString name;
  bool operator==(const ScriptName&) const = default;
};
// The named slots of the device's script-name records (record i is slot i),
// in slot order: a record whose text is absent or empty names nothing.
std::vector<ScriptName> scriptNames(const std::vector<zuvi::api::zuvi_device::structures::StringContent>& records);
// One row per name that a binding can run, in order.
QList<KeyLayout> scriptRows(const std::vector<ScriptName>& names);

}  // namespace palette_rows
