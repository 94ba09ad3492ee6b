#pragma once
// The behaviour bytes of a dynamic keystroke's four functions, option bytes
// 2 to 5 of its slot's record, as a list of four over the record: reading
// and writing an element reads and writes the record.
#include <QString>

#include "zuvi/api/zuvi_device/structures/key_info.hpp"
#include "zuvi/result.hpp"

class DksBehaviorInfoList {
 public:
  using AdvancedKeyBinding = zuvi::api::zuvi_device::structures::AdvancedKeyBinding;

  static constexpr int kLength = 4;

  explicit DksBehaviorInfoList(AdvancedKeyBinding binding);

  int length() const { return kLength; }
  // The behaviour byte of function k (0 to 3); 0 where the record has none.
  int operator[](int k) const;
  void set(int k, int value);
  // The list always has four elements: any other length is refused.
  zuvi::Result<void, QString> setLength(int length);

 private:
  AdvancedKeyBinding binding_;
};
