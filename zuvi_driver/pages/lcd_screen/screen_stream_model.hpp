#pragma once
// The live preview's geometry and pace, without widgets. The preview box
// leaves 32 logical pixels around the screen's picture, one screen pixel
// per logical pixel, so that an element's position gizmo can stand beside
// the screen; the gizmo of an element at (x, y) stands on the picture's
// pixel (x, y).
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <chrono>
#include <cstdint>
#include <utility>

namespace screen_stream {

inline constexpr int kMargin = 32;
// The frames are pulled this far apart.
inline constexpr std::chrono::microseconds kFramePeriod{33'334};

QSize boxSize(QSize screen);
// The bytes of one frame: two per pixel.
std::uint32_t frameLength(QSize screen);
// Where the gizmo of an element at (x, y) stands in the box.
QPoint gizmoAt(int x, int y);
// The element position a gizmo dragged to `point` in the box stands for,
// each coordinate truncated toward zero and held to the 16-bit range.
std::pair<std::int16_t, std::int16_t> siteAt(QPointF point);
// Whether an element of `type` has a position to show: none and clear do not.
bool hasGizmo(int type);

// How long to wait for the next pull when `sinceStart` has passed since
// the first: the pulls keep to their period on average, though a timer
// counts whole milliseconds, and a late pull is not made up for.
std::chrono::milliseconds delayToNextPull(std::chrono::microseconds sinceStart);

}  // namespace screen_stream
