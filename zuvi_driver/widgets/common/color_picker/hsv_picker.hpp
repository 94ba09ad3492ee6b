#pragma once
// The colour-picker control of the colour dialog: a saturation-value area
// with a hue slider under it. A press on either part brings its knob there;
// a press on a knob takes it where it stands, so that a press without a
// move changes nothing.
#include <QColor>
#include <QWidget>
#include <functional>

class HsvPicker : public QWidget {
 public:
  explicit HsvPicker(const QColor& start, QWidget* parent = nullptr);

  // Called with every colour the user sets (opaque).
  std::function<void(const QColor&)> onChanged;

  QColor color() const;
  void setColor(const QColor& color);
  QSize sizeHint() const override;

  // The two parts and the centres of their knobs, in the widget's
  // coordinates.
  QRect valueArea() const;
  QRect hueBar() const;
  QPointF areaKnob() const;
  QPointF hueKnob() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  enum class Part { none, area, hue };
  // Moves the knob of the part dragged to `at`.
  void pick(QPointF at);

  double hue_ = 0, saturation_ = 0, value_ = 0;  // 0 .. 1 each
  Part dragging_ = Part::none;
  // From the pointer to the centre of the knob it holds.
  QPointF grab_;
};
