#pragma once
// Two parts side by side, the first taking the room the second leaves, where
// the first has the width it needs beside the second (its minimum width, or
// what `firstNeeds` tells: a text's one line); else the second below the
// first, at `stackedAlignment`. It asks only for the width of the parts
// stacked, so it never holds the window wider than its widest part.
#include <QWidget>
#include <functional>

class QBoxLayout;

class SideBySide : public QWidget {
 public:
  SideBySide(QWidget* first, QWidget* second, int spacing, QWidget* parent = nullptr,
             std::function<int()> firstNeeds = {}, Qt::Alignment stackedAlignment = {});

  // Arranges the parts anew, for a first part that now needs another width.
  void arrange();

  bool stacked() const;
  // The width the parts take side by side at least.
  int besideWidth() const;
  QSize minimumSizeHint() const override;
  // As tall as the parts are arranged at `width`.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QBoxLayout* layout_;
  QWidget* first_;
  QWidget* second_;
  std::function<int()> firstNeeds_;
  Qt::Alignment stackedAlignment_;
};
