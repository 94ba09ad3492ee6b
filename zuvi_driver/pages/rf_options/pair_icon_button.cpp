#include "pages/rf_options/pair_icon_button.hpp"

#include <QEvent>
#include <QPainter>

#include "themes/themes.hpp"
#include "widgets/common/icons.hpp"

namespace {

constexpr int kIconSide = 18;
constexpr int kButtonSide = 28;

// Two rounded links joined across the middle, on the 24-unit icon grid.
void drawLink(QPainter& p, const QColor& color) {
  p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.translate(12, 12);
  p.rotate(-45);
  p.drawRoundedRect(QRectF(-10.5, -3.5, 11, 7), 3.5, 3.5);
  p.drawRoundedRect(QRectF(-0.5, -3.5, 11, 7), 3.5, 3.5);
}

}  // namespace

PairIconButton::PairIconButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setIconSize(QSize(kIconSide, kIconSide));
  setFixedSize(kButtonSide, kButtonSide);
  setCursor(Qt::PointingHandCursor);
  refresh();
}

void PairIconButton::changeEvent(QEvent* event) {
  // A new theme arrives as a palette change.
  if (event->type() == QEvent::PaletteChange) refresh();
  QToolButton::changeEvent(event);
}

void PairIconButton::refresh() { setIcon(paintedIcon(drawLink, Themes::active().colors.primary)); }
