#pragma once
// What the gamepad page puts on every drawn key: it takes gamepad inputs
// dropped on the key and a right click that unbinds the key, and frames the
// key in the primary colour while an input is dragged over it.
#include <functional>

#include "widgets/keyboard/key_overlay.hpp"

class GamepadDropTarget : public KeyOverlay {
 public:
  // The key's index, and the input dropped on it.
  using Dropped = std::function<void(int key, const KeyLayout& input)>;
  using Unbind = std::function<void(int key)>;

  GamepadDropTarget(int key, Dropped dropped, Unbind unbind);

  void paint(QPainter& painter, const KeyOverlayContext& context) const override;
  bool acceptsDrop(const KeyLayout& row) const override;
  void drop(const KeyLayout& row) const override;
  bool secondaryTap() const override;

 private:
  int key_;
  Dropped dropped_;
  Unbind unbind_;
};
