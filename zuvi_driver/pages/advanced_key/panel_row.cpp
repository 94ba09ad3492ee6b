/*
 * Keeps up to two panels in one box layout and turns that layout's direction as the width changes.
 * setPanels swaps the panels and resizeEvent follows the width; both end in arrange, which alone
 * picks direction and stretch. The panels are held by QPointer, so one deleted elsewhere reads as
 * null here.
 */
#include "pages/advanced_key/panel_row.hpp"

#include <QBoxLayout>
#include <algorithm>

#include "themes/ui_metrics.hpp"

PanelRow::PanelRow(QWidget* parent) : QWidget(parent), layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
  setObjectName(QStringLiteral("panelRow"));
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(ui::kSpaceM);
}

void PanelRow::setPanels(QWidget* left, QWidget* right) {
  for (QWidget* old : {left_.data(), right_.data()}) {
    // A panel passed in again, even for the other side, must survive the swap.
    if (!old || old == left || old == right) continue;
    layout_->removeWidget(old);
    old->hide();
    old->deleteLater();
  }
  left_ = left;
  right_ = right;
  while (QLayoutItem* item = layout_->takeAt(0)) delete item;
  // The loop above deletes layout items, not their widgets, so a kept panel can be added again in
  // its new place.
  if (left_) layout_->addWidget(left_, 0, Qt::AlignTop);
  if (right_) layout_->addWidget(right_, 1, Qt::AlignTop);
  arrange();
  for (QWidget* panel : {left_.data(), right_.data()})
    if (panel) panel->show();
}

bool PanelRow::stacked() const { return layout_->direction() == QBoxLayout::TopToBottom; }

void PanelRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

// Panels needing 300 and 500 pixels ask for a width of 500, not 800, which leaves arrange room to
// stack them.
QSize PanelRow::minimumSizeHint() const {
  QSize stacked(0, 0);
  for (const QWidget* panel : {left_.data(), right_.data()}) {
    if (!panel) continue;
    const QSize need = panel->minimumSizeHint().expandedTo(panel->minimumSize());
    stacked = QSize(std::max(stacked.width(), need.width()), stacked.height() + need.height());
  }
  return stacked;
}

void PanelRow::arrange() {
  int sideBySide = 0;
  for (const QWidget* panel : {left_.data(), right_.data()})
    if (panel) sideBySide += panel->minimumSizeHint().expandedTo(panel->minimumSize()).width();
  sideBySide += layout_->spacing();
  // Those same two panels stack at 750 pixels: that is above kStackBelow but less than their 800
  // plus spacing.
  const bool stack = right_ && (width() < kStackBelow || width() < sideBySide);
  layout_->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  // Only what fills a row stretches: a lone editor takes the whole width.
  if (left_) layout_->setStretchFactor(left_, right_ ? 0 : 1);
}
