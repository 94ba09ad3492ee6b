#pragma once
// The editor of one pair of levels of the edited key, dragged on an
// AdvancedRangeSlider whose range is the key's stroke: release and trigger
// level, the RT bounds, or RT trigger and RT release. Every step of a drag
// changes the record by the pair's rule, and a step back to the values the
// drag started from puts the pair's levels back as they were; letting go
// elsewhere ends the change.
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

#include "pages/analog_key/analog_key_model.hpp"

class AdvancedRangeSlider;

class DraggableLevels : public QWidget {
 public:
  // `changed` after every change of the record (with the trigger-pair level
  // that moved), `changeEnded` when a drag ends.
  DraggableLevels(analog_key::AnalogKeyInfo2 record, analog_key::DraggableLevelsType type,
                  std::function<void(std::optional<analog_key::DraggableLevelField>)> changed,
                  std::function<void()> changeEnded, QWidget* parent = nullptr);

  analog_key::DraggableLevelsType type() const { return type_; }
  AdvancedRangeSlider* slider() const { return slider_; }
  // Shows the record's levels and stroke again.
  void refresh();

 private:
  analog_key::AnalogKeyInfo2 record_;
  analog_key::DraggableLevelsType type_;
  std::function<void(std::optional<analog_key::DraggableLevelField>)> changed_;
  AdvancedRangeSlider* slider_ = nullptr;
  // The record and the thumbs' values as the last drag took the slider.
  struct Taken {
    analog_key::AnalogKeyInfo2 record;
    std::pair<int, int> values;
  };
  std::optional<Taken> taken_;
};
