/*
 * Each entry is handled through KeyData's own accessors, with the list versions looping over the
 * single-entry ones, so entries past the shorter list keep their contents.
 */
#include "logic/advanced_keys/key_data_copy.hpp"

#include <algorithm>

namespace KeyDatExtension {

void copyFrom(const KeyData& target, const KeyData& other) {
  // A field that `other` does not yield is skipped and keeps its old content in `target`.
  if (const auto mode = other.key_mode()) target.key_mode(*mode);
  if (auto value = other.key_val()) target.key_val(std::move(*value));
}

void clean(const KeyData& target) {
  target.key_mode(0);
  target.key_val(zuvi::api::zuvi_device::structures::Bytes{0, 0, 0, 0});
}

}  // namespace KeyDatExtension

namespace CopyKeyDataList {

void copyFrom(std::span<const KeyData> targets, std::span<const KeyData> sources) {
  const std::size_t count = std::min(targets.size(), sources.size());
  for (std::size_t i = 0; i < count; ++i) KeyDatExtension::copyFrom(targets[i], sources[i]);
}

void clean(std::span<const KeyData> targets) {
  for (const KeyData& target : targets) KeyDatExtension::clean(target);
}

}  // namespace CopyKeyDataList
