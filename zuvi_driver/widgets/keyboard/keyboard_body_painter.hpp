#pragma once
// The drawn keyboard's body (the plate under the keys) and its USB port
// marks.
#include <QPainter>
#include <QRectF>

#include "themes/color_scheme.hpp"
#include "widgets/keyboard/keyboard_geometry.hpp"

// The body's colour: the secondary container, or the secondary colour in a
// scheme without one.
QColor keyboardBodyColor(const ColorScheme& colors);

// The body with its soft shadow.
void paintKeyboardBody(QPainter& painter, const QRectF& body, const ColorScheme& colors);

// A 24 px USB mark on a small box of the body colour, turned with its side.
void paintUsbPortMark(QPainter& painter, const keyboard_geometry::Placement::PortMark& mark,
                      const ColorScheme& colors);

// How far the body's paint reaches beyond it (its shadow).
inline constexpr double kBodyPaintReach = 12;
// How far the body's shadow reaches beyond the body on its longest side: the
// keyboard keeps this much room round its keys so that no side of the shadow
// is cut off by the keyboard's own edge.
inline constexpr int kBodyShadowReach = 9;
