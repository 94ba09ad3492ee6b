#pragma once
// The rubber band over the drawn keyboard. The child (the keyboard view,
// usually in a scrolling area), which fills the overlay, keeps receiving every pointer event; the
// overlay watches the same events to draw the drag box and, when the button
// is released, reports where the drag started and ended, in global
// coordinates. A column of icon buttons at its top-right rotates and, when
// asked for, flips the keyboard; the column stands beside the child, never
// over it, so no button hides a key or a control of the child.
#include <QPoint>
#include <QWidget>
#include <functional>
#include <utility>

#include "services/state/state_data.hpp"
#include "widgets/common/overlay_icon_button.hpp"


class DragboxOverlay : public QWidget {
 public:
  using OnDragEnd = std::function<void(QPoint globalStart, QPoint globalEnd)>;
  // The drag box in the overlay's coordinates: (start, current); two equal
  // points when no drag is under way.
  using Box = std::pair<QPoint, QPoint>;

  DragboxOverlay(QWidget* child, OnDragEnd onDragEnd, std::function<void()> onRotate,
                 std::function<void()> onFlip = {}, QWidget* parent = nullptr);
  ~DragboxOverlay() override;

  const StateData<Box>& dragBox() const { return box_; }
  QToolButton* rotateButton() const { return rotate_; }
  QToolButton* flipButton() const { return flip_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  class Painting;
  void watch(QObject* object);

  QWidget* child_;
  OnDragEnd onDragEnd_;
  StateData<Box> box_;
  QPoint globalDown_;
  bool dragging_ = false;
  Painting* painting_;
  QWidget* buttons_;
  OverlayIconButton* flip_ = nullptr;
  OverlayIconButton* rotate_;
};
