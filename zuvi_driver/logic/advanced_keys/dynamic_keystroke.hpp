#pragma once
// Dynamic keystroke: one key with four functions (key_data 0 to 3), each
// acting at two press depths (option bytes 0 and 1, in 0.05 mm) as its
// behaviour byte says (option bytes 2 to 5).
#include <array>
#include <memory>
#include <span>

#include "logic/advanced_keys/advanced_key_info.hpp"
#include "logic/advanced_keys/dks_behavior_info_list.hpp"

class DynamicKeystroke : public AdvancedKeyInfo {
 public:
  static constexpr int kMode = 1;
  static constexpr double kDepthStep = 0.05;  // mm per depth byte
  static constexpr double kDefaultDepth0 = 1.3;
  static constexpr double kDefaultDepth1 = 3.7;

  // Over a slot as the device holds it: nothing is written.
  DynamicKeystroke(int advIndex, AdvancedKeyBinding binding, int srcKeyId, int fnLayer, double stroke);

  // A new dynamic keystroke in `binding`: the kind, the default depths, the
  // given behaviour bytes, and `functions` copied over emptied functions
  // (the key's previous function alone, as a rule).
  static std::shared_ptr<DynamicKeystroke> create(int advIndex, AdvancedKeyBinding binding, int srcKeyId,
                                                  int fnLayer, double stroke, const std::array<int, 4>& behaviors,
                                                  std::span<const KeyData> functions);

  // The key's full travel in mm, the bound of the second depth; not stored
  // on the device.
  double stroke;

  // Depths in mm, stored as the nearest step (halves away from zero).
  double deepth0() const;
  void setDeepth0(double mm);
  double deepth1() const;
  void setDeepth1(double mm);

  DksBehaviorInfoList behaviorInfo() const;
  void setBehaviorInfo(int behavior0, int behavior1, int behavior2, int behavior3);
};
