/*
 * Paints a checkable button whose size is the same whether or not it is chosen, so choosing one
 * does not shift its neighbours. The colours are read from the active theme at each paint.
 */
#include "pages/gamepad/choice_chip.hpp"

#include <QPainter>
#include <QPainterPath>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/text_width.hpp"

namespace {

constexpr int kHeight = 32;
constexpr int kPadding = 16;
constexpr int kCheckRoom = 20;  // the check mark and its gap before the label

}  // namespace

ChoiceChip::ChoiceChip(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_Hover);
  QFont medium = font();
  medium.setPixelSize(ui::kTypeBody);
  medium.setWeight(QFont::Medium);
  setFont(medium);
}

QSize ChoiceChip::sizeHint() const {
  // Room for the check mark is always counted: a label 50 wide gives 50 + 32 + 20 = 102 pixels.
  return {textLineWidth(text(), fontMetrics()) + 2 * kPadding + kCheckRoom, kHeight};
}

void ChoiceChip::paintEvent(QPaintEvent*) {
  const auto& c = Themes::active().colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel inward, so the one-pixel outline lies on whole pixels and is not cut at the edge.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const bool chosen = isChecked();
  QColor fill = chosen ? c.secondaryContainer : QColor(Qt::transparent);
  const QColor ink = chosen ? c.onSecondaryContainer : c.onSurfaceVariant;
  // Hover and keyboard focus look the same: a darker fill when chosen, a faint tint otherwise.
  if (underMouse() || hasFocus()) fill = chosen ? fill.darker(105) : withOpacity(c.onSurfaceVariant, 0.08);
  p.setPen(chosen ? Qt::NoPen : QPen(c.outlineVariant, 1));
  p.setBrush(fill);
  p.drawRoundedRect(box, ui::kRadiusM, ui::kRadiusM);

  // Chips keep their width: the check mark, when chosen, takes the room
  // the centred label leaves.
  const QRectF mark(kPadding - 4, (height() - 14) / 2.0, 14, 14);
  if (chosen) {
    QPainterPath check;
    check.moveTo(mark.left() + 2, mark.center().y());
    check.lineTo(mark.left() + 5.5, mark.bottom() - 3);
    check.lineTo(mark.right() - 1.5, mark.top() + 3);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(check);
  }
  p.setPen(ink);
  // The chosen label starts at 16 + 20 = 36, clear of the mark, which spans 12 to 26; in the
  // 102-pixel chip exactly 50 remain for it.
  if (chosen)
    p.drawText(rect().adjusted(kPadding + kCheckRoom, 0, -kPadding, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
  else
    p.drawText(rect(), Qt::AlignCenter, text());
}
