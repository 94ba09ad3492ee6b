#include "widgets/common/side_by_side.hpp"

#include <QBoxLayout>
#include <QResizeEvent>
#include <algorithm>

namespace {

QSize minimumOf(const QWidget* part) { return part->minimumSizeHint().expandedTo(part->minimumSize()); }

}  // namespace

SideBySide::SideBySide(QWidget* first, QWidget* second, int spacing, QWidget* parent)
    : QWidget(parent), layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)), first_(first), second_(second) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(spacing);
  layout_->addWidget(first_, 1);
  layout_->addWidget(second_);
}

bool SideBySide::stacked() const { return layout_->direction() == QBoxLayout::TopToBottom; }

QSize SideBySide::minimumSizeHint() const {
  const QSize first = minimumOf(first_);
  const QSize second = minimumOf(second_);
  return {std::max(first.width(), second.width()), first.height() + layout_->spacing() + second.height()};
}

void SideBySide::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

void SideBySide::arrange() {
  const bool fits = width() >= minimumOf(first_).width() + layout_->spacing() + minimumOf(second_).width();
  layout_->setDirection(fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}
