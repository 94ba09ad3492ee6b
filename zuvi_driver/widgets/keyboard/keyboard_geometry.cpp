#include "widgets/keyboard/keyboard_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace keyboard_geometry {

namespace {

// The key rectangle grows by this share of its height on every side.
constexpr double kRectInflation = 0.03;
// Corners of keys of an unknown outline class: this share of the shorter side.
constexpr double kOtherClassCorner = 0.179;

QRectF boxOf(const KeyLayout& key) {
  return {key.center.x() - key.size.width() / 2, key.center.y() - key.size.height() / 2, key.size.width(),
          key.size.height()};
}

double positiveOrOne(double value) { return value > 0 ? value : 1; }

// Pixels per layout unit at which the keys would fill `available`: the
// smaller of the finite, positive fit factors; 1 when there is none.
double fitScale(QSizeF keys, QSizeF available) {
  const double byWidth = available.width() / positiveOrOne(keys.width());
  const double byHeight = available.height() / positiveOrOne(keys.height());
  double fit = kUnbounded;
  for (double factor : {byWidth, byHeight})
    if (std::isfinite(factor) && factor > 0) fit = std::min(fit, factor);
  return std::isfinite(fit) && fit > 0 ? fit : 1;
}

// Compact, nearly square boards are drawn at a share of the size they would
// fill. The ratio is of the longer side to the shorter, so that a long board
// turned on its side still fills the space.
bool isCompact(QSizeF keys) {
  const double width = positiveOrOne(keys.width()), height = positiveOrOne(keys.height());
  return std::max(width, height) / std::min(width, height) <= kCompactRatio;
}

}  // namespace

QRectF keyRect(const KeyHolders& keys) {
  std::optional<QRectF> rect;
  for (const KeyHolder& holder : keys) {
    if (!holder || !holder->value()) continue;
    const KeyLayout& key = *holder->value();
    // Grown point by point: QRectF::united skips empty boxes.
    const QRectF box = boxOf(key);
    if (!rect) rect = QRectF(key.center, key.center);
    rect->setLeft(std::min(rect->left(), box.left()));
    rect->setTop(std::min(rect->top(), box.top()));
    rect->setRight(std::max(rect->right(), box.right()));
    rect->setBottom(std::max(rect->bottom(), box.bottom()));
  }
  QRectF result = rect.value_or(QRectF());
  const double grow = result.height() * kRectInflation;
  result.adjust(-grow, -grow, grow, grow);
  if (!(result.width() > 0) || !(result.height() > 0)) return {-0.5, -0.5, 1, 1};
  return result;
}

QMarginsF portMargins(const UsbPorts& ports) {
  QMarginsF margins;
  for (const UsbPort& port : ports) {
    switch (port.side) {
      case 0: margins.setTop(kPortMargin); break;
      case 1: margins.setRight(kPortMargin); break;
      case 2: margins.setBottom(kPortMargin); break;
      case 3: margins.setLeft(kPortMargin); break;
      default: break;
    }
  }
  return margins;
}

double keyScale(QSizeF keys, QSizeF available) {
  if (!isCompact(keys)) return fitScale(keys, available);
  // The share is of the width: a board in a column, whose height follows its
  // width, sits in no band of empty space, and a height that allows less
  // than the share limits the keys directly instead of shrinking them again.
  const double byWidth = fitScale(keys, QSizeF(available.width(), kUnbounded)) * kCompactScale;
  const double byHeight = available.height() / positiveOrOne(keys.height());
  return std::isfinite(byHeight) && byHeight > 0 ? std::min(byWidth, byHeight) : byWidth;
}

double naturalWidth(const KeyHolders& keys, const UsbPorts& ports) {
  std::vector<double> sides;
  for (const KeyHolder& key : keys)
    if (key && key->value()) {
      const double side = std::min(key->value()->size.width(), key->value()->size.height());
      if (side > 0) sides.push_back(side);
    }
  const QMarginsF margins = portMargins(ports);
  const QRectF rect = keyboard_geometry::keyRect(keys);
  if (sides.empty()) return kNaturalKeySide + margins.left() + margins.right();
  std::nth_element(sides.begin(), sides.begin() + std::ptrdiff_t(sides.size() / 2), sides.end());
  const double scale = kNaturalKeySide / sides[sides.size() / 2];
  // A compact board is drawn at a share of the size it would fill: widen by it.
  return rect.width() * scale / (isCompact(rect.size()) ? kCompactScale : 1) + margins.left() + margins.right();
}

std::array<double, 4> cornerRadii(const KeyLayout& key, double scale) {
  const double r = key.fillet * scale;
  switch (key.keyClass) {
    case 0: return {r, r, r, r};
    case 1: return {r, 0, 0, r};
    case 2: return {0, r, r, 0};
    case 3: return {r, r, 0, 0};
    case 4: return {0, 0, r, r};
    default: {
      const double corner = kOtherClassCorner * std::min(key.size.width(), key.size.height()) * scale;
      return {corner, corner, corner, corner};
    }
  }
}

bool isCircular(const KeyLayout& key) {
  return key.size.width() == key.size.height() && key.fillet >= key.size.height() / 2;
}

bool castsShadow(KeyboardShadow mode, const KeyLayout& key) {
  switch (mode) {
    case KeyboardShadow::none: return false;
    case KeyboardShadow::all: return true;
    case KeyboardShadow::overlap: return isCircular(key);
  }
  return false;
}

std::vector<std::size_t> drawingOrder(const KeyHolders& keys) {
  std::vector<std::size_t> order;
  order.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i] && keys[i]->value()) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const KeyLayout& ka = *keys[a]->value();
    const KeyLayout& kb = *keys[b]->value();
    if (ka.keyClass != kb.keyClass) return ka.keyClass > kb.keyClass;
    return ka.center.y() + ka.size.height() < kb.center.y() + kb.size.height();
  });
  return order;
}

Placement::Placement(const KeyHolders& keys, const UsbPorts& ports, QSizeF offered)
    : Placement(keys, ports, QRectF(QPointF(), offered)) {}

Placement::Placement(const KeyHolders& keys, const UsbPorts& ports, const QRectF& area)
    : keyRect_(keyboard_geometry::keyRect(keys)), margins_(portMargins(ports)) {
  const double horizontal = margins_.left() + margins_.right();
  const double vertical = margins_.top() + margins_.bottom();
  const QSizeF available(std::max(0.0, area.width() - horizontal), std::max(0.0, area.height() - vertical));
  scale_ = keyScale(keyRect_.size(), available);
  fillHeight_ = vertical + keyRect_.height() * keyScale(keyRect_.size(), QSizeF(available.width(), kUnbounded));
  const QSizeF outerSize(horizontal + keyRect_.width() * scale_, vertical + keyRect_.height() * scale_);
  const double left = area.left() + (std::isfinite(area.width()) ? (area.width() - outerSize.width()) / 2 : 0);
  const double top = area.top() + (std::isfinite(area.height()) ? (area.height() - outerSize.height()) / 2 : 0);
  outer_ = QRectF(QPointF(left, top), outerSize);
  body_ = outer_.marginsRemoved(margins_);
}

QRectF Placement::keyBox(const KeyLayout& key) const {
  if (!(key.size.width() > 0) || !(key.size.height() > 0)) return {};
  const QRectF box = boxOf(key);
  return {body_.left() + (box.left() - keyRect_.left()) * scale_, body_.top() + (box.top() - keyRect_.top()) * scale_,
          box.width() * scale_, box.height() * scale_};
}

QPointF Placement::dragTestPoint(const KeyLayout& key) const {
  return {body_.left() + (key.center.x() - keyRect_.left()) * scale_,
          body_.top() + (key.center.y() - keyRect_.top()) * scale_ + kDragTestDrop};
}

std::optional<Placement::PortMark> Placement::portMark(const UsbPort& port) const {
  if (port.position < 1 || port.position > 99 || port.side < 0 || port.side > 3) return std::nullopt;
  // Marks run along the body's side, flush with its ends at positions 1
  // and 99, centred in the side's strip.
  const double t = (port.position - 1) / 98.0;
  const double half = kPortMargin / 2;
  const double alongX = body_.left() + half + t * std::max(0.0, body_.width() - kPortMargin);
  const double alongY = body_.top() + half + t * std::max(0.0, body_.height() - kPortMargin);
  switch (port.side) {
    case 0: return PortMark{{alongX, body_.top() - half}, 0};
    case 1: return PortMark{{body_.right() + half, alongY}, 1};
    case 2: return PortMark{{alongX, body_.bottom() + half}, 2};
    default: return PortMark{{body_.left() - half, alongY}, 3};
  }
}

bool boxHolds(QPointF corner1, QPointF corner2, QPointF point) {
  const double left = std::min(corner1.x(), corner2.x()), right = std::max(corner1.x(), corner2.x());
  const double top = std::min(corner1.y(), corner2.y()), bottom = std::max(corner1.y(), corner2.y());
  return point.x() >= left && point.x() < right && point.y() >= top && point.y() < bottom;
}

}  // namespace keyboard_geometry
