#pragma once
// Where the drawn keyboard puts its body, its keys and its USB port marks:
// pure arithmetic over the key records, tested without a window.
//
// Layout units are the device's own key coordinates; the keyboard scales the
// whole layout by one factor (pixels per unit) to the space it gets.
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "widgets/keyboard/key_holders.hpp"
#include "widgets/keyboard/usb_port.hpp"

// Which keys of a drawn keyboard cast a drop shadow: none, every key, or
// (`overlap`) only the round ones.
enum class KeyboardShadow { none, all, overlap };

namespace keyboard_geometry {

// Width of the strip a side with a USB port gets, and the size of a mark.
inline constexpr double kPortMargin = 24;
// Compact, nearly square keyboards (longer side / shorter side up to 7/3)
// are drawn at 9/21 of the size that would fill the space, whichever side
// binds.
inline constexpr double kCompactRatio = 7.0 / 3.0;
inline constexpr double kCompactScale = 9.0 / 21.0;
// The drag-box test point of a key lies this far below its centre.
inline constexpr double kDragTestDrop = 16;
// The natural size of a typical key in pixels: room for a label of three
// short lines and a mark.
inline constexpr double kNaturalKeySide = 64;
inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// The box of the keys in layout units: the union of the keys' boxes (holders
// without a record are skipped), grown by 3 % of its height on every side;
// the 1 × 1 box around the origin when that has no area.
QRectF keyRect(const KeyHolders& keys);

// The strips that the sides with a port (side 0..3) get.
QMarginsF portMargins(const UsbPorts& ports);

// Pixels per layout unit for a key box of `keys` in `available` pixels (the
// space left after the port strips; either side may be kUnbounded): the
// largest that fits; a compact board takes 9/21 of the width it would fill,
// or less when the height bounds it. With nothing bounding it, 1 (9/21 for a
// compact board).
double keyScale(QSizeF keys, QSizeF available);

// The width at which the keys come out at their natural size (the median of
// the keys' shorter sides at kNaturalKeySide), with the port strips.
double naturalWidth(const KeyHolders& keys, const UsbPorts& ports);

// Corner radii of a key box in pixels, top-left, top-right, bottom-right,
// bottom-left, by the key's outline class.
std::array<double, 4> cornerRadii(const KeyLayout& key, double scale);

// Whether a key is round: as wide as high, with a fillet of at least half
// its height.
bool isCircular(const KeyLayout& key);

// Whether a key casts its drop shadow under a shadow mode.
bool castsShadow(KeyboardShadow mode, const KeyLayout& key);

// Keys in drawing order, later ones above earlier ones: higher outline class
// first, then by centre y plus height, smaller first. Stable.
std::vector<std::size_t> drawingOrder(const KeyHolders& keys);

// One layout of a keyboard in an area of a widget.
class Placement {
 public:
  Placement() = default;
  // Lays out `keys` with `ports` in `area` (pixels; its height may be
  // kUnbounded); the outer box is centred in it.
  Placement(const KeyHolders& keys, const UsbPorts& ports, const QRectF& area);
  // The same in an area of `offered` pixels at the origin.
  Placement(const KeyHolders& keys, const UsbPorts& ports, QSizeF offered);

  QRectF keyRect() const { return keyRect_; }
  double scale() const { return scale_; }
  QMarginsF margins() const { return margins_; }
  // The body and the box around it with the port strips, in area pixels.
  QRectF body() const { return body_; }
  QRectF outer() const { return outer_; }
  // The height the board takes at the area's width when the height does not
  // bound it, port strips included: what a keyboard asks of a layout for
  // that width. Any less height shrinks the keys.
  double fillHeight() const { return fillHeight_; }

  // A key's box in area pixels; empty when it has no area.
  QRectF keyBox(const KeyLayout& key) const;
  // The point that a drag box must hold for the key to be boxed.
  QPointF dragTestPoint(const KeyLayout& key) const;
  // The centre of a port's mark in area pixels and its turn in quarter turns
  // clockwise; nothing for an entry that draws no mark.
  struct PortMark {
    QPointF center;
    int quarterTurns = 0;
  };
  std::optional<PortMark> portMark(const UsbPort& port) const;

 private:
  QRectF keyRect_{-0.5, -0.5, 1, 1};
  double scale_ = 1;
  double fillHeight_ = 1;
  QMarginsF margins_;
  QRectF body_;
  QRectF outer_;
};

// Whether a box (spanned by two points in any order) holds `point`: left and
// top edges included, right and bottom excluded.
bool boxHolds(QPointF corner1, QPointF corner2, QPointF point);

}  // namespace keyboard_geometry
