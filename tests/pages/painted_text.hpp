#pragma once
// The texts a widget paints itself, and the room it paints each in: its own
// rectangle, narrowed by the painter's clip. A text that reaches beyond its
// room shows only in part, however the widget laid it out.
#include <QRectF>
#include <QString>
#include <vector>

class QWidget;

namespace layout_audit {

struct PaintedText {
  QString text;
  QRectF box;   // where the text's glyphs go, in the widget's coordinates
  QRectF room;  // what the widget's rectangle and the clip let show
};

// The texts `widget` paints (not those of its children).
std::vector<PaintedText> paintedTexts(QWidget* widget);

}  // namespace layout_audit
