/*
 * Draws a rubber band over a child widget while the child goes on handling its own input. An event
 * filter on the child and the widgets inside it turns left-button presses, moves and releases into
 * box_, held in overlay coordinates. The painting widget listens to box_ and repaints when it
 * changes. On release the callback gets the global start and end points, and then box_ goes back
 * to two equal points, which draw nothing.
 */
#include "widgets/common/dragbox_overlay.hpp"

#include <QChildEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "themes/ui_metrics.hpp"
#include "widgets/common/overlay_icon_button.hpp"

// Paints the drag box; lets every pointer event through to the child.
class DragboxOverlay::Painting final : public QWidget {
 public:
  Painting(DragboxOverlay* owner) : QWidget(owner), owner_(owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    listener_ = owner->box_.listen(
        [this](const std::optional<Box>& box) {
          // Repaint only when a corner moved.
          if (box && *box == painted_) return;
          update();
        },
        false);
  }
  ~Painting() override { listener_->cancel(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Remembers the box drawn last, so that the listener can skip a repaint for an equal one.
    painted_ = owner_->box_.value().value_or(Box{});
    if (painted_.first == painted_.second) return;
    QPainter p(this);
    // The rubber band is blue, whatever the theme.
    p.setPen(QPen(QColor(Qt::blue), 1));
    p.setBrush(Qt::NoBrush);
    // Dragging up or left puts the start beyond the end: from (50, 40) to (10, 20) the plain
    // rectangle has a negative size, and normalized() swaps its edges.
    p.drawRect(QRect(painted_.first, painted_.second).normalized());
  }

 private:
  DragboxOverlay* owner_;
  Box painted_;
  StateData<Box>::Listener listener_;
};

DragboxOverlay::DragboxOverlay(QWidget* child, OnDragEnd onDragEnd, std::function<void()> onRotate,
                               std::function<void()> onFlip, QWidget* parent)
    : QWidget(parent), child_(child), onDragEnd_(std::move(onDragEnd)), box_(Box{}) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(child_, 1);
  buttons_ = new QWidget;
  buttons_->setObjectName(QStringLiteral("keyboardButtons"));
  auto* column = new QVBoxLayout(buttons_);
  column->setContentsMargins(ui::kSpaceS, ui::kSpaceS, ui::kSpaceS, 0);
  column->setSpacing(ui::kSpaceS);
  auto makeButton = [&](const char* name, AppIcon icon, std::function<void()> action) {
    auto* button = new OverlayIconButton(icon);
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
    column->addWidget(button, 0, Qt::AlignRight);
    return button;
  };
  // Created before the rotate button, so it stands above it. Without a flip action flip_ stays
  // null.
  if (onFlip) flip_ = makeButton("flipKeyboard", AppIcon::flip, std::move(onFlip));
  rotate_ = makeButton("rotateKeyboard", AppIcon::rotate90Clockwise, std::move(onRotate));
  column->addStretch(1);
  layout->addWidget(buttons_);
  painting_ = new Painting(this);
  watch(child_);
}

DragboxOverlay::~DragboxOverlay() = default;

void DragboxOverlay::watch(QObject* object) {
  // Pointer events go to the deepest widget under the pointer: watch the
  // child and everything it holds, also what it gains later.
  object->installEventFilter(this);
  for (QObject* inner : object->children())
    if (inner->isWidgetType()) watch(inner);
}

bool DragboxOverlay::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded: {
      // The new child may still be under construction here, so only its being a widget is asked.
      // What it gains later arrives as its own ChildAdded.
      QObject* added = static_cast<QChildEvent*>(event)->child();
      if (added->isWidgetType()) watch(added);
      break;
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // A scroll bar of the child's scrolling area is no place to start a box.
      if (mouse->button() != Qt::LeftButton || qobject_cast<QScrollBar*>(watched)) break;
      // Kept in global coordinates because the events of one drag may come from different inner
      // widgets, each with its own local origin.
      globalDown_ = mouse->globalPosition().toPoint();
      dragging_ = true;
      const QPoint local = mapFromGlobal(globalDown_);
      box_.set(Box{local, local});
      break;
    }
    case QEvent::MouseMove:
      if (dragging_) {
        const QPoint local = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        box_.set(Box{box_.value()->first, local});
      }
      break;
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!dragging_ || mouse->button() != Qt::LeftButton) break;
      // Cleared before the callback: a release that the inner widget ignores goes on to its
      // parent, which is watched too, and must not report the drag twice.
      dragging_ = false;
      // A click without movement is reported as well, with equal points. dragBox() still holds the
      // drag while the callback runs.
      if (onDragEnd_) onDragEnd_(globalDown_, mouse->globalPosition().toPoint());
      box_.set(Box{});
      break;
    }
    default:
      break;
  }
  // The child always gets the event as well.
  return QWidget::eventFilter(watched, event);
}

void DragboxOverlay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The painting widget is in no layout, so its size is set by hand; raising it keeps the band
  // above the child.
  painting_->setGeometry(rect());
  painting_->raise();
}

void DragboxOverlay::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange)
    for (OverlayIconButton* button : {flip_, rotate_})
      if (button) button->restyle();
  QWidget::changeEvent(event);
}
