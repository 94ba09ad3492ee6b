#pragma once
// A circular progress indicator without a known end: an arc that turns while
// the indicator is shown. A widget that shows the busy sign in a place of its
// own (in place of a button's icon) paints the arc itself (paintBusyArc) and
// turns it with a BusyTurn.
#include <QObject>
#include <QTimer>
#include <QWidget>

class QPainter;
class QRectF;

// Draws the arc into `box`, turned by `angle` degrees.
void paintBusyArc(QPainter& painter, const QRectF& box, int angle);

// Turns the arc a step at each frame while it runs, repainting `owner`,
// which it is a part of.
class BusyTurn : public QObject {
 public:
  explicit BusyTurn(QWidget* owner);

  void setRunning(bool running);
  bool running() const { return timer_.isActive(); }
  int angle() const { return angle_; }

 private:
  QTimer timer_;
  int angle_ = 0;
};

class BusyIndicator : public QWidget {
 public:
  explicit BusyIndicator(int side, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  BusyTurn turn_;
};
