#pragma once
// A choice chip: a small outlined button with its label that shows a check
// mark on a tonal fill while it is the one chosen. Its owner decides which
// chip is chosen; a click on a chosen chip is reported too.
#include <QAbstractButton>

class ChoiceChip : public QAbstractButton {
 public:
  explicit ChoiceChip(const QString& text, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
