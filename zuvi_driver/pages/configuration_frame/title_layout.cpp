/*
 * Shares the app bar's row between two items found by position: index 0 is the header, index 1 the
 * tabs. Hidden items count as absent, both when placing and when measuring.
 */
#include "pages/configuration_frame/title_layout.hpp"

#include <QWidget>
#include <algorithm>

// The layout owns its items, not the widgets in them; takeAt() returns nullptr once the list is
// empty, which ends the loop.
TitleLayout::~TitleLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void TitleLayout::setHeader(QWidget* header) {
  addChildWidget(header);
  items_.prepend(new QWidgetItem(header));
  invalidate();
}

QLayoutItem* TitleLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

void TitleLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  QLayoutItem* header = shown(0);
  QLayoutItem* tabs = shown(1);
  int headerWidth = 0;
  if (header) {
    const int least = header->minimumSize().width();
    // Never below `least`, as std::clamp needs its bounds in order.
    const int full = std::max(least, header->sizeHint().width());
    // In a 600 px row with spacing 8, tabs asking for 400 leave 192. A header between 120 and 260
    // gets 192; if the tabs ask for 500, it stays at 120 and they get 472.
    const int left = tabs ? rect.width() - spacing() - tabs->sizeHint().width() : rect.width();
    headerWidth = std::min(rect.width(), std::clamp(left, least, full));
    header->setGeometry(QRect(rect.x(), rect.y(), headerWidth, rect.height()));
  }
  if (tabs) {
    const int start = header ? headerWidth + spacing() : 0;
    tabs->setGeometry(QRect(rect.x() + start, rect.y(), std::max(0, rect.width() - start), rect.height()));
  }
}

int TitleLayout::headerMinimumWidth() const {
  QLayoutItem* header = shown(0);
  return header ? header->minimumSize().width() : 0;
}

QLayoutItem* TitleLayout::shown(int index) const {
  QLayoutItem* item = itemAt(index);
  return item && !item->isEmpty() ? item : nullptr;
}

QSize TitleLayout::total(QSize (QLayoutItem::*size)() const) const {
  QSize sum;
  int shownItems = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize one = (item->*size)();
    sum = QSize(sum.width() + one.width(), std::max(sum.height(), one.height()));
    ++shownItems;
  }
  if (shownItems > 1) sum.rwidth() += spacing();
  return sum;
}
