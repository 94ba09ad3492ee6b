#pragma once
// The editor of one pair of levels of the edited key, dragged on an
// AdvancedRangeSlider whose range is the key's stroke: release and trigger
// level, the RT bounds, or RT trigger and RT release. Every step of a drag
// changes the record by the pair's rule; letting go ends the change.
#include <QWidget>
#include <functional>
#include <optional>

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
};
