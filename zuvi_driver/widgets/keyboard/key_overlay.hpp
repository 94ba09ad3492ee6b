#pragma once
// What a screen draws over a drawn key (a key's `overlays`, above its label,
// in list order): binding marks, travel bars, icons, drop frames. An overlay
// is immutable and may be shared by keys; a screen adds or removes overlays
// in a key's list and notifies the key's holder, and the keyboard redraws
// that key. Live content (a travel bar's depth) lives in the screen, which
// notifies the holder when it changes.
//
// An overlay may also take part in the key's input: accept palette rows
// dropped on the key, and the key's secondary (right) click. The pointer's
// other events always reach the key.
#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QMimeData>
#include <QPainter>
#include <QRectF>

#include "logic/keys/key_layout.hpp"
#include "themes/color_scheme.hpp"

// Where and for what an overlay draws.
struct KeyOverlayContext {
  const KeyLayout& key;
  QRectF box;  // the key's box in the painter's coordinates, clipped to its shape
  double scale;  // pixels per layout unit
  const ColorScheme& colors;
  bool dropHover;  // a row this key accepts is dragged over it
  QColor textColor;  // the colour of the key's label on its present fill
  QFont font;  // what the keyboard draws text in, before it is fitted
};

class KeyOverlay {
 public:
  virtual ~KeyOverlay() = default;

  virtual void paint(QPainter& painter, const KeyOverlayContext& context) const = 0;
  // The band of the key's box the overlay draws in, which the key's label
  // keeps clear of (a corner mark's row); none by default.
  virtual QMarginsF labelMargins(const KeyOverlayContext& context) const {
    Q_UNUSED(context);
    return {};
  }

  // Whether a dragged palette row may be dropped on the key.
  virtual bool acceptsDrop(const KeyLayout& row) const {
    Q_UNUSED(row);
    return false;
  }
  // The row dropped on the key (only rows this overlay accepts).
  virtual void drop(const KeyLayout& row) const { Q_UNUSED(row); }
  // A secondary click on the key; true when the overlay took it.
  virtual bool secondaryTap() const { return false; }
};

// What a dragged palette row carries: the row itself, inside this program.
class KeyLayoutMimeData : public QMimeData {
 public:
  explicit KeyLayoutMimeData(KeyLayout row) : row_(std::move(row)) {}
  const KeyLayout& row() const { return row_; }

  // The row a drag carries, or nullptr for a drag of something else.
  static const KeyLayout* rowOf(const QMimeData* data) {
    const auto* rowData = dynamic_cast<const KeyLayoutMimeData*>(data);
    return rowData ? &rowData->row_ : nullptr;
  }

 private:
  KeyLayout row_;
};
