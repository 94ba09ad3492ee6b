/*
 * Sets up a fresh mod-tap by writing straight into the binding's entries and option bytes. The
 * constructor only passes its arguments on, so a slot already in use can be wrapped without
 * change.
 */
#include "logic/advanced_keys/mod_tap.hpp"

#include <utility>

#include "logic/advanced_keys/key_data_copy.hpp"

ModTap::ModTap(int advIndex, AdvancedKeyBinding binding, int srcKeyId, int fnLayer)
    : AdvancedKeyInfo(advIndex, std::move(binding), srcKeyId, fnLayer) {}

std::shared_ptr<ModTap> ModTap::create(int advIndex, AdvancedKeyBinding binding, int srcKeyId, int fnLayer,
                                       const KeyData& previous) {
  auto modTap = std::make_shared<ModTap>(advIndex, std::move(binding), srcKeyId, fnLayer);
  modTap->setMode(kMode);
  const auto first = modTap->binding.key_data(0);
  const auto second = modTap->binding.key_data(1);
  // Cleaned before the copy, because copyFrom leaves a field alone when the previous function does
  // not yield it.
  if (first) KeyDatExtension::clean(*first);
  if (second) KeyDatExtension::clean(*second);
  if (first) KeyDatExtension::copyFrom(*first, previous);
  modTap->setDelay(kDefaultDelay);
  return modTap;
}

int ModTap::delay() const { return option(0); }

void ModTap::setDelay(int delay) { setOption(0, delay); }
