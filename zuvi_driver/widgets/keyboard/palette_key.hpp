#pragma once
// A palette entry: a drawn key on its own that is tapped or dragged onto a
// drop target (a drawn key whose overlay accepts the row, a drop box). Each
// tap counts, also the second of a double tap; the release that ends a drag
// is no tap. The key palette of the advanced-key editors and the gamepad
// inputs are made of these.
#include <QPoint>
#include <functional>
#include <optional>

#include "logic/keys/key_layout.hpp"
#include "widgets/keyboard/keyboard_key.hpp"

class PaletteKey final : public KeyboardKey {
 public:
  // Starts the drag of `key`, grabbed at `grabbedAt` (key pixels).
  using Drag = std::function<void(KeyboardKey* key, QPoint grabbedAt)>;

  PaletteKey(const KeyLayout& row, std::function<void()> tapped, Drag drag, QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Drag drag_;
  std::optional<QPoint> pressedAt_;
  bool dragged_ = false;
};

// Drags `row` out of `key`: the image is the key drawn at rest, held where it
// was grabbed, and the drag carries `row` (KeyLayoutMimeData). Returns once
// the drag has ended, dropped or not; the key may be gone by then. Where the
// pointer moves the drag on screen, this waits in an event loop of its own.
void dragKeyRow(KeyboardKey* key, const KeyLayout& row, QPoint grabbedAt);
