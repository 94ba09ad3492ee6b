#pragma once
// HoverReact: shows its child grown to 1.1 times its size about its centre
// while the pointer is over it (animated over 100 ms), and tells the caller
// when the pointer enters and leaves. It keeps room around the child for the
// grown size.
#include <QWidget>
#include <functional>

class QVariantAnimation;

class HoverReact : public QWidget {
 public:
  HoverReact(QWidget* child, std::function<void()> onEnter, std::function<void()> onExit,
             QWidget* parent = nullptr);

  bool hovered() const { return hovered_; }
  double scale() const { return scale_; }
  QWidget* child() const { return child_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void animateTo(double scale);
  void placeChild();

  QWidget* child_;
  std::function<void()> onEnter_, onExit_;
  QVariantAnimation* animation_;
  bool hovered_ = false;
  double scale_ = 1.0;
};
