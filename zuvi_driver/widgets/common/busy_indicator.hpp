#pragma once
// A circular progress indicator without a known end: an arc that turns while
// the indicator is shown.
#include <QTimer>
#include <QWidget>

class BusyIndicator : public QWidget {
 public:
  explicit BusyIndicator(int side, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QTimer timer_;
  int angle_ = 0;
};
