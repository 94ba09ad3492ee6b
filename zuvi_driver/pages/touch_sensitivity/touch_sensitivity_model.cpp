/*
 * Computes what a touch record's optional fields mean on screen, an absent one counting as 0;
 * takeZero alone writes to the record.
 */
#include "pages/touch_sensitivity/touch_sensitivity_model.hpp"

#include <algorithm>
#include <cstdlib>

namespace touch_sensitivity {

int delta(const TouchSensitivity& record) {
  return std::abs(int(record.raw_data().value_or(0)) - int(record.zero_pos().value_or(0)));
}

std::pair<int, int> sliderRange(const TouchSensitivity& record) {
  return {0, int(record.trigger_value_range().value_or(0))};
}

int sliderValue(const TouchSensitivity& record) {
  // Without a range both bounds are 0, so the value is 0 too.
  return std::clamp(int(record.trigger_value().value_or(0)), 0, sliderRange(record).second);
}

void takeZero(const TouchSensitivity& record) { record.zero_pos(record.raw_data().value_or(0)); }

}  // namespace touch_sensitivity
