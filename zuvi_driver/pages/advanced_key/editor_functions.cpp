/*
 * Reads and writes a binding's entries by way of palette rows, going through key_data and the
 * KeyLayout conversions.
 */
#include "pages/advanced_key/editor_functions.hpp"

#include "logic/advanced_keys/key_data_copy.hpp"

namespace advanced_key {

std::optional<KeyLayout> functionRow(const AdvancedKeyBinding& binding, std::size_t index) {
  const auto entry = binding.key_data(index);
  return entry ? KeyLayout::devKeyData2KeyLayout(*entry) : std::nullopt;
}

bool isEmptyFunction(const AdvancedKeyBinding& binding, std::size_t index) {
  const auto row = functionRow(binding, index);
  // A missing entry and an entry no row names both give false, so false does not prove that a
  // function is bound.
  return row && row->label.isEmpty();
}

void writeFunction(const AdvancedKeyBinding& binding, std::size_t index, const std::optional<KeyLayout>& row) {
  const auto entry = binding.key_data(index);
  if (!entry) return;
  if (row) KeyLayout::keyLayout2DevKeyData(*row, *entry);
  else KeyDatExtension::clean(*entry);
}

}  // namespace advanced_key
