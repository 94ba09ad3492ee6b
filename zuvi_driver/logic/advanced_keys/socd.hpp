#pragma once
// SOCD: two keys on one layer that the device keeps from acting at once,
// resolved by a mode (option byte 0, 0 to 4) with an exception when both
// are fully pressed (option byte 1, 0 or 1). key_data 0 and 1 hold the two
// keys' own functions. The record's bind_key is the two key indexes XOR-ed.
#include <memory>

#include "logic/advanced_keys/advanced_key_info.hpp"

class SOCD : public AdvancedKeyInfo {
 public:
  static constexpr int kMode = 3;
  static constexpr int kDefaultSocdMode = 3;  // last input priority

  // Over a slot as the device holds it: nothing is written.
  SOCD(int advIndex, AdvancedKeyBinding binding, int srcKeyId, int pairKeyId, int fnLayer);

  // A new SOCD in `binding`: the kind, bind_key, every function emptied (the
  // caller copies in the keys' own) and the default mode without the
  // both-pressed exception. The caller gives the lower key index as source.
  static std::shared_ptr<SOCD> create(int advIndex, AdvancedKeyBinding binding, int srcKeyId, int pairKeyId,
                                      int fnLayer);

  int pairKeyId;  // the higher of the two key indexes

  int socdMode() const;
  void setSocdMode(int mode);
  int bottomBehavior() const;
  void setBottomBehavior(int behavior);
};
