#pragma once
// A two-thumb editor of one pair of levels of the edited key: a narrow
// vertical bar whose top is travel 0 and whose bottom is the key's stroke,
// coloured above, between and below the two levels, with a labelled thumb
// per level. Dragging a thumb moves it in steps of 0.1 mm and changes the
// record at every step (the thumbs never cross); letting go ends the change.
#include <QWidget>
#include <functional>

#include "pages/analog_key/analog_key_model.hpp"

class DraggableLevels : public QWidget {
 public:
  // `changed` after every change of the record (with the trigger-pair level
  // that moved), `changeEnded` when a drag ends.
  DraggableLevels(analog_key::AnalogKeyInfo2 record, analog_key::DraggableLevelsType pair,
                  std::function<void(std::optional<analog_key::DraggableLevelField>)> changed,
                  std::function<void()> changeEnded, QWidget* parent = nullptr);

  analog_key::DraggableLevelsType pair() const { return pair_; }
  // Where a thumb's value is drawn (widget pixels), for a level in µm.
  double yOf(int um) const;
  // The pixels that stand for the whole stroke.
  double scalePixels() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct Drag {
    bool startThumb = true;
    double originY = 0;
    int originValue = 0;
  };

  analog_key::AnalogKeyInfo2 record_;
  analog_key::DraggableLevelsType pair_;
  std::function<void(std::optional<analog_key::DraggableLevelField>)> changed_;
  std::function<void()> changeEnded_;
  std::optional<Drag> drag_;
};
