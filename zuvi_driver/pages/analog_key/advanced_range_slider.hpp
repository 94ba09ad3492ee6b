#pragma once
// A vertical two-thumb slider: a narrow bar whose top is 0 and whose bottom
// is its maximum, filled above the start value, between the two values and
// below the end value, with a labelled thumb per value (the start label
// above its value, the end label below, a line from the value to it).
// Dragging a thumb moves it in steps of 0.1 mm, within 0 and the maximum,
// and never past the other thumb. A press on a thumb (its label or its
// line) takes hold of it where it stands; a press on the track beside the
// thumbs brings the nearer one there, on the nearest step, and a drag goes
// on from there. A press elsewhere takes hold of the thumb whose label is
// nearer. The pointer back where it pressed puts both thumbs back where the
// press took them, also one the owner moved on the way. A press that
// changes nothing reports nothing: the end of a change is reported only
// when the values it is let go at are not those it was pressed on (a thumb
// dragged away and back changed nothing).
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

#include "themes/color_scheme.hpp"

class AdvancedRangeSlider : public QWidget {
 public:
  // The start and the end value, in µm; start ≤ end.
  using Values = std::pair<int, int>;
  // The colour role of each part of the bar (none: left clear).
  struct Fills {
    QColor ColorScheme::*upper = nullptr;
    QColor ColorScheme::*middle = nullptr;
    QColor ColorScheme::*lower = nullptr;
  };

  // `taken` when a press takes hold of a thumb, before anything moves;
  // `changed` at every step of a drag, `changeEnded` when it ends; both with
  // the values as the slider shows them.
  AdvancedRangeSlider(Fills fills, QString startLabel, QString endLabel, std::function<void()> taken,
                      std::function<void(Values)> changed, std::function<void(Values)> changeEnded,
                      QWidget* parent = nullptr);

  // What the slider shows; its owner sets them again after every change.
  void setRange(int maximum, Values values);
  Values values() const { return values_; }
  // Where a value is drawn (widget pixels).
  double yOf(int value) const;
  // The pixels that stand for the whole range.
  double scalePixels() const;
  // Where a thumb's label is drawn: above the start value, below the end value.
  QRectF labelRect(bool startThumb) const;
  // Where a thumb meets the bar, in the bar's middle.
  QPointF barPoint(bool startThumb) const;
  int maximum() const { return maximum_; }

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
    Values pressedOn;  // the values at the press
    Values takenOn;    // the values once the press took a thumb (on the track: moved there)
  };

  // The thumb drawn at `at` (its label, or its line within reach), if any.
  std::optional<bool> thumbAt(QPointF at) const;
  // The value on the step nearest to the track's point at height `y`.
  int valueAt(double y) const;
  // Shows `values` and reports them, when they differ from those shown.
  void moveTo(Values values);

  Fills fills_;
  QString startLabel_;
  QString endLabel_;
  std::function<void()> taken_;
  std::function<void(Values)> changed_;
  std::function<void(Values)> changeEnded_;
  int maximum_ = 0;
  Values values_;
  std::optional<Drag> drag_;
};
