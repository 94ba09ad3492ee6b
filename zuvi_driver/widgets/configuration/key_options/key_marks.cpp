/*
 * Draws what lies over a key: a text in the top right or bottom left corner, or an image in the
 * middle. Both texts go through paintCornerText, which shrinks them to fit. The methods leave the
 * painter's font, pen and hints changed, so the caller has to save and restore around them, as
 * paintKey does.
 */
#include "widgets/configuration/key_options/key_marks.hpp"

#include <QFontMetricsF>
#include <algorithm>

#include "widgets/configuration/key_options/keyboard_geometry.hpp"
#include "widgets/configuration/key_options/key_text.hpp"

namespace {

constexpr int kMarkPixels = 12;
constexpr int kMarkWeight = 800;
// Marks keep this far from the key's edge, plus a share of the corner
// radius so that a rounded corner does not cut them.
constexpr double kMarkInset = 2;
constexpr double kCornerShare = 0.3;

// Draws `text` in the corner of the key that `alignment` names.
void paintCornerText(QPainter& painter, const KeyOverlayContext& context, const QString& text, const QColor& color,
                     Qt::Alignment alignment) {
  const auto radii = keyboard_geometry::cornerRadii(context.key, context.scale);
  // The largest of the four radii counts for both sides: a radius of 10 gives 2 + 0.3 * 10 = 5
  // pixels left and right, while top and bottom stay at 2.
  const double inset = kMarkInset + kCornerShare * *std::max_element(radii.begin(), radii.end());
  const QRectF room = context.box.adjusted(inset, kMarkInset, -inset, -kMarkInset);
  QFont font = painter.font();
  font.setWeight(QFont::Weight(kMarkWeight));
  // The text is fitted to a third of the room's height, then aligned within the whole room.
  const FittedText fitted = fitKeyText(text, font, kMarkPixels, QSizeF(room.width(), room.height() / 3));
  painter.setFont(fitted.font);
  painter.setPen(color);
  painter.drawText(room, int(alignment), fitted.lines.join(QLatin1Char('\n')));
}

}  // namespace

void AdvKeyOverlay::paint(QPainter& painter, const KeyOverlayContext& context) const {
  paintCornerText(painter, context, label_, Qt::white, Qt::AlignTop | Qt::AlignRight);
}

void AnalogkeyNotCalibratedOverlay::paint(QPainter& painter, const KeyOverlayContext& context) const {
  paintCornerText(painter, context, text_, context.colors.error, Qt::AlignBottom | Qt::AlignLeft);
}

void KeyIconOverlay::paint(QPainter& painter, const KeyOverlayContext& context) const {
  if (icon_.isNull()) return;
  // The logical size, not the pixel count, centres images with a device pixel ratio above 1.
  const QSizeF size = icon_.deviceIndependentSize();
  const QPointF topLeft = context.box.center() - QPointF(size.width() / 2, size.height() / 2);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(topLeft, icon_);
}
