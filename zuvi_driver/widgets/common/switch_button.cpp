/*
 * Draws a checkable button by hand: QAbstractButton keeps the checked state and handles clicks and
 * keys, while paintEvent reads the checked, enabled and focus states and draws ring, track and
 * thumb in that order.
 */
#include "widgets/common/switch_button.hpp"

#include <QPainter>

#include "themes/themes.hpp"

namespace {
constexpr int kTrackWidth = 52;
constexpr int kTrackHeight = 32;
}  // namespace

SwitchButton::SwitchButton(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The track plus the 2-pixel offset it is drawn at, on each side: 56 by 36.
QSize SwitchButton::sizeHint() const { return {kTrackWidth + 4, kTrackHeight + 4}; }

// The whole rectangle takes clicks, the margin around the track included.
bool SwitchButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void SwitchButton::paintEvent(QPaintEvent*) {
  const auto& c = Themes::active().colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track(2, 2, kTrackWidth, kTrackHeight);
  const bool on = isChecked();
  const double opacity = isEnabled() ? 1.0 : 0.38;
  if (hasFocus()) {
    p.setPen(QPen(c.secondary, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), kTrackHeight / 2.0 + 1.5, kTrackHeight / 2.0 + 1.5);
  }
  p.setPen(on ? Qt::NoPen : QPen(withOpacity(c.outline, opacity), 2));
  p.setBrush(withOpacity(on ? c.primary : c.surfaceContainerHighest, opacity));
  // The 2-pixel pen straddles its path, so an inset of 1 keeps the outline within the track.
  p.drawRoundedRect(track.adjusted(1, 1, -1, -1), kTrackHeight / 2.0 - 1, kTrackHeight / 2.0 - 1);
  const double radius = on ? 12 : 8;
  // Half a track height, 16, from the end the thumb sits at: x is 18 while off and 38 while on.
  const QPointF centre(on ? track.right() - kTrackHeight / 2.0 : track.left() + kTrackHeight / 2.0,
                       track.center().y());
  p.setPen(Qt::NoPen);
  p.setBrush(withOpacity(on ? c.onPrimary : c.outline, opacity));
  p.drawEllipse(centre, radius, radius);
}
