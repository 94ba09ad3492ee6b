/*
 * Paints one key in layers: shadow, fill, border, label, then the key's overlays in their order.
 * keyShape() gives the outline for the fill, the clip and the border, and KeyLabelCache spares
 * fitting an unchanged label again at each repaint. paintKey() restores the painter at its end, so
 * the next key starts with the same font and clip.
 */
#include "widgets/configuration/key_options/key_painter.hpp"

#include <algorithm>

#include "utilitys/keys/key_layout.hpp"
#include "widgets/configuration/key_options/key_overlay.hpp"
#include "widgets/configuration/key_options/keyboard_geometry.hpp"

namespace {

constexpr int kLabelPixels = 14;
constexpr double kLabelPadding = 3;
constexpr int kShadowLayers = 4;
// The shadow of a round key: black at alpha 128, 3 px down, blur 5, spread 1.
constexpr int kKeyShadowAlpha = 128;
constexpr QPointF kKeyShadowOffset{0, 3};
constexpr double kKeyShadowBlur = 5;
constexpr double kKeyShadowSpread = 1;

}  // namespace

// Builds the outline clockwise from the top left corner, each straight edge followed by a quarter
// arc. `inset` shrinks the box and the radii alike, which keeps an inner outline parallel to the
// outer one.
QPainterPath keyShape(const KeyLayout& key, const QRectF& box, double scale, double inset) {
  const QRectF r = box.adjusted(inset, inset, -inset, -inset);
  // No radius may pass half the shorter side, or neighbouring arcs would overlap: a box of 40 by
  // 20 allows 10. The lower bound of 0 keeps the clamp's range valid when the inset eats up the
  // box.
  const double limit = std::max(0.0, std::min(r.width(), r.height()) / 2);
  auto radii = keyboard_geometry::cornerRadii(key, scale);
  for (double& radius : radii) radius = std::clamp(radius - inset, 0.0, limit);
  const auto [tl, tr, br, bl] = radii;
  QPainterPath path;
  path.moveTo(r.left() + tl, r.top());
  path.lineTo(r.right() - tr, r.top());
  path.arcTo(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr, 90, -90);
  path.lineTo(r.right(), r.bottom() - br);
  path.arcTo(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br, 0, -90);
  path.lineTo(r.left() + bl, r.bottom());
  path.arcTo(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl, 270, -90);
  path.lineTo(r.left(), r.top() + tl);
  path.arcTo(r.left(), r.top(), 2 * tl, 2 * tl, 180, -90);
  path.closeSubpath();
  return path;
}

void paintSoftShadow(QPainter& painter, const QRectF& box, double radius, const QColor& color, QPointF offset,
                     double blur, double spread) {
  // Layers growing outward; where they overlap the alphas add up, so the
  // shadow fades about linearly from the shape's edge to the blur's end.
  QColor layer = color;
  layer.setAlphaF(color.alphaF() / kShadowLayers);
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(layer);
  for (int i = 1; i <= kShadowLayers; ++i) {
    // With spread 1 and blur 5 the four layers grow by 2.25, 3.5, 4.75 and 6 pixels, each with a
    // quarter of the colour's alpha.
    const double grow = spread + blur * i / kShadowLayers;
    const QRectF r = box.translated(offset).adjusted(-grow, -grow, grow, grow);
    painter.drawRoundedRect(r, radius + grow, radius + grow);
  }
  painter.restore();
}

const FittedText& KeyLabelCache::fitted(const void* key, const QString& label, int weight, QSizeF room,
                                        const QFont& base) {
  Entry& entry = entries_[key];
  // A fresh entry has no lines, while fitKeyText() returns at least one, so empty lines mean not
  // fitted yet. Everything the fit depends on is compared; a new input to it must be added here
  // too.
  if (entry.label != label || entry.weight != weight || entry.room != room || entry.base != base ||
      entry.fitted.lines.isEmpty()) {
    QFont font = base;
    font.setWeight(QFont::Weight(weight));
    entry = {label, weight, room, base, fitKeyText(label, font, kLabelPixels, room)};
  }
  return entry.fitted;
}

void paintKey(QPainter& painter, const KeyLayout& key, const QRectF& box, double scale,
              const KeyboardKeyStyle& style, const KeyPaintState& state, const ColorScheme& colors,
              KeyLabelCache& labels, const void* cacheKey) {
  if (box.isEmpty()) return;
  const KeyLook look = keyLook(key, style, state.selected, state.deviceFeedback);
  const QPainterPath shape = keyShape(key, box, scale);

  // The shadow lies outside the shape, so it has to be painted before the clip is set.
  if (state.shadow) {
    QColor shadow(0, 0, 0, kKeyShadowAlpha);
    const auto radii = keyboard_geometry::cornerRadii(key, scale);
    paintSoftShadow(painter, box, std::min(radii[0], std::min(box.width(), box.height()) / 2), shadow,
                    kKeyShadowOffset, kKeyShadowBlur, kKeyShadowSpread);
  }

  painter.save();
  // Intersecting keeps a clip the caller has set; the label and the overlays are cut to the key's
  // shape as well.
  painter.setClipPath(shape, Qt::IntersectClip);
  painter.fillPath(shape, look.fill);
  if (look.side.width > 0 && look.side.color.alpha() > 0) {
    painter.setPen(QPen(look.side.color, look.side.width));
    painter.setBrush(Qt::NoBrush);
    // A pen paints half its width on either side of the path. Moved in by that half, a border of 2
    // pixels lies wholly inside the shape; otherwise the clip would cut off its outer half.
    painter.drawPath(keyShape(key, box, scale, look.side.width / 2));
  }
  if (!key.label.isEmpty()) {
    const QRectF room = box.adjusted(kLabelPadding, kLabelPadding, -kLabelPadding, -kLabelPadding);
    const FittedText& text = labels.fitted(cacheKey, key.label, look.labelWeight, room.size(), painter.font());
    painter.setFont(text.font);
    painter.setPen(Qt::white);
    painter.drawText(room, Qt::AlignCenter, text.lines.join(QLatin1Char('\n')));
  }
  const KeyOverlayContext context{key, box, scale, colors, state.dropHover};
  for (const auto& overlay : key.overlays) {
    if (!overlay) continue;
    painter.save();
    overlay->paint(painter, context);
    painter.restore();
  }
  painter.restore();
}
