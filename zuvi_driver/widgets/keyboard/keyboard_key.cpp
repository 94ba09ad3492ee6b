/*
 * Draws one key from its record and turns mouse events into hover state and tap callbacks. A
 * change of the record resizes and repaints the widget, and painting reads the record afresh. A
 * press only arms a tap; the release completes it, and the shared TapTracker then tells a single
 * tap from the second of a double tap.
 */
#include "widgets/keyboard/keyboard_key.hpp"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextDocument>
#include <QToolTip>
#include <cmath>

#include "themes/themes.hpp"
#include "widgets/keyboard/tap_tracker.hpp"

KeyboardKey::KeyboardKey(KeyHolder keyData, Options options, QWidget* parent)
    : QWidget(parent), keyData_(std::move(keyData)), options_(std::move(options)) {
  listener_ = keyData_->listen(
      [this](const auto&) {
        fitToKey();
        update();
      },
      /*invokeNow=*/false);
  // The listener is not invoked on registration, so the first size and cursor are set here.
  fitToKey();
}

// The listener captures `this`: without the cancel, a later change of the record would call into a
// destroyed widget.
KeyboardKey::~KeyboardKey() { listener_->cancel(); }

void KeyboardKey::setSelected(bool selected) {
  options_.selected = selected;
  update();
}

bool KeyboardKey::selectable() const { return keyData_->value() && keyData_->value()->selectable; }

void KeyboardKey::fitToKey() {
  QSize size(0, 0);
  // Rounded up so that the painted key is not cut at its right or bottom edge: a side of 41 units
  // at scale 1.5 is 61.5 px and gets 62.
  if (const auto& key = keyData_->value(); key && key->size.width() > 0 && key->size.height() > 0)
    size = QSize(int(std::ceil(key->size.width() * options_.scale)), int(std::ceil(key->size.height() * options_.scale)));
  setFixedSize(size);
  setCursor(selectable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void KeyboardKey::paintEvent(QPaintEvent*) {
  const auto& key = keyData_->value();
  if (!key) return;
  const ColorScheme& colors = Themes::active().colors;
  // The theme's style is built at paint time, so it follows the active theme at the next repaint.
  const KeyboardKeyStyle style =
      key->style ? *key->style : options_.style ? *options_.style : KeyboardKeyStyle::fromTheme(colors);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const KeyPaintState state{options_.selected, options_.deviceFeedback, options_.shadow, false};
  paintKey(painter, *key, QRectF(QPointF(0, 0), QSizeF(key->size) * options_.scale), options_.scale, style, state,
           colors, labels_, this);
}

// Also gets the second press of a quick pair, since Qt's default double-click handler calls it.
void KeyboardKey::mousePressEvent(QMouseEvent* event) {
  pressedInside_ = event->button() == Qt::LeftButton && selectable();
  QWidget::mousePressEvent(event);
}

void KeyboardKey::mouseReleaseEvent(QMouseEvent* event) {
  // The exchange disarms the tap whatever the outcome: a press dragged off the key and released
  // there does nothing. Selectability is asked again because the record may have changed since the
  // press.
  const bool tap = std::exchange(pressedInside_, false) && event->button() == Qt::LeftButton &&
                   rect().contains(event->position().toPoint()) && selectable();
  QWidget::mouseReleaseEvent(event);
  if (!tap) return;
  const KeyHolder key = keyData_;  // the callbacks may delete this widget
  if (TapTracker::shared().tap(key)) {
    if (options_.onDoubleTap) options_.onDoubleTap(key);
  } else if (options_.onTap) {
    options_.onTap(key);
  }
}

void KeyboardKey::enterEvent(QEnterEvent* event) {
  setHovered(true);
  QWidget::enterEvent(event);
}

void KeyboardKey::leaveEvent(QEvent* event) {
  setHovered(false);
  QWidget::leaveEvent(event);
}

void KeyboardKey::setHovered(bool hovered) {
  // selectable() must come first: it proves that there is a record to dereference.
  if (!selectable() || keyData_->value()->hovered == hovered) return;
  keyData_->value()->hovered = hovered;
  update();
}

bool KeyboardKey::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    if (selectable()) {
      const KeyLayout& key = *keyData_->value();
      // Converted from plain text so that a label such as "<" is not read as markup.
      QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(key.tooltip.value_or(key.label)), this);
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QWidget::event(event);
}
