#pragma once
// AdvancedSystemConfig: a record with the layout of the system command's
// payload: the guard word, the sub-command and the place of its complement.
// It stores what it is given; it neither computes nor checks the complement.
#include <optional>

#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

class AdvancedSystemConfig : public FullRecord<AdvancedSystemConfig> {
 public:
  using FullRecord::FullRecord;

  OptU16 data(OptU16 value = std::nullopt) const { return bytes_.u16(0, value); }
  OptU8 sub_cmd(OptU8 value = std::nullopt) const { return bytes_.u8(2, value); }
  OptU8 sub_cmd_inv(OptU8 value = std::nullopt) const { return bytes_.u8(3, value); }
};

}  // namespace zuvi::api::zuvi_device::structures
