#pragma once
// The colours of the key states, shared by the trigger record, the legend
// squares of the number fields and the level editors.
#include <QColor>

#include "pages/analog_key/analog_key_model.hpp"
#include "themes/color_scheme.hpp"

struct TriggerColors {
  QColor released, triggered, rtTriggered, rtReleased;
  QColor band;  // the RT-match band

  static TriggerColors of(const ColorScheme& colors) {
    return {colors.onPrimaryContainer, colors.primaryFixedDim, colors.error, colors.tertiary,
            withOpacity(colors.outline, 0.5)};
  }
  QColor stateColor(analog_key::KeyState state) const {
    switch (state) {
      case analog_key::KeyState::released: return released;
      case analog_key::KeyState::triggered: return triggered;
      case analog_key::KeyState::rtTriggered: return rtTriggered;
      case analog_key::KeyState::rtReleased: return rtReleased;
    }
    return released;
  }
};
