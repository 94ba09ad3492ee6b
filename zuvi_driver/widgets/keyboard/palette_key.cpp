#include "widgets/keyboard/palette_key.hpp"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <utility>

#include "widgets/keyboard/key_overlay.hpp"

PaletteKey::PaletteKey(const KeyLayout& row, std::function<void()> tapped, Drag drag, QWidget* parent)
    : KeyboardKey(std::make_shared<StateData<KeyLayout>>(row),
                  {.onTap = [tapped](const KeyHolder&) { tapped(); },
                   .onDoubleTap = [tapped](const KeyHolder&) { tapped(); }},
                  parent),
      drag_(std::move(drag)) {}

void PaletteKey::mousePressEvent(QMouseEvent* event) {
  pressedAt_.reset();
  dragged_ = false;
  if (event->button() == Qt::LeftButton) pressedAt_ = event->position().toPoint();
  KeyboardKey::mousePressEvent(event);
}

void PaletteKey::mouseMoveEvent(QMouseEvent* event) {
  if (!pressedAt_ || !(event->buttons() & Qt::LeftButton) ||
      (event->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
    KeyboardKey::mouseMoveEvent(event);
    return;
  }
  const QPoint grabbedAt = *std::exchange(pressedAt_, std::nullopt);
  dragged_ = true;
  event->accept();
  // The drag may outlast this key: nothing of it is touched afterwards.
  const Drag drag = drag_;
  drag(this, grabbedAt);
}

void PaletteKey::mouseReleaseEvent(QMouseEvent* event) {
  pressedAt_.reset();
  if (std::exchange(dragged_, false)) {
    event->accept();
    return;
  }
  KeyboardKey::mouseReleaseEvent(event);
}

void dragKeyRow(KeyboardKey* key, const KeyLayout& row, QPoint grabbedAt) {
  // The key is drawn at rest, in its place and in the drag image.
  key->keyData()->value()->hovered = false;
  key->keyData()->notify();
  // The key owns the drag; the toolkit deletes it when it has ended.
  auto* drag = new QDrag(key);
  drag->setMimeData(new KeyLayoutMimeData(row));
  drag->setPixmap(key->grab());
  drag->setHotSpot(grabbedAt);
  drag->exec(Qt::CopyAction);
}
