#pragma once
// The title row of the configuration frame's app bar: the device header at
// the left, the profile tabs in the rest. The header gets what the tabs
// leave, between its minimum and its full width (its name takes an ellipsis
// first); only a header at its minimum leaves the tabs less than they ask
// for, and they scroll. A box layout cannot say this: it takes from both
// alike, and the tabs would scroll beside a name shown in full.
#include <QLayout>
#include <QList>

class TitleLayout final : public QLayout {
 public:
  ~TitleLayout() override;

  // The header comes first, whenever the tabs come (addWidget).
  void setHeader(QWidget* header);

  void addItem(QLayoutItem* item) override { items_.append(item); }
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  QSize sizeHint() const override { return total(&QLayoutItem::sizeHint); }
  QSize minimumSize() const override { return total(&QLayoutItem::minimumSize); }
  void setGeometry(const QRect& rect) override;
  // The least width of the header alone (0 without one).
  int headerMinimumWidth() const;

 private:
  // The item at `index` unless it is missing or hidden.
  QLayoutItem* shown(int index) const;
  // The shown items side by side, measured by `size`.
  QSize total(QSize (QLayoutItem::*size)() const) const;

  QList<QLayoutItem*> items_;
};
