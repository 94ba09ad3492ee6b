#pragma once
// Copying and clearing key bindings in place. A binding's function is its
// key mode and its four value bytes; the reserved bytes belong to the entry
// and are neither copied nor cleared.
#include <span>

#include "zuvi/api/zuvi_device/structures/key_info.hpp"

namespace KeyDatExtension {

using KeyData = zuvi::api::zuvi_device::structures::KeyData;

// `target` takes the key mode and value bytes of `other`.
void copyFrom(const KeyData& target, const KeyData& other);
// Key mode 0 with value [0, 0, 0, 0]: an empty binding.
void clean(const KeyData& target);

}  // namespace KeyDatExtension

namespace CopyKeyDataList {

using KeyData = zuvi::api::zuvi_device::structures::KeyData;

// copyFrom entry by entry, as far as the shorter list goes.
void copyFrom(std::span<const KeyData> targets, std::span<const KeyData> sources);
void clean(std::span<const KeyData> targets);

}  // namespace CopyKeyDataList
