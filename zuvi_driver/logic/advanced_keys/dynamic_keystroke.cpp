/*
 * Keeps the depths, behaviour bytes and functions of a four-function key in its slot's record,
 * converting depths between millimetres and byte steps at each access. The constructor takes the
 * record as it is; create goes through the constructor and then overwrites the kind, depths,
 * behaviours and functions.
 */
#include "logic/advanced_keys/dynamic_keystroke.hpp"

#include <cmath>
#include <utility>

#include "logic/advanced_keys/key_data_copy.hpp"

namespace {

// Rounded because a division by 0.05 may land just below a whole number, which truncation would
// turn into one step less. 1.3 mm gives 26 and 3.7 mm gives 74.
int depthByte(double mm) { return int(std::lround(mm / DynamicKeystroke::kDepthStep)); }

}  // namespace

DynamicKeystroke::DynamicKeystroke(int advIndex, AdvancedKeyBinding binding, int srcKeyId, int fnLayer,
                                   double stroke)
    : AdvancedKeyInfo(advIndex, std::move(binding), srcKeyId, fnLayer), stroke(stroke) {}

std::shared_ptr<DynamicKeystroke> DynamicKeystroke::create(int advIndex, AdvancedKeyBinding binding, int srcKeyId,
                                                           int fnLayer, double stroke,
                                                           const std::array<int, 4>& behaviors,
                                                           std::span<const KeyData> functions) {
  auto dks = std::make_shared<DynamicKeystroke>(advIndex, std::move(binding), srcKeyId, fnLayer, stroke);
  dks->setMode(kMode);
  dks->setDeepth0(kDefaultDepth0);
  dks->setDeepth1(kDefaultDepth1);
  dks->setBehaviorInfo(behaviors[0], behaviors[1], behaviors[2], behaviors[3]);
  const auto slotFunctions = dks->binding.key_datas();
  // Emptied before the copy, since `functions` may hold fewer than four entries and the rest would
  // keep what the slot held before.
  CopyKeyDataList::clean(slotFunctions);
  CopyKeyDataList::copyFrom(slotFunctions, functions);
  return dks;
}

double DynamicKeystroke::deepth0() const { return option(0) * kDepthStep; }

void DynamicKeystroke::setDeepth0(double mm) { setOption(0, depthByte(mm)); }

double DynamicKeystroke::deepth1() const { return option(1) * kDepthStep; }

void DynamicKeystroke::setDeepth1(double mm) { setOption(1, depthByte(mm)); }

DksBehaviorInfoList DynamicKeystroke::behaviorInfo() const { return DksBehaviorInfoList(binding); }

void DynamicKeystroke::setBehaviorInfo(int behavior0, int behavior1, int behavior2, int behavior3) {
  // The list is a temporary built from a copy of `binding`, so the writes rely on that copy
  // sharing its bytes with this record.
  DksBehaviorInfoList list(binding);
  list.set(0, behavior0);
  list.set(1, behavior1);
  list.set(2, behavior2);
  list.set(3, behavior3);
}
