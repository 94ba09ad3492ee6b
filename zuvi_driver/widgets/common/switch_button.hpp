#pragma once
// An on/off switch: a rounded track with a round thumb that sits at the
// right while on. Checkable; `toggled` reports the user's changes.
#include <QAbstractButton>

class SwitchButton : public QAbstractButton {
 public:
  explicit SwitchButton(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
};
