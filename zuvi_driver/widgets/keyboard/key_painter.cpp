#include "widgets/keyboard/key_painter.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <QFontMetricsF>

#include "logic/keys/key_layout.hpp"
#include "widgets/keyboard/key_overlay.hpp"
#include "widgets/keyboard/keyboard_geometry.hpp"

namespace {

constexpr int kLabelPixels = 14;
// A label may use the key up to this near its edge: a small key needs the
// room to hold a label of three lines at the smallest size.
constexpr double kLabelPadding = 2;
constexpr int kShadowLayers = 4;
// The shadow of a round key: black at alpha 128, 3 px down, blur 5, spread 1.
constexpr int kKeyShadowAlpha = 128;
constexpr QPointF kKeyShadowOffset{0, 3};
constexpr double kKeyShadowBlur = 5;
constexpr double kKeyShadowSpread = 1;

// Relative luminance of an sRGB colour (0 black .. 1 white).
double luminance(const QColor& color) {
  const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// Labels are white unless white would hardly show on the fill (a pressed
// key's light colour, a light colour a page gives a key).
QColor labelColor(const QColor& fill, const ColorScheme& colors) {
  constexpr double kMinimumContrast = 3;
  const double contrast = 1.05 / (luminance(fill) + 0.05);
  return contrast >= kMinimumContrast ? QColor(Qt::white) : colors.onPrimaryFixed;
}

}  // namespace

QPainterPath keyShape(const KeyLayout& key, const QRectF& box, double scale, double inset) {
  const QRectF r = box.adjusted(inset, inset, -inset, -inset);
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
    const double grow = spread + blur * i / kShadowLayers;
    const QRectF r = box.translated(offset).adjusted(-grow, -grow, grow, grow);
    painter.drawRoundedRect(r, radius + grow, radius + grow);
  }
  painter.restore();
}

const PreparedLabel& KeyLabelCache::label(const void* key, const QString& text, int weight, QSizeF room,
                                          double cornerRadius, const QFont& base) {
  Entry& entry = entries_[key];
  if (entry.text != text || entry.weight != weight || entry.room != room || entry.cornerRadius != cornerRadius ||
      entry.base != base || entry.prepared.lines.empty()) {
    QFont font = base;
    font.setWeight(QFont::Weight(weight));
    FittedText fitted = fitKeyText(text, font, kLabelPixels, room, cornerRadius);
    // Selecting a key shows in its fill too: its bold label must not cut,
    // nor break a word of, what the regular one shows whole.
    if ((fitted.cut || fitted.wordBreaks > 0) && weight > QFont::Medium) {
      font.setWeight(QFont::Medium);
      FittedText regular = fitKeyText(text, font, kLabelPixels, room, cornerRadius);
      if (std::pair(regular.cut, regular.wordBreaks) < std::pair(fitted.cut, fitted.wordBreaks))
        fitted = std::move(regular);
    }
    PreparedLabel prepared{fitted.font, {}, QFontMetricsF(fitted.font).lineSpacing(), fitted.cut};
    for (const QString& line : fitted.lines) {
      QStaticText staticText(line);
      staticText.setTextFormat(Qt::PlainText);
      staticText.prepare(QTransform(), fitted.font);
      prepared.lines.push_back(std::move(staticText));
    }
    entry = {text, weight, room, cornerRadius, base, std::move(prepared)};
  }
  return entry.prepared;
}

bool KeyLabelCache::cut(const void* key) const {
  const auto found = entries_.find(key);
  return found != entries_.end() && found->second.prepared.cut;
}

void paintKey(QPainter& painter, const KeyLayout& key, const QRectF& box, double scale,
              const KeyboardKeyStyle& style, const KeyPaintState& state, const ColorScheme& colors,
              KeyLabelCache& labels, const void* cacheKey) {
  if (box.isEmpty()) return;
  const KeyLook look = keyLook(key, style, state.selected, state.deviceFeedback);
  const QPainterPath shape = keyShape(key, box, scale);

  if (state.shadow) {
    QColor shadow(0, 0, 0, kKeyShadowAlpha);
    const auto radii = keyboard_geometry::cornerRadii(key, scale);
    paintSoftShadow(painter, box, std::min(radii[0], std::min(box.width(), box.height()) / 2), shadow,
                    kKeyShadowOffset, kKeyShadowBlur, kKeyShadowSpread);
  }

  painter.fillPath(shape, look.fill);
  if (look.side.width > 0 && look.side.color.alpha() > 0) {
    painter.setPen(QPen(look.side.color, look.side.width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(keyShape(key, box, scale, look.side.width / 2));
  }
  const QColor textColor = labelColor(look.fill, colors);
  const KeyOverlayContext context{key, box, scale, colors, state.dropHover, textColor, painter.font()};
  // The label is fitted inside the shape, clear of the bands the overlays
  // draw in (a corner mark's row); only overlays need the clip.
  if (!key.label.isEmpty()) {
    QMarginsF taken;
    for (const auto& overlay : key.overlays) {
      if (!overlay) continue;
      const QMarginsF band = overlay->labelMargins(context);
      taken = QMarginsF(std::max(taken.left(), band.left()), std::max(taken.top(), band.top()),
                        std::max(taken.right(), band.right()), std::max(taken.bottom(), band.bottom()));
    }
    const QRectF room = box.adjusted(kLabelPadding, kLabelPadding, -kLabelPadding, -kLabelPadding) - taken;
    // The roundest corner bounds every line, so no line runs over the shape.
    const auto radii = keyboard_geometry::cornerRadii(key, scale);
    const double radius = std::max(0.0, *std::max_element(radii.begin(), radii.end()) - kLabelPadding);
    const PreparedLabel& label =
        labels.label(cacheKey, key.label, look.labelWeight, room.size(), radius, painter.font());
    const QFont font = painter.font();
    painter.setFont(label.font);
    painter.setPen(textColor);
    double top = room.center().y() - label.lineSpacing * double(label.lines.size()) / 2;
    for (const QStaticText& line : label.lines) {
      painter.drawStaticText(QPointF(room.center().x() - line.size().width() / 2, top), line);
      top += label.lineSpacing;
    }
    painter.setFont(font);
  }
  if (key.overlays.isEmpty()) return;
  painter.save();
  painter.setClipPath(shape, Qt::IntersectClip);
  for (const auto& overlay : key.overlays) {
    if (!overlay) continue;
    painter.save();
    overlay->paint(painter, context);
    painter.restore();
  }
  painter.restore();
}
