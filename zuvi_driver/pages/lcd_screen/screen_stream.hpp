#pragma once
// The live preview of the LCD screen page: what the device's screen shows,
// one screen pixel per logical pixel in a box with room around it, and the
// selected element's position gizmo on it.
//
// On a high-speed device (the 1024-byte report) it pulls the screen buffer
// every 33,334 microseconds while it is shown, and repaints only when the
// buffer changed: a screen that stays the same costs a pull and a compare.
// On any other device it says how to get the preview; the gizmo still
// works there.
//
// Dragging the gizmo moves the element with it: its position changes with
// every movement and is handed to the page, which writes it through a
// latest-wins writer.
#include <QElapsedTimer>
#include <QImage>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "services/state/state_data.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/api/zuvi_device/structures/lcd_draw_data.hpp"

class PositionGizmo;

class ScreenStream : public QWidget {
 public:
  using ZuviDevice = zuvi::api::zuvi_device::ZuviDevice;
  using LcdDrawData = zuvi::api::zuvi_device::structures::LcdDrawData;
  using OnElementChanged = std::function<void(const LcdDrawData& element)>;

  // `screen`: the LCD's size in pixels.
  ScreenStream(ZuviDevice device, QSize screen, StateData<LcdDrawData>& selected, OnElementChanged onElementChanged,
               QWidget* parent = nullptr);
  ~ScreenStream() override;

  bool pulling() const { return pacer_.isActive(); }
  // The frame shown last; null before the first.
  const QImage& frame() const { return frame_; }
  // How many different frames it has shown.
  int framesShown() const { return framesShown_; }
  // The gizmo of the selected element; hidden while there is none.
  PositionGizmo* gizmo() const { return gizmo_; }
  // Where the picture lies.
  QRect pictureRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  UiFlow pull();
  void scheduleNextPull();
  void placeGizmo();
  void dragged(QPointF to);

  ZuviDevice device_;
  QSize screen_;
  bool hispeed_;
  StateData<LcdDrawData>& selected_;
  OnElementChanged onElementChanged_;
  QTimer pacer_;
  QElapsedTimer sinceStart_;
  std::vector<std::uint8_t> lastBuffer_;
  QImage frame_;
  int framesShown_ = 0;
  PositionGizmo* gizmo_;
  StateData<LcdDrawData>::Listener listener_;
};

// The position gizmo: a red square at the element's position and its x
// (green) and y (blue) axes. It follows the pointer while it is dragged.
class PositionGizmo : public QWidget {
 public:
  static constexpr int kSide = 16;
  using OnMoved = std::function<void(QPointF to)>;

  explicit PositionGizmo(OnMoved onMoved, QWidget* parent = nullptr);

  // Stands at `point` of its parent (where the red square's corner lies).
  void placeAt(QPoint point);
  QPoint point() const;
  bool dragging() const { return dragging_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  OnMoved onMoved_;
  bool dragging_ = false;
  QPointF running_;     // the dragged position, in the parent
  QPointF lastGlobal_;  // the pointer at the last movement
};
