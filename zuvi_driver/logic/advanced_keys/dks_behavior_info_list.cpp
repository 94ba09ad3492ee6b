/*
 * Presents four neighbouring option bytes of a slot's record as a list of fixed length.
 */
#include "logic/advanced_keys/dks_behavior_info_list.hpp"

#include <cassert>
#include <utility>

namespace {

// The two depths take options 0 and 1, so function 3 is at option 2 + 3 = 5.
constexpr std::uint64_t kFirstOption = 2;

}  // namespace

DksBehaviorInfoList::DksBehaviorInfoList(AdvancedKeyBinding binding) : binding_(std::move(binding)) {}

int DksBehaviorInfoList::operator[](int k) const {
  // Checked by assert alone, which NDEBUG builds drop, so callers must keep k in range.
  assert(k >= 0 && k < kLength);
  return binding_.func_opt(kFirstOption + std::uint64_t(k)).value_or(0);
}

void DksBehaviorInfoList::set(int k, int value) {
  assert(k >= 0 && k < kLength);
  binding_.func_opt(kFirstOption + std::uint64_t(k), std::uint8_t(value));
}

zuvi::Result<void, QString> DksBehaviorInfoList::setLength(int length) {
  if (length != kLength) return zuvi::err(QStringLiteral("Cannot change length"));
  return {};
}
