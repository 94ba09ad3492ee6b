#pragma once
// The row of function-layer tabs ("Fn 0", "Fn 1", ...) of the layer strip:
// equal tabs over its width, the chosen one marked by its colour and a line
// as wide as its label. It takes no keyboard focus, so the arrow keys stay
// with the page.
#include <QWidget>
#include <functional>

class FnTabBar : public QWidget {
 public:
  FnTabBar(int count, std::function<void(int)> onChosen, QWidget* parent = nullptr);

  int count() const { return count_; }
  int current() const { return current_; }
  void setCurrent(int index);
  QRect tabRect(int index) const;
  static QString tabText(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int count_;
  int current_ = 0;
  std::function<void(int)> onChosen_;
};
