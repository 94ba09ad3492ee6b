#pragma once
// The two panels under the advanced-key page's keyboard: side by side, the
// right one taking the room the left leaves, or stacked when there is a
// right panel and less than 700 pixels of width, or less than the two need
// side by side. It asks only for the width of the panels stacked, so it
// never holds the window wider. Replaced panels go once the event that
// replaced them has ended.
#include <QPointer>
#include <QWidget>

class QBoxLayout;

class PanelRow : public QWidget {
 public:
  static constexpr int kStackBelow = 700;

  explicit PanelRow(QWidget* parent = nullptr);

  QWidget* left() const { return left_; }
  QWidget* right() const { return right_; }
  // The row takes both; either may be nullptr.
  void setPanels(QWidget* left, QWidget* right);
  bool stacked() const;

  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange();

  QBoxLayout* layout_;
  QPointer<QWidget> left_;
  QPointer<QWidget> right_;
};
