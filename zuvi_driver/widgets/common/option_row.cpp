/*
 * Builds a row in which the name takes the width that the control's box leaves over, wrapping when
 * it is too long.
 */
#include "widgets/common/option_row.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>
#include <algorithm>

#include "themes/ui_metrics.hpp"

namespace {
constexpr int kControlBoxWidth = 200;
constexpr int kControlBoxHeight = 50;
}  // namespace

QWidget* buildOption(const QString& label, QWidget* control, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, ui::kSpaceXs, 0, ui::kSpaceXs);
  layout->setSpacing(ui::kSpaceM);

  auto* name = new QLabel(label, row);
  QFont font = name->font();
  font.setPixelSize(ui::kTypeTitle);
  name->setFont(font);
  name->setWordWrap(true);
  layout->addWidget(name, 1);

  auto* box = new QWidget(row);
  // The hint is read once, here, so a control that needs more width later does not widen its box.
  // A hint of 90 gives 200, one of 260 gives 260.
  box->setFixedSize(std::max(kControlBoxWidth, control->minimumSizeHint().width()), kControlBoxHeight);
  auto* boxLayout = new QHBoxLayout(box);
  boxLayout->setContentsMargins(0, 0, 0, 0);
  control->setParent(box);
  boxLayout->addWidget(control);
  layout->addWidget(box, 0, Qt::AlignRight | Qt::AlignVCenter);
  return row;
}
