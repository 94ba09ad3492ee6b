#pragma once
// Two parts side by side, the first taking the room the second leaves, where
// both fit at their minimum widths; else the second below the first. It
// asks only for the width of the parts stacked, so it never holds the
// window wider than its widest part.
#include <QWidget>

class QBoxLayout;

class SideBySide : public QWidget {
 public:
  SideBySide(QWidget* first, QWidget* second, int spacing, QWidget* parent = nullptr);

  bool stacked() const;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange();

  QBoxLayout* layout_;
  QWidget* first_;
  QWidget* second_;
};
