#pragma once
// The resize frame of the picture editor's canvas: a rectangle with four
// edge and four corner handles, drawn around the picture and the target.
// Its edges are 2 pixels wide and its corners 8 pixels square at any zoom.
//
// A handle dragged by the pointer proposes a new rectangle: an edge follows
// the pointer along its axis, a corner moves along the frame's diagonal by
// how much the drag lengthened it. Unless the drag is free (Shift), the
// frame keeps its ratio (an edge drag grows the other axis about the
// centre). The frame's owner decides whether to take the proposal.
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <Qt>
#include <optional>

class QPainter;

class DragResize {
 public:
  enum class Handle { top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight };

  // `rect` in canvas units, shown at `scale` pixels a unit.
  DragResize(const QRectF& rect, double scale) : rect_(rect), scale_(scale) {}

  // The handle within a few pixels of `point` (canvas units, in the frame's
  // own unturned coordinates); corners before edges.
  std::optional<Handle> handleAt(QPointF point) const;
  // The rectangle a drag of `handle` by `delta` (canvas units, in the
  // frame's own coordinates) proposes.
  QRectF dragged(Handle handle, QPointF delta, bool free) const;
  // Edges in `edge`; corner squares in `corner`, none when it is invalid
  // (the handles are off).
  void paint(QPainter& painter, const QColor& edge, const QColor& corner) const;

  static Qt::CursorShape cursorOf(Handle handle);

 private:
  QRectF rect_;
  double scale_;
};
