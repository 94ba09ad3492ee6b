#pragma once
// A thin horizontal progress bar in the scheme's colours: the primary colour
// over a track of the secondary container.
#include <QWidget>

class LinearProgress : public QWidget {
 public:
  explicit LinearProgress(QWidget* parent = nullptr);

  // 0 to 1; values outside are clamped.
  void setValue(double fraction);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double value_ = 0;
};
