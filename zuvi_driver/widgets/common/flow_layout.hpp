#pragma once
// A layout that places its items in rows from left to right, starting a new
// row when the next item does not fit, each row as high as its highest item.
#include <QLayout>
#include <QList>

class FlowLayout : public QLayout {
 public:
  // `spacing` between items in a row and between rows.
  FlowLayout(int spacing, QWidget* parent = nullptr);
  // `spacing` between items in a row, `rowSpacing` between rows.
  FlowLayout(int spacing, int rowSpacing, QWidget* parent = nullptr);
  ~FlowLayout() override;

  // A row of several items puts its first item at the left end, its last at
  // the right end and the rest evenly between; a row of one item starts at
  // the left. Off by default: the items follow each other at the spacing.
  void setRowsSpreadApart(bool spread);

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Lays the items out in `rect` (only measures when `apply` is false);
  // the height used.
  int arrange(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> items_;
  int spacing_;
  int rowSpacing_;
  bool spreadApart_ = false;
};
