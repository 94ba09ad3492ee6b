#pragma once
// The mark on the drawn key under the pointer while an assignment step
// collects keys: a plus in a circle where a tap would add the key, a minus
// in a circle where it would take it away.
#include "widgets/keyboard/key_overlay.hpp"

class HoverMark : public KeyOverlay {
 public:
  explicit HoverMark(bool removes) : removes_(removes) {}
  bool removes() const { return removes_; }
  void paint(QPainter& painter, const KeyOverlayContext& context) const override;

 private:
  bool removes_;
};
