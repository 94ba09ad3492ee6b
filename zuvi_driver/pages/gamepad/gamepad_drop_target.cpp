/*
 * Forwards drops and secondary taps on one drawn key to two callbacks, each given the key index
 * fixed at construction. The mode test stands apart from the drop, which passes its row on
 * unchecked.
 */
#include "pages/gamepad/gamepad_drop_target.hpp"

#include <utility>

#include "pages/gamepad/gamepad_config_model.hpp"

namespace {

constexpr double kFrameRadius = 6;
constexpr double kFrameWidth = 2;

}  // namespace

GamepadDropTarget::GamepadDropTarget(int key, Dropped dropped, Unbind unbind)
    : key_(key), dropped_(std::move(dropped)), unbind_(std::move(unbind)) {}

void GamepadDropTarget::paint(QPainter& painter, const KeyOverlayContext& context) const {
  if (!context.dropHover) return;
  // The pen is centred on its path, so moving a 2 wide frame in by 1 keeps it inside the box.
  const double inset = kFrameWidth / 2;
  painter.setPen(QPen(context.colors.primary, kFrameWidth));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(context.box.adjusted(inset, inset, -inset, -inset), kFrameRadius, kFrameRadius);
}

bool GamepadDropTarget::acceptsDrop(const KeyLayout& row) const { return row.mode == gamepad_config::kInputMode; }

void GamepadDropTarget::drop(const KeyLayout& row) const { dropped_(key_, row); }

bool GamepadDropTarget::secondaryTap() const {
  unbind_(key_);
  return true;
}
