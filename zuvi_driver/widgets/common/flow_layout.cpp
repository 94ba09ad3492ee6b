#include "widgets/common/flow_layout.hpp"

#include <QWidget>
#include <algorithm>

FlowLayout::FlowLayout(int spacing, QWidget* parent) : FlowLayout(spacing, spacing, parent) {}

FlowLayout::FlowLayout(int spacing, int rowSpacing, QWidget* parent)
    : QLayout(parent), spacing_(spacing), rowSpacing_(rowSpacing) {}

FlowLayout::~FlowLayout() { qDeleteAll(items_); }

void FlowLayout::setRowsSpreadApart(bool spread) {
  spreadApart_ = spread;
  invalidate();
}

// Both lay the items out anew, as the toolkit's own layouts do: taking the
// items and adding them again in another order moves no widget otherwise.
void FlowLayout::addItem(QLayoutItem* item) {
  items_.append(item);
  invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  invalidate();
  return items_.takeAt(index);
}

QSize FlowLayout::sizeHint() const { return minimumSize(); }

QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins margins = contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  // An item wider than the row gets the row's width, and the height it
  // needs at that width.
  const auto sizeOf = [&](const QLayoutItem* item) {
    QSize size = item->sizeHint();
    if (size.width() > area.width() && area.width() > 0) {
      size.setWidth(std::max(area.width(), item->minimumSize().width()));
      if (item->hasHeightForWidth()) size.setHeight(item->heightForWidth(size.width()));
    }
    return size;
  };
  // Rows of items, each as wide as fits.
  std::vector<std::vector<QLayoutItem*>> rows(1);
  int rowWidth = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const int width = sizeOf(item).width();
    if (!rows.back().empty() && rowWidth + spacing_ + width > area.width()) {
      rows.emplace_back();
      rowWidth = 0;
    }
    rowWidth += (rows.back().empty() ? 0 : spacing_) + width;
    rows.back().push_back(item);
  }
  int y = area.y();
  for (const auto& row : rows) {
    if (row.empty()) continue;
    int height = 0;
    int itemsWidth = 0;
    for (QLayoutItem* item : row) {
      height = std::max(height, sizeOf(item).height());
      itemsWidth += sizeOf(item).width();
    }
    const int gaps = int(row.size()) - 1;
    // Spread apart, the last item ends exactly at the right end.
    const int free = spreadApart_ && gaps > 0 ? std::max(spacing_ * gaps, area.width() - itemsWidth) : spacing_ * gaps;
    int x = area.x();
    for (int i = 0; i < int(row.size()); ++i) {
      QLayoutItem* item = row[std::size_t(i)];
      const QSize size = sizeOf(item);
      if (apply) item->setGeometry(QRect(QPoint(x + (gaps > 0 ? i * free / gaps : 0), y), size));
      x += size.width();
    }
    y += height + rowSpacing_;
  }
  const QMargins margins = contentsMargins();
  return std::max(0, y - rowSpacing_ - area.y()) + margins.top() + margins.bottom();
}
