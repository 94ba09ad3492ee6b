#pragma once
// The colour-picker control of the colour dialog: a saturation-value area
// with a hue slider under it.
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

  // The two parts, in the widget's coordinates.
  QRect valueArea() const;
  QRect hueBar() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  enum class Part { none, area, hue };
  void pick(QPoint at);

  double hue_ = 0, saturation_ = 0, value_ = 0;  // 0 .. 1 each
  Part dragging_ = Part::none;
};
