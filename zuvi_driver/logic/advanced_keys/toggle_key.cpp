/*
 * Sets up a fresh toggle key by writing into the binding, and keeps its delay in an option byte
 * rather than in the object, so reads and writes go through the slot.
 */
#include "logic/advanced_keys/toggle_key.hpp"

#include <utility>

#include "logic/advanced_keys/key_data_copy.hpp"

ToggleKey::ToggleKey(int advIndex, AdvancedKeyBinding binding, int srcKeyId, int fnLayer)
    : AdvancedKeyInfo(advIndex, std::move(binding), srcKeyId, fnLayer) {}

std::shared_ptr<ToggleKey> ToggleKey::create(int advIndex, AdvancedKeyBinding binding, int srcKeyId, int fnLayer,
                                             const KeyData& previous) {
  auto toggleKey = std::make_shared<ToggleKey>(advIndex, std::move(binding), srcKeyId, fnLayer);
  toggleKey->setMode(kMode);
  // A binding without entry 0 still gets its mode and delay.
  if (const auto toggled = toggleKey->binding.key_data(0)) {
    KeyDatExtension::clean(*toggled);
    KeyDatExtension::copyFrom(*toggled, previous);
  }
  toggleKey->setDelay(kDefaultDelay);
  return toggleKey;
}

int ToggleKey::delay() const { return option(0); }

void ToggleKey::setDelay(int delay) { setOption(0, delay); }
