#pragma once
// Painting of one drawn key, shared by the drawn keyboard and the keys of
// the palettes: its soft shadow, its rounded shape in the look of its state,
// its border, its label fitted to the key (white, dark on light fills), and
// its overlays above.
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QStaticText>
#include <unordered_map>
#include <vector>

#include "themes/color_scheme.hpp"
#include "widgets/keyboard/key_text.hpp"
#include "widgets/keyboard/keyboard_key_style.hpp"

struct KeyLayout;

// The rounded shape of a key whose box is `box`, shrunk by `inset` on every
// side (radii shrink with it).
QPainterPath keyShape(const KeyLayout& key, const QRectF& box, double scale, double inset = 0);

// A soft shadow of `shape`: `color` under the shape, grown by `spread` and
// fading out over `blur` pixels, moved by `offset`.
void paintSoftShadow(QPainter& painter, const QRectF& box, double radius, const QColor& color, QPointF offset,
                     double blur, double spread);

// A label fitted to its key and laid out, line by line.
struct PreparedLabel {
  QFont font;
  std::vector<QStaticText> lines;
  double lineSpacing = 0;
  bool cut = false;  // the label shows only in part
};

// Remembers the laid-out label of each key, so that a repaint of an
// unchanged key measures and lays out no text.
class KeyLabelCache {
 public:
  // `cornerRadius` rounds the room's corners, as the key's shape does.
  const PreparedLabel& label(const void* key, const QString& text, int weight, QSizeF room, double cornerRadius,
                             const QFont& base);
  void clear() { entries_.clear(); }
  // Whether the label last laid out for `key` shows only in part.
  bool cut(const void* key) const;

 private:
  struct Entry {
    QString text;
    int weight = 0;
    QSizeF room;
    double cornerRadius = 0;
    QFont base;
    PreparedLabel prepared;
  };
  std::unordered_map<const void*, Entry> entries_;
};

struct KeyPaintState {
  bool selected = false;
  bool deviceFeedback = false;  // show the pressed state
  bool shadow = false;
  bool dropHover = false;  // a row the key accepts is dragged over it
};

// Paints `key` into `box` (pixels, the painter's coordinates).
void paintKey(QPainter& painter, const KeyLayout& key, const QRectF& box, double scale,
              const KeyboardKeyStyle& style, const KeyPaintState& state, const ColorScheme& colors,
              KeyLabelCache& labels, const void* cacheKey);

// How far a key's paint reaches beyond its box (its shadow).
inline constexpr double kKeyPaintReach = 10;
