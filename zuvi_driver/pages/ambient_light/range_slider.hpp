#pragma once
// A slider with two thumbs over 0 to `maximum`, continuous (a thumb may stand
// between whole values), each thumb labelled with its value in whole
// numbers. A press on a thumb takes hold of it where it stands and the
// thumb follows the pointer's moves from there; a press on the track
// beside the thumbs moves the nearer one to it. It reports the range while
// a thumb is dragged and once more when it is let go, unless the range is
// then the one it was pressed on (the thumb stood still, or went away and
// back). Thumbs on one spot part either way: the drag's first move says
// which one goes. A slider whose maximum is 0 has no span and takes no
// drags.
#include <QWidget>
#include <functional>
#include <utility>

class RangeSlider : public QWidget {
 public:
  using OnRange = std::function<void(double start, double end)>;

  RangeSlider(double start, double end, double maximum, QWidget* parent = nullptr);

  OnRange onMoved;
  OnRange onReleased;

  // Puts the thumbs at `start` and `end`, also while one is dragged: the drag
  // goes on from the pointer (the dragged thumb stands as far from where it
  // was taken as the pointer from where it pressed).
  void setValues(double start, double end);
  double start() const { return start_; }
  double end() const { return end_; }
  double maximum() const { return maximum_; }
  // Where a value lies on the track, in the widget's coordinates.
  QPointF pointOf(double value) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // `either`: pressed on both thumbs at one spot, the first move picks.
  enum class Thumb { none, either, start, end };
  double valueAt(double x) const;
  void take(Thumb thumb);
  void moveThumb(double x);
  double trackLeft() const;
  double trackRight() const;

  double start_, end_, maximum_;
  Thumb dragging_ = Thumb::none;
  double pressedAt_ = 0;
  double takenAt_ = 0;  // the dragged thumb's value at the press
  bool moved_ = false;  // since the press
  std::pair<double, double> pressedOn_;  // the range at the press
};
