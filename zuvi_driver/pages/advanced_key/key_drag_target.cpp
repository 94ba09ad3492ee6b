/*
 * Shows one bound row and reports taps and drops through onAccept_. The box does not change bound_
 * on its own: the owner handles the callback and calls setBound to show a new row. The frame
 * colour follows the shared dragging flag through a listener.
 */
#include "pages/advanced_key/key_drag_target.hpp"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>

#include "themes/themes.hpp"
#include "widgets/keyboard/key_overlay.hpp"
#include "widgets/keyboard/key_text.hpp"

namespace {

constexpr double kTargetRadius = 6;
constexpr int kTargetFont = 14;

}  // namespace

KeyDragTarget::KeyDragTarget(StateData<bool>& dragging, std::optional<KeyLayout> bound,
                             std::function<void(const std::optional<KeyLayout>&)> onAccept, QSize size,
                             QWidget* parent)
    : QWidget(parent), onAccept_(std::move(onAccept)) {
  setFixedSize(size);
  setAcceptDrops(true);
  setCursor(Qt::PointingHandCursor);
  setBound(std::move(bound));
  draggingListener_ = dragging.listen([this](const std::optional<bool>& on) {
    // A missing value counts as not dragging, and an unchanged state costs no repaint.
    if (framed_ == on.value_or(false)) return;
    framed_ = on.value_or(false);
    update();
  });
}

// The listener's lambda holds `this`, so it must not be called once the box is gone.
KeyDragTarget::~KeyDragTarget() { draggingListener_->cancel(); }

void KeyDragTarget::setBound(std::optional<KeyLayout> bound) {
  bound_ = std::move(bound);
  // Qt tool tips detect rich text, so the label is converted to be shown literally even if it
  // looks like markup.
  setToolTip(label().isEmpty() ? QString() : Qt::convertFromPlainText(label()));
  update();
}

void KeyDragTarget::paintEvent(QPaintEvent*) {
  const ColorScheme& colors = Themes::active().colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(framed_ ? colors.primary : colors.onPrimaryContainer, 1));
  p.setBrush(Qt::NoBrush);
  // The half-pixel inset keeps the one-pixel frame wholly inside the widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kTargetRadius, kTargetRadius);
  if (label().isEmpty()) return;
  QFont font = this->font();
  font.setWeight(QFont::Medium);
  const QRect room = rect().adjusted(3, 3, -3, -3);
  const FittedText fitted = fitKeyText(label(), font, kTargetFont, room.size());
  p.setFont(fitted.font);
  p.setPen(colors.onSurface);
  p.drawText(room, Qt::AlignCenter, fitted.lines.join(QLatin1Char('\n')));
}

void KeyDragTarget::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing outside the box cancels the tap. The callback must not delete the box, since the
  // base handler still runs on it afterwards.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onAccept_(std::nullopt);
  QWidget::mouseReleaseEvent(event);
}

void KeyDragTarget::dragEnterEvent(QDragEnterEvent* event) {
  // Without acceptance here Qt would not deliver the drop.
  if (KeyLayoutMimeData::rowOf(event->mimeData())) event->acceptProposedAction();
}

void KeyDragTarget::dropEvent(QDropEvent* event) {
  const KeyLayout* row = KeyLayoutMimeData::rowOf(event->mimeData());
  if (!row) return;
  event->acceptProposedAction();
  onAccept_(*row);
}
