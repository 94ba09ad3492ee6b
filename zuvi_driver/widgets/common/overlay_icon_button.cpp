/*
 * Builds a fixed-size tool button with a soft drop shadow, coloured from the active theme. The
 * constructor sets the size and shadow once, then calls restyle(), which rebuilds both the style
 * sheet and the icon and can be called again at any time.
 */
#include "widgets/common/overlay_icon_button.hpp"

#include <QGraphicsDropShadowEffect>

#include "themes/color_scheme.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

namespace {
constexpr int kButtonSide = 40;
constexpr int kButtonIconSide = 24;
}  // namespace

OverlayIconButton::OverlayIconButton(AppIcon icon, QWidget* parent) : QToolButton(parent), icon_(icon) {
  setFixedSize(kButtonSide, kButtonSide);
  setIconSize(QSize(kButtonIconSide, kButtonIconSide));
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(8);
  shadow->setOffset(0, 1);
  setGraphicsEffect(shadow);
  restyle();
}

void OverlayIconButton::restyle() {
  const auto& colors = Themes::active().colors;
  const QString style = QStringLiteral(
                            "QToolButton { background-color: %1; border-radius: %2px; }"
                            " QToolButton:hover { background-color: %3; }")
                            .arg(withOpacity(colors.surface, 0.9).name(QColor::HexArgb))
                            .arg(ui::kRadiusM)
                            .arg(colors.surfaceContainerHigh.name(QColor::HexArgb));
  setStyleSheet(style);
  // The icon gets its colour when it is made, so a theme change needs a new one.
  setIcon(appIcon(icon_, colors.onSurface));
}
