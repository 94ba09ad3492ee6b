#include "pages/script_assets/editor/jump_arrows_painter.hpp"

#include <QPainter>
#include <QPainterPath>
#include <array>

#include "pages/script_assets/editor/code_edit.hpp"
#include "themes/themes.hpp"

namespace {

// Lane colours, a fixed sequence of distinct hues (a lane's colour says
// which arrow is which, not what it means): red, green, blue, yellow,
// purple, orange, pink, teal, cyan, indigo, lime, amber, brown, grey, light
// blue, light green, deep orange, deep purple, blue grey, then the accents
// of cyan, green, purple, red, yellow, orange, pink, teal, lime and amber,
// brown, grey, the accents of light blue, light green, deep orange and deep
// purple, and blue grey.
constexpr std::array<QRgb, 36> kLaneColors = {
    0xF44336, 0x4CAF50, 0x2196F3, 0xFFEB3B, 0x9C27B0, 0xFF9800, 0xE91E63, 0x009688, 0x00BCD4,
    0x3F51B5, 0xCDDC39, 0xFFC107, 0x795548, 0x9E9E9E, 0x03A9F4, 0x8BC34A, 0xFF5722, 0x673AB7,
    0x607D8B, 0x18FFFF, 0x69F0AE, 0xE040FB, 0xFF5252, 0xFFFF00, 0xFFAB40, 0xFF4081, 0x64FFDA,
    0xEEFF41, 0xFFD740, 0x795548, 0x9E9E9E, 0x40C4FF, 0xB2FF59, 0xFF6E40, 0x7C4DFF, 0x607D8B,
};

// Light colours on a light surface are darkened to stay visible.
QColor laneColor(int lane, bool dark) {
  const QColor color(kLaneColors[std::size_t(lane) % kLaneColors.size()]);
  return dark ? color : color.darker(140);
}

constexpr double kStroke = 2;
constexpr double kHeadLength = 5;
constexpr double kHeadHalfWidth = 4;

}  // namespace

JmpArrowsPainter::JmpArrowsPainter(CodeEdit* edit, QWidget* parent) : QWidget(parent), edit_(edit) {
  setObjectName(QStringLiteral("jumpArrows"));
  setFixedWidth(script_editor::jumpStripWidth(0));
  connect(edit_, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
    if (dy != 0) update();
  });
}

void JmpArrowsPainter::setJumps(const QList<script_editor::JumpSpan>& spans) {
  lanes_ = script_editor::layOutJumpLanes(spans);
  setFixedWidth(script_editor::jumpStripWidth(lanes_.highestLane));
  update();
}

void JmpArrowsPainter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setClipRect(rect());
  painter.setRenderHint(QPainter::Antialiasing);
  // The text's lines in this strip's coordinates.
  const double offset = edit_->viewport()->mapTo(window(), QPoint()).y() - mapTo(window(), QPoint()).y();
  for (const script_editor::JumpArrow& arrow : lanes_.arrows) paintArrow(painter, arrow, offset);
}

void JmpArrowsPainter::paintArrow(QPainter& painter, const script_editor::JumpArrow& arrow, double offset) const {
  const double w = width();
  const double x = script_editor::laneX(width(), arrow.lane);
  const double y1 = offset + edit_->lineCentre(arrow.fromLine);
  const double y2 = offset + edit_->lineCentre(arrow.toLine);
  const QColor color = laneColor(arrow.lane, Themes::active().dark);
  painter.setPen(QPen(color, kStroke, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(QPointF(x, y1), QPointF(w, y1));
  painter.drawLine(QPointF(x, y1), QPointF(x, y2));
  painter.drawLine(QPointF(x, y2), QPointF(w - kHeadLength, y2));
  QPainterPath head;
  head.moveTo(w, y2);
  head.lineTo(w - kHeadLength, y2 - kHeadHalfWidth);
  head.lineTo(w - kHeadLength, y2 + kHeadHalfWidth);
  head.closeSubpath();
  painter.fillPath(head, color);
}
