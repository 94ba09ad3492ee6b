#include "widgets/keyboard/key_marks.hpp"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>

#include "widgets/keyboard/key_text.hpp"
#include "widgets/keyboard/keyboard_geometry.hpp"

namespace {

constexpr int kMarkPixels = 12;
constexpr int kMarkWeight = 800;
// Marks keep this far from the key's edge, plus a share of the corner
// radius so that a rounded corner does not cut them.
constexpr double kMarkInset = 2;
constexpr double kCornerShare = 0.3;

constexpr double kPillPadding = 2;

// An icon takes this share of the key's shorter side, up to the largest
// side, which sits well on a palette key.
constexpr double kIconShare = 0.7;
constexpr double kIconLargest = 28;

// Where `text` stands in a corner of the key: the room it is aligned in and
// its lines at the size that fits, on a plate when `plated`.
struct CornerText {
  QRectF room;
  FittedText fitted;
  double padding;
};
CornerText layCornerText(const KeyOverlayContext& context, const QFont& base, const QString& text, bool plated) {
  // A plate's round ends keep clear of the key's corner by themselves.
  const auto radii = keyboard_geometry::cornerRadii(context.key, context.scale);
  const double inset = kMarkInset + (plated ? 0 : kCornerShare * *std::max_element(radii.begin(), radii.end()));
  const double padding = plated ? kPillPadding : 0;
  const QRectF room = context.box.adjusted(inset, kMarkInset, -inset, -kMarkInset);
  QFont font = base;
  font.setWeight(QFont::Weight(kMarkWeight));
  return {room, fitKeyText(text, font, kMarkPixels, QSizeF(room.width() - 2 * padding, room.height() / 3)), padding};
}

// The band a corner text takes at the top or the bottom of the key.
QMarginsF cornerBand(const KeyOverlayContext& context, const QString& text, Qt::Alignment alignment, bool plated) {
  const CornerText laid = layCornerText(context, context.font, text, plated);
  const double band = kMarkInset + QFontMetricsF(laid.fitted.font).lineSpacing() * double(laid.fitted.lines.size());
  return alignment & Qt::AlignTop ? QMarginsF(0, band, 0, 0) : QMarginsF(0, 0, 0, band);
}

// Draws `text` in the corner of the key that `alignment` names, on a small
// rounded plate of `plate` when it is valid.
void paintCornerText(QPainter& painter, const KeyOverlayContext& context, const QString& text, const QColor& color,
                     Qt::Alignment alignment, const QColor& plate = QColor()) {
  const CornerText laid = layCornerText(context, context.font, text, plate.isValid());
  const QRectF& room = laid.room;
  const double padding = laid.padding;
  painter.setFont(laid.fitted.font);
  const QString shown = laid.fitted.lines.join(QLatin1Char('\n'));
  if (plate.isValid()) {
    const QRectF textBox = painter.fontMetrics().boundingRect(room.toRect(), int(alignment), shown);
    QRectF pill = textBox.adjusted(-padding, 0, padding, 0);
    // Kept inside the room: the text moves in by the padding.
    pill.translate(alignment & Qt::AlignLeft ? padding : alignment & Qt::AlignRight ? -padding : 0, 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(plate);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setPen(color);
    painter.drawText(pill, Qt::AlignCenter, shown);
    return;
  }
  painter.setPen(color);
  painter.drawText(room, int(alignment), shown);
}

}  // namespace

void AdvKeyOverlay::paint(QPainter& painter, const KeyOverlayContext& context) const {
  paintCornerText(painter, context, label_, Qt::white, Qt::AlignTop | Qt::AlignRight);
}

QMarginsF AdvKeyOverlay::labelMargins(const KeyOverlayContext& context) const {
  return cornerBand(context, label_, Qt::AlignTop, false);
}

void AnalogkeyNotCalibratedOverlay::paint(QPainter& painter, const KeyOverlayContext& context) const {
  // On a plate: the error colour alone can match the key's own tone.
  paintCornerText(painter, context, text_, context.colors.error, Qt::AlignBottom | Qt::AlignLeft,
                  withOpacity(context.colors.errorContainer, 0.9));
}

QMarginsF AnalogkeyNotCalibratedOverlay::labelMargins(const KeyOverlayContext& context) const {
  return cornerBand(context, text_, Qt::AlignBottom, true);
}

void KeyIconOverlay::paint(QPainter& painter, const KeyOverlayContext& context) const {
  if (!icon_) return;
  const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const double edge = std::min(kIconLargest, kIconShare * std::min(context.box.width(), context.box.height()));
  const QImage image = icon_->image(edge, ratio, context.textColor);
  if (image.isNull()) return;
  // On whole device pixels: drawn one to one, it keeps its sharp edges.
  const QPointF centred = context.box.center() - QPointF(edge / 2, edge / 2);
  const QPointF topLeft(std::round(centred.x() * ratio) / ratio, std::round(centred.y() * ratio) / ratio);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(topLeft, image);
}
