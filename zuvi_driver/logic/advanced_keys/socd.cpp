/*
 * Sets up a fresh SOCD record in place and reads or writes its two settings as option bytes. The
 * pair key is kept in the object, while the record stores only its combination with the source
 * key.
 */
#include "logic/advanced_keys/socd.hpp"

#include <utility>

#include "logic/advanced_keys/key_data_copy.hpp"

SOCD::SOCD(int advIndex, AdvancedKeyBinding binding, int srcKeyId, int pairKeyId, int fnLayer)
    : AdvancedKeyInfo(advIndex, std::move(binding), srcKeyId, fnLayer), pairKeyId(pairKeyId) {}

std::shared_ptr<SOCD> SOCD::create(int advIndex, AdvancedKeyBinding binding, int srcKeyId, int pairKeyId,
                                   int fnLayer) {
  auto socd = std::make_shared<SOCD>(advIndex, std::move(binding), srcKeyId, pairKeyId, fnLayer);
  socd->setMode(kMode);
  // Keys 5 and 9 give 12, and 12 ^ 5 gives 9 again.
  socd->binding.bind_key(std::uint8_t(srcKeyId ^ pairKeyId));
  CopyKeyDataList::clean(socd->binding.key_datas());
  socd->setSocdMode(kDefaultSocdMode);
  socd->setBottomBehavior(0);
  return socd;
}

int SOCD::socdMode() const { return option(0); }

void SOCD::setSocdMode(int mode) { setOption(0, mode); }

int SOCD::bottomBehavior() const { return option(1); }

void SOCD::setBottomBehavior(int behavior) { setOption(1, behavior); }
