#pragma once
// The geometry of the picture editor's canvas, widget-free. Canvas units
// are LCD pixels; the LCD area is centred in a square of kCanvasSide units.
// Rectangles are QRectF (left, top, width, height).
//
// The user places two rectangles over the LCD: the picture (turned by an
// angle about its centre) and the target, the part of the LCD the stored
// image covers. The rules here say which placements the canvas takes.
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <optional>

namespace canvas_geometry {

inline constexpr double kCanvasSide = 65536;
// The smallest frame a handle drag leaves.
inline constexpr double kMinFrame = 2;

// The LCD area: `lcd` centred on the middle of the canvas.
QRectF screenRect(QSizeF lcd);

// The target frame a handle drag proposes, kept inside the LCD area (shifted
// back in when it sticks out); nothing when it is refused: smaller than
// kMinFrame, larger than the LCD, out of the canvas or no longer
// overlapping the picture.
std::optional<QRectF> acceptTarget(const QRectF& proposed, const QRectF& screen, const QRectF& picture);
// The picture frame a handle drag proposes; nothing when it is smaller than
// kMinFrame, out of the canvas or no longer overlapping the target.
std::optional<QRectF> acceptPicture(const QRectF& proposed, const QRectF& target);
// Whether the picture frame may move to `moved`: grown by what a turn of
// the picture could add, it still overlaps the target.
bool pictureMoveAllowed(const QRectF& moved, const QRectF& target);
// The picture frame scaled about its centre by a wheel turn of `dy`
// (f = 1 - dy / 1000); nothing when it would shrink below kMinFrame.
std::optional<QRectF> wheelScaled(const QRectF& picture, double dy);

// The target of `size` (from the size fields) about the old target's
// centre, shifted into the LCD area; the old target when its size already
// truncates to `size`.
QRectF resizedTarget(const QRectF& target, QSize size, const QRectF& screen);
// The target's size as the size fields show it, each side truncated.
QSize targetSize(const QRectF& target);

// The signed angle from `from` to `to` about the origin (radians, positive
// clockwise on screen, where y grows downwards).
double turnBetween(QPointF from, QPointF to);
// `angle` snapped to the nearest multiple of 22.5 degrees (exactly half way
// rounds down).
double snapAngle(double angle);

}  // namespace canvas_geometry
