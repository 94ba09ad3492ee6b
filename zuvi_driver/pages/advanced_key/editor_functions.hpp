#pragma once
// The bound functions of a binding as the editors' boxes show and change
// them: each key_data entry stands for the palette row that names it.
#include <cstddef>
#include <optional>

#include "logic/keys/key_layout.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

namespace advanced_key {

using AdvancedKeyBinding = zuvi::api::zuvi_device::structures::AdvancedKeyBinding;

// The palette row that names entry `index`, or none (no such entry, or no
// row names it).
std::optional<KeyLayout> functionRow(const AdvancedKeyBinding& binding, std::size_t index);
// An entry is empty when the row naming it has no label (the empty basic
// row, mode 0 and value 0); one that no row names is not empty.
bool isEmptyFunction(const AdvancedKeyBinding& binding, std::size_t index);
// Entry `index` takes the row's mode and value; none empties it.
void writeFunction(const AdvancedKeyBinding& binding, std::size_t index, const std::optional<KeyLayout>& row);

}  // namespace advanced_key
