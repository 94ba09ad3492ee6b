#pragma once
// The picture editor's canvas: the LCD area, the picture laid over it and
// the target frame, the part of the LCD the stored image covers. The
// picture outside the target is dimmed.
//
// Mouse: a drag moves the picture (it keeps some overlap with the target);
// with Alt it turns the picture about its centre, in steps of 22.5 degrees
// with Ctrl too; the wheel scales it. The handles of the picture's frame
// (blue) and of the target (red) resize them, keeping their ratio unless
// Shift is held; the target stays inside the LCD area and its size is
// published to the size fields, which can also set it. With Space or Ctrl
// held, or the middle button, drags pan the view and the wheel zooms it.
//
// Every placement is kept in the edit result, which the upload cuts the
// picture with. The two frames are resize frames (DragResize); the dimmed
// part comes from the hollow shape clipper.
#include <QColor>
#include <QRectF>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "logic/img_codec/picture.hpp"
#include "pages/image_assets/drag_resize.hpp"
#include "services/state/state_data.hpp"

struct ImageEditResult {
  QRectF sourceRect;  // the picture's frame before it is turned
  QRectF targetRect;  // inside the LCD area
  double angle = 0;   // radians, clockwise on screen, about the picture's centre

  bool operator==(const ImageEditResult&) const = default;
};

class CanvasViewer : public QWidget {
 public:
  // `targetSize` is shared with the size fields.
  CanvasViewer(QSize lcd, StateData<QSize>& targetSize, QWidget* parent = nullptr);
  ~CanvasViewer() override;

  // A picture of another pixel size gets the default placement; one of the
  // same size keeps the present one.
  void setPicture(const Picture& picture);
  void setBackground(const QColor& color);
  void setFlips(bool horizontal, bool vertical);

  const ImageEditResult& editResult() const { return result_; }
  QRectF screenRect() const { return screen_; }
  // The view: widget position = canvas position x scale + offset.
  double viewScale() const { return scale_; }
  QPointF toWidget(QPointF canvas) const { return canvas * scale_ + offset_; }
  QPointF toCanvas(QPointF widget) const { return (widget - offset_) / scale_; }
  bool panning() const { return panning_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  enum class Drag { none, pan, move, turn, targetHandle, pictureHandle };

  void fitView();
  void clampView();
  void updatePanning(Qt::KeyboardModifiers modifiers);
  std::optional<DragResize::Handle> targetHandleAt(QPointF widget) const;
  std::optional<DragResize::Handle> pictureHandleAt(QPointF widget) const;
  // A point of the canvas in the turned picture's own (unturned) frame.
  QPointF intoPicture(QPointF canvas) const;
  void applyTargetSize(const QSize& size);
  void setPictureRect(const QRectF& rect);
  void setTarget(const QRectF& rect);
  void scheduleFrame();

  QSizeF lcd_;
  QRectF screen_;
  StateData<QSize>& targetSize_;
  StateData<QSize>::Listener targetSizeListener_;
  ImageEditResult result_;
  Picture picture_;
  int frame_ = 0;
  QTimer frameTimer_;
  QColor background_ = Qt::black;
  bool flipHorizontal_ = false;
  bool flipVertical_ = false;

  double scale_ = 1;
  QPointF offset_;
  bool viewTouched_ = false;  // the user panned or zoomed: no more fitting

  bool spaceHeld_ = false;
  bool middleHeld_ = false;
  bool panning_ = false;
  Drag drag_ = Drag::none;
  DragResize::Handle handle_ = DragResize::Handle::top;
  QPointF lastPointer_;
  double angleAtPress_ = 0;
  double turned_ = 0;
};
