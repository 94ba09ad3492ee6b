/*
 * Builds the light and dark themes from the seed colour and keeps the one in use. build makes the
 * scheme first and derives the palette from it; apply stores the theme, then hands it to the
 * window, the tool tips and the pop-ups that exist. The styles read the stored theme through
 * active when they paint, so it has to be replaced before anything repaints.
 */
#include "themes/themes.hpp"

#include <QApplication>
#include <QGuiApplication>
#include <QToolTip>
#include <QWidget>
#include <optional>

#include "services/settings/app_settings.hpp"
#include "themes/popup_style.hpp"
#include "themes/theme_style.hpp"
#include "themes/ui_metrics.hpp"

namespace {

QFont themeFont() {
  QFont font = QGuiApplication::font();
  // Chinese texts render from this family where the default one lacks them.
  font.setFamilies({font.family(), QStringLiteral("Noto Sans SC")});
  font.setPixelSize(ui::kTypeBody);
  return font;
}

QPalette paletteOf(const ColorScheme& c) {
  QPalette p;
  // Active and inactive get the same colours, so a window does not change its look when it loses
  // the focus.
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Window, c.surface);
    p.setColor(group, QPalette::WindowText, c.onSurface);
    // Fields and lists take a different container role in each theme, not the same one twice.
    p.setColor(group, QPalette::Base, c.dark ? c.surfaceContainerLow : c.surfaceContainerLowest);
    p.setColor(group, QPalette::AlternateBase, c.surfaceContainer);
    p.setColor(group, QPalette::Text, c.onSurface);
    p.setColor(group, QPalette::Button, c.surfaceContainerHigh);
    p.setColor(group, QPalette::ButtonText, c.primary);
    p.setColor(group, QPalette::BrightText, c.onError);
    p.setColor(group, QPalette::Highlight, c.primary);
    p.setColor(group, QPalette::HighlightedText, c.onPrimary);
    p.setColor(group, QPalette::ToolTipBase, c.inverseSurface);
    p.setColor(group, QPalette::ToolTipText, c.onInverseSurface);
    p.setColor(group, QPalette::PlaceholderText, c.onSurfaceVariant);
    p.setColor(group, QPalette::Link, c.primary);
    p.setColor(group, QPalette::LinkVisited, c.tertiary);
    // The bevels and frames of the toolkit's own controls.
    p.setColor(group, QPalette::Light, c.surfaceBright);
    p.setColor(group, QPalette::Midlight, c.surfaceContainerHighest);
    p.setColor(group, QPalette::Mid, c.outlineVariant);
    p.setColor(group, QPalette::Dark, c.outline);
    p.setColor(group, QPalette::Shadow, c.shadow);
  }
  // Roles not named for the disabled group keep what a default QPalette has.
  p.setColor(QPalette::Disabled, QPalette::Window, c.surface);
  p.setColor(QPalette::Disabled, QPalette::Base, c.surface);
  p.setColor(QPalette::Disabled, QPalette::Button, withOpacity(c.onSurface, 0.12));
  p.setColor(QPalette::Disabled, QPalette::Highlight, withOpacity(c.onSurface, 0.38));
  p.setColor(QPalette::Disabled, QPalette::HighlightedText, c.surface);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText})
    p.setColor(QPalette::Disabled, role, withOpacity(c.onSurface, 0.38));
  return p;
}

Theme build(const QColor& seed, bool dark) {
  Theme theme;
  theme.dark = dark;
  theme.colors = ColorScheme::fromSeed(seed, dark);
  theme.palette = paletteOf(theme.colors);
  theme.font = themeFont();
  return theme;
}

// Created at the first call, and empty until a theme is applied or asked for.
std::optional<Theme>& activeTheme() {
  static std::optional<Theme> theme;
  return theme;
}

}  // namespace

QColor Themes::primaryColor = Themes::colorFromStored(AppSettings::kDefaultColorSeed);

Theme Themes::lightMode() { return build(primaryColor, false); }
Theme Themes::darkMode() { return build(primaryColor, true); }

// The cast keeps the low 32 bits, so a value stored as signed or unsigned gives the same colour:
// -1 and 4294967295 are both opaque white. The top byte is the alpha and is kept.
QColor Themes::colorFromStored(qint64 argb) { return QColor::fromRgba(QRgb(quint32(argb))); }

void Themes::apply(QWidget* window, const Theme& theme) {
  // A pop-up polished while the style goes in still reads the earlier active theme; the loop at
  // the end gives it the new one.
  ThemeStyle::install();
  activeTheme() = theme;
  // `window` must not be null. Its children inherit the palette and font, save where they set
  // their own.
  window->setPalette(theme.palette);
  window->setFont(theme.font);
  // Tool tips are windows of their own with one shared palette; the pop-ups
  // made already, open ones among them, take the new scheme here.
  QToolTip::setPalette(theme.palette);
  // This reaches hidden pop-ups too; those made later take their palette in ThemeStyle::polish.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (popup_style::isPopup(top)) popup_style::restyle(top, theme);
}

const Theme& Themes::active() {
  // Lets styles paint before the first apply. The reference returned stays valid across apply,
  // which assigns to the same object, so a caller that holds it sees the new theme.
  if (!activeTheme()) activeTheme() = lightMode();
  return *activeTheme();
}
