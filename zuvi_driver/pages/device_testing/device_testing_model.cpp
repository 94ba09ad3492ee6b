#include "pages/device_testing/device_testing_model.hpp"

#include <stdexcept>

#include "logic/keys/key_names.hpp"

namespace device_testing {

using zuvi::api::zuvi_device::structures::KeyData;
using zuvi::api::zuvi_device::structures::KeyInfo;

std::vector<std::uint8_t> keyBitmap(std::size_t keyCount, std::size_t index) {
  if (index >= keyCount) throw std::out_of_range("Key index outside the device's keys");
  std::vector<std::uint8_t> bitmap((keyCount + 7) / 8, 0);
  bitmap[index / 8] = static_cast<std::uint8_t>(1u << (index % 8));
  return bitmap;
}

int fnLayerOf(const zuvi::api::zuvi_device::DeviceStatus& status) { return status.fn_layer.value_or(0); }

QStringList keyLabels(const AppL10n& l10n, std::span<const KeyInfo> records, int layer,
                      std::optional<int> profileCount) {
  // The keys that have a binding on the layer are named together; a key
  // without one keeps its place with an empty label, so that no label moves
  // to another key.
  std::vector<KeyData> bindings;
  std::vector<bool> bound;
  bound.reserve(records.size());
  for (const KeyInfo& record : records) {
    const std::vector<KeyData> fn = record.key_fn();
    const bool has = layer >= 0 && std::size_t(layer) < fn.size();
    bound.push_back(has);
    if (has) bindings.push_back(fn[std::size_t(layer)]);
  }
  const QStringList names = KeyNames::buildKeyNames(l10n, bindings, profileCount);
  QStringList labels;
  labels.reserve(qsizetype(records.size()));
  qsizetype next = 0;
  for (bool has : bound) labels.append(has && next < names.size() ? names[next++] : QString());
  return labels;
}

}  // namespace device_testing
