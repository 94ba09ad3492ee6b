/*
 * Shows the picture and the target over the LCD area and turns mouse, wheel and key input into
 * changes of one edit result. A press fixes the kind of drag, each move applies the step since the
 * last pointer position, and a release ends it. Proposed frames go through canvas_geometry before
 * they are stored, and storing one asks for a repaint. Painting and hit testing share the same
 * scale and offset, so handles are grabbed where they are drawn. The target's size also travels
 * through a shared state value, in both directions.
 */
#include "pages/image_assets/canvas_viewer.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QWheelEvent>
#include <cmath>
#include <numbers>

#include "logic/img_codec/image_process.hpp"
#include "pages/image_assets/canvas_geometry.hpp"
#include "pages/image_assets/hollow_shape_clipper.hpp"
#include "themes/themes.hpp"
#include "widgets/image_list/picture_view.hpp"

using Handle = DragResize::Handle;

namespace {

constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 10;
constexpr double kFitShare = 0.8;  // of the view the LCD area first takes

// A wheel turn as a scroll distance: 100 per notch, positive downwards.
double scrollOf(const QWheelEvent* event) { return -event->angleDelta().y() / 1.2; }

}  // namespace

CanvasViewer::CanvasViewer(QSize lcd, StateData<QSize>& targetSize, QWidget* parent)
    : QWidget(parent), lcd_(lcd), screen_(canvas_geometry::screenRect(lcd_)), targetSize_(targetSize) {
  setObjectName(QStringLiteral("imageCanvas"));
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves arrive only while a button is down and the cursor could not change
  // over a handle.
  setMouseTracking(true);
  setMinimumSize(200, 150);
  // Set before the listener below is registered, since that listener resizes the present target
  // frame.
  result_.targetRect = screen_;
  result_.sourceRect = screen_;
  // Single shot because frames may differ in duration: each timeout starts the wait for the next
  // frame.
  frameTimer_.setSingleShot(true);
  connect(&frameTimer_, &QTimer::timeout, this, [this] {
    frame_ = (frame_ + 1) % int(picture_.frames.size());
    update();
    scheduleFrame();
  });
  // A size chosen in the fields before the canvas existed applies at once.
  targetSizeListener_ = targetSize_.listen([this](const std::optional<QSize>& size) {
    if (size) applyTargetSize(*size);
  });
}

// The listener captures this canvas while the state belongs to someone else, so it has to be
// cancelled before the canvas goes.
CanvasViewer::~CanvasViewer() { targetSizeListener_->cancel(); }

void CanvasViewer::setPicture(const Picture& picture) {
  // Compared before picture_ is overwritten; afterwards the two sizes would be equal.
  const bool newSize = picture.size != picture_.size;
  picture_ = picture;
  frame_ = 0;
  // A timeout pending from the old picture would otherwise step the new one's frames too early.
  frameTimer_.stop();
  if (newSize) {
    QRectF placed = ImageProcess::getDefaultRect(QSizeF(picture.size), lcd_);
    // The default rectangle counts from the LCD's corner; this moves it to canvas coordinates. The
    // turn angle is left as it was.
    placed.translate(screen_.topLeft());
    setPictureRect(placed);
  }
  scheduleFrame();
  update();
}

void CanvasViewer::setBackground(const QColor& color) {
  background_ = color;
  update();
}

void CanvasViewer::setFlips(bool horizontal, bool vertical) {
  flipHorizontal_ = horizontal;
  flipVertical_ = vertical;
  update();
}

void CanvasViewer::scheduleFrame() {
  // An animation plays while it is seen.
  if (picture_.isAnimation() && isVisible()) frameTimer_.start(frameDurationMs(picture_.frames[frame_]));
}

void CanvasViewer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  scheduleFrame();
}

void CanvasViewer::hideEvent(QHideEvent* event) {
  frameTimer_.stop();
  QWidget::hideEvent(event);
}

void CanvasViewer::setPictureRect(const QRectF& rect) {
  result_.sourceRect = rect;
  update();
}

void CanvasViewer::setTarget(const QRectF& rect) {
  result_.targetRect = rect;
  update();
}

// Changes the frame without publishing the size again, so a size coming from the fields does not
// echo back to them.
void CanvasViewer::applyTargetSize(const QSize& size) {
  const QRectF resized = canvas_geometry::resizedTarget(result_.targetRect, size, screen_);
  if (resized != result_.targetRect) setTarget(resized);
}

// ---- View ----

void CanvasViewer::fitView() {
  // Besides having nothing to show, an empty LCD would make the scale below divide by zero.
  if (lcd_.isEmpty() || width() <= 0 || height() <= 0) return;
  // The tighter side decides: a 240 x 240 LCD in an 800 x 600 view allows 2.67 across but only 2
  // down, so the scale is 2.
  scale_ = std::clamp(std::min(width() * kFitShare / lcd_.width(), height() * kFitShare / lcd_.height()), kMinZoom,
                      kMaxZoom);
  // Solves widget = canvas x scale + offset for the offset that puts the LCD's centre in the
  // middle of the view.
  offset_ = QPointF(width() / 2.0, height() / 2.0) - screen_.center() * scale_;
}

void CanvasViewer::clampView() {
  // The LCD area's centre stays in the view.
  const QPointF centre = toWidget(screen_.center());
  const QPointF kept(std::clamp(centre.x(), 0.0, double(width())), std::clamp(centre.y(), 0.0, double(height())));
  // The offset is in widget pixels, so adding the correction moves the centre by just that much at
  // any scale.
  offset_ += kept - centre;
}

void CanvasViewer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (viewTouched_)
    clampView();
  else
    fitView();
}

void CanvasViewer::updatePanning(Qt::KeyboardModifiers modifiers) {
  // Alt wins over the panning keys, which leaves Ctrl with Alt free for the snapped turn.
  const bool panning =
      (spaceHeld_ || modifiers.testFlag(Qt::ControlModifier) || middleHeld_) && !modifiers.testFlag(Qt::AltModifier);
  if (panning == panning_) return;
  panning_ = panning;
  setCursor(panning_ ? Qt::OpenHandCursor : Qt::ArrowCursor);
  // The corner squares of both frames are drawn only while not panning, so a switch needs a
  // repaint.
  update();
}

// ---- Painting ----

void CanvasViewer::paintEvent(QPaintEvent*) {
  const ColorScheme& colors = Themes::active().colors;
  QPainter p(this);
  p.fillRect(rect(), colors.surfaceContainerLowest);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // From here on everything is drawn in canvas units. Later items cover earlier ones: background,
  // picture, dimming, picture frame, LCD outline and last the target frame.
  p.setTransform(QTransform(scale_, 0, 0, scale_, offset_.x(), offset_.y()));

  p.fillRect(result_.targetRect, background_);

  const QRectF source = result_.sourceRect;
  QTransform turn;
  turn.translate(source.center().x(), source.center().y());
  turn.rotateRadians(result_.angle);
  // Centred on the origin, so that both the turn and the flips work about the picture's centre.
  const QRectF local(-source.width() / 2, -source.height() / 2, source.width(), source.height());
  if (!picture_.frames.isEmpty()) {
    p.save();
    p.setTransform(turn, true);
    p.save();
    // The flips have a save and restore of their own; otherwise they would mirror the dimmed area
    // and the frame as well.
    p.scale(flipHorizontal_ ? -1 : 1, flipVertical_ ? -1 : 1);
    p.drawImage(local, picture_.frames[frame_].image);
    p.restore();
    // The picture outside the target, dimmed; the clip is in the picture's
    // own coordinates, its top-left corner at the origin.
    p.save();
    p.translate(local.topLeft());
    // The target is passed relative to the unturned frame's top-left corner, matching the
    // translation just made.
    const HollowShapeClipper outsideTarget(result_.targetRect.translated(-source.topLeft()), result_.angle,
                                           QPointF(source.width() / 2, source.height() / 2));
    p.fillPath(outsideTarget.getClip(source.size()), QColor(0, 0, 0, 128));
    p.restore();
    DragResize(local, scale_).paint(p, QColor(0x21, 0x96, 0xF3), panning_ ? QColor() : QColor(Qt::white));
    p.restore();
  }

  QPen outline(Qt::gray, 1);
  // A cosmetic pen keeps its width in pixels whatever the zoom.
  outline.setCosmetic(true);
  p.setPen(outline);
  p.setBrush(Qt::NoBrush);
  p.drawRect(screen_);
  DragResize(result_.targetRect, scale_).paint(p, Qt::red, panning_ ? QColor() : QColor(Qt::white));
}

// ---- Pointer and keys ----

std::optional<Handle> CanvasViewer::targetHandleAt(QPointF widget) const {
  return DragResize(result_.targetRect, scale_).handleAt(toCanvas(widget));
}

std::optional<Handle> CanvasViewer::pictureHandleAt(QPointF widget) const {
  if (picture_.frames.isEmpty()) return std::nullopt;
  // DragResize knows only upright rectangles, so the turn is taken out of the point first. The
  // target is not turned and needs no such step.
  return DragResize(result_.sourceRect, scale_).handleAt(intoPicture(toCanvas(widget)));
}

QPointF CanvasViewer::intoPicture(QPointF canvas) const {
  const QPointF centre = result_.sourceRect.center();
  QTransform unturn;
  // QTransform applies the last call first: the centre goes to the origin, the turn is undone, and
  // the centre goes back.
  unturn.translate(centre.x(), centre.y());
  unturn.rotateRadians(-result_.angle);
  unturn.translate(-centre.x(), -centre.y());
  return unturn.map(canvas);
}

void CanvasViewer::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  // Compares all held buttons, so the middle button pans only when it is pressed alone.
  middleHeld_ = event->buttons() == Qt::MiddleButton;
  // Must come before panning_ is read below, as this press or its modifiers may have just switched
  // panning on.
  updatePanning(event->modifiers());
  lastPointer_ = event->position();
  angleAtPress_ = result_.angle;
  turned_ = 0;
  if (panning_) {
    drag_ = Drag::pan;
  } else if (event->button() != Qt::LeftButton) {
    drag_ = Drag::none;
  } else if (auto handle = targetHandleAt(event->position())) {
    drag_ = Drag::targetHandle;
    handle_ = *handle;
  } else if (auto handle = pictureHandleAt(event->position())) {
    drag_ = Drag::pictureHandle;
    handle_ = *handle;
  } else if (picture_.frames.isEmpty()) {
    drag_ = Drag::none;
  } else {
    // With no handle hit, the drag acts on the picture wherever it starts, even beside it.
    drag_ = event->modifiers().testFlag(Qt::AltModifier) ? Drag::turn : Drag::move;
  }
}

void CanvasViewer::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pointer = event->position();
  const QPointF moved = pointer - lastPointer_;
  // Advanced for every event, accepted or not, so a refused step is dropped instead of being added
  // to the next one.
  lastPointer_ = pointer;
  const bool free = event->modifiers().testFlag(Qt::ShiftModifier);
  switch (drag_) {
    case Drag::none:
      if (!panning_) {
        if (auto handle = targetHandleAt(pointer))
          setCursor(DragResize::cursorOf(*handle));
        else if (auto onPicture = pictureHandleAt(pointer))
          setCursor(DragResize::cursorOf(*onPicture));
        else
          setCursor(Qt::ArrowCursor);
      }
      return;
    case Drag::pan:
      // From now on a resize only clamps the view and no longer fits it.
      viewTouched_ = true;
      offset_ += moved;
      clampView();
      update();
      return;
    case Drag::move: {
      const QRectF shifted = result_.sourceRect.translated(moved / scale_);
      if (canvas_geometry::pictureMoveAllowed(shifted, result_.targetRect)) setPictureRect(shifted);
      return;
    }
    case Drag::turn: {
      const QPointF centre = toWidget(result_.sourceRect.center());
      // The raw steps are summed and only the total is snapped. Snapping after each 2 degree step
      // would return to the same angle every time. Short steps also let the total run past half a
      // turn without a jump in sign.
      turned_ += canvas_geometry::turnBetween(pointer - moved - centre, pointer - centre);
      double angle = angleAtPress_ + turned_;
      if (event->modifiers().testFlag(Qt::ControlModifier)) angle = canvas_geometry::snapAngle(angle);
      result_.angle = angle;
      update();
      return;
    }
    case Drag::targetHandle: {
      const QRectF proposed = DragResize(result_.targetRect, scale_).dragged(handle_, moved / scale_, free);
      if (auto accepted = canvas_geometry::acceptTarget(proposed, screen_, result_.sourceRect)) {
        setTarget(*accepted);
        // The frame keeps its fractions while the fields get whole numbers. Should that size come
        // back to applyTargetSize, it matches the truncated frame and changes nothing.
        targetSize_.set(canvas_geometry::targetSize(*accepted), {targetSizeListener_});
      }
      return;
    }
    case Drag::pictureHandle: {
      // The frame turns with the picture: the drag counts in its own frame.
      const QPointF delta = QTransform().rotateRadians(-result_.angle).map(moved / scale_);
      const QRectF proposed = DragResize(result_.sourceRect, scale_).dragged(handle_, delta, free);
      if (auto accepted = canvas_geometry::acceptPicture(proposed, result_.targetRect)) {
        // Resized about the turned frame's opposite side: the centre moves
        // along the turned axes.
        const QPointF shift = proposed.center() - result_.sourceRect.center();
        // In the same example the right edge grows by 10 and the unturned centre shifts by (5, 0);
        // turned, that is (0, 5), and the opposite edge stays in place on screen.
        const QPointF turnedShift = QTransform().rotateRadians(result_.angle).map(shift);
        QRectF placed = *accepted;
        placed.moveCenter(result_.sourceRect.center() + turnedShift);
        setPictureRect(placed);
      }
      return;
    }
  }
}

// The release of any button ends the drag, whichever button began it.
void CanvasViewer::mouseReleaseEvent(QMouseEvent* event) {
  drag_ = Drag::none;
  middleHeld_ = false;
  updatePanning(event->modifiers());
}

void CanvasViewer::wheelEvent(QWheelEvent* event) {
  const double dy = scrollOf(event);
  if (panning_) {
    viewTouched_ = true;
    const QPointF at = event->position();
    // Read with the old scale; the new offset then keeps this canvas point under the pointer,
    // unless the clamp has to move the view.
    const QPointF canvasAt = toCanvas(at);
    // The exponential makes notches cancel out: one down multiplies by about 0.951, one up by
    // about 1.051.
    scale_ = std::clamp(scale_ * std::exp(-dy / 2000), kMinZoom, kMaxZoom);
    offset_ = at - canvasAt * scale_;
    clampView();
    update();
  } else if (drag_ == Drag::none && !picture_.frames.isEmpty()) {
    if (auto scaled = canvas_geometry::wheelScaled(result_.sourceRect, dy)) setPictureRect(*scaled);
  }
  // Accepted even when nothing changed, which keeps the wheel from passing on to a parent widget.
  event->accept();
}

void CanvasViewer::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) spaceHeld_ = true;
  // Runs for every key, so pressing Ctrl or Alt alone switches the mode without a mouse move.
  updatePanning(event->modifiers());
  if (event->key() == Qt::Key_Space) return event->accept();
  QWidget::keyPressEvent(event);
}

void CanvasViewer::keyReleaseEvent(QKeyEvent* event) {
  // Holding a key down can send auto-repeated releases; counting those would end panning while
  // Space is still held.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) spaceHeld_ = false;
  updatePanning(event->modifiers());
  if (event->key() == Qt::Key_Space) return event->accept();
  QWidget::keyReleaseEvent(event);
}

void CanvasViewer::enterEvent(QEnterEvent* event) {
  // Space pans only while the canvas has the keyboard; a field being typed
  // in keeps it.
  if (!qobject_cast<QLineEdit*>(QApplication::focusWidget())) setFocus(Qt::MouseFocusReason);
  QWidget::enterEvent(event);
}
