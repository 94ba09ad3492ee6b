/*
 * Switches a box layout between a row and a column as its width changes. arrange() and
 * heightForWidth() compare against the same besideWidth(), so the height announced for a width
 * belongs to the arrangement that width will get. With 200 needed by the first part, a spacing of
 * 8 and a second minimum of 100, the parts stand side by side from 308 and are stacked at 307.
 */
#include "widgets/common/side_by_side.hpp"

#include <QBoxLayout>
#include <QResizeEvent>
#include <algorithm>
#include <utility>

namespace {

QSize minimumOf(const QWidget* part) { return part->minimumSizeHint().expandedTo(part->minimumSize()); }

int heightOf(const QWidget* part, int width) {
  return part->hasHeightForWidth() ? part->heightForWidth(width) : part->sizeHint().height();
}

}  // namespace

// `firstNeeds` is called at each measurement, so whatever it captures must live as long as this
// widget.
SideBySide::SideBySide(QWidget* first, QWidget* second, int spacing, QWidget* parent, std::function<int()> firstNeeds,
                       Qt::Alignment stackedAlignment)
    : QWidget(parent),
      layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)),
      first_(first),
      second_(second),
      firstNeeds_(std::move(firstNeeds)),
      stackedAlignment_(stackedAlignment) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(spacing);
  layout_->addWidget(first_, 1);
  layout_->addWidget(second_);
}

bool SideBySide::stacked() const { return layout_->direction() == QBoxLayout::TopToBottom; }

int SideBySide::besideWidth() const {
  return (firstNeeds_ ? firstNeeds_() : minimumOf(first_).width()) + layout_->spacing() + minimumOf(second_).width();
}

int SideBySide::heightForWidth(int width) const {
  if (width < besideWidth()) return heightOf(first_, width) + layout_->spacing() + heightOf(second_, width);
  // Follows the layout's stretch: the second part keeps its preferred width and the first gets the
  // rest, for instance 400 - 8 - 100 = 292.
  const int second = std::min(second_->sizeHint().width(), width);
  return std::max(heightOf(first_, width - layout_->spacing() - second), heightOf(second_, second));
}

QSize SideBySide::minimumSizeHint() const {
  const QSize first = minimumOf(first_);
  const QSize second = minimumOf(second_);
  // The stacked size is reported even while side by side; otherwise a parent layout could never
  // shrink the widget far enough to stack.
  return {std::max(first.width(), second.width()), first.height() + layout_->spacing() + second.height()};
}

void SideBySide::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

void SideBySide::arrange() {
  const bool fits = width() >= besideWidth();
  const auto direction = fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  // Most resizes do not cross the threshold and leave the layout untouched.
  if (layout_->direction() == direction) return;
  layout_->setDirection(direction);
  layout_->setAlignment(second_, fits ? Qt::Alignment() : stackedAlignment_);
}
