/*
 * A tool button that remembers which icon it shows rather than only the rendered result, so the
 * icon can be made again in the active theme's colour after a palette change or a switch to
 * another icon.
 */
#include "widgets/common/icon_button.hpp"

#include <QEvent>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

IconButton::IconButton(AppIcon icon, int iconSide, QWidget* parent) : QToolButton(parent), icon_(icon) {
  setAutoRaise(true);
  setIconSize(QSize(iconSide, iconSide));
  setFixedSize(iconSide + ui::kSpaceM, iconSide + ui::kSpaceM);
  setCursor(Qt::PointingHandCursor);
  refresh();
}

void IconButton::setAppIcon(AppIcon icon) {
  icon_ = icon;
  refresh();
}

void IconButton::changeEvent(QEvent* event) {
  // A new theme arrives as a palette change.
  if (event->type() == QEvent::PaletteChange) refresh();
  QToolButton::changeEvent(event);
}

void IconButton::refresh() { setIcon(appIcon(icon_, Themes::active().colors.onSurfaceVariant)); }
