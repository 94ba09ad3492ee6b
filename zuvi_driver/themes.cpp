/*
 * Derives a complete light or dark theme from one seed colour, keeping its hue and varying
 * saturation and lightness. The public theme calls read the seed when they run, and the palette
 * roles share a handful of computed tones. A theme is returned by value, so a changed seed shows
 * only in themes built afterwards.
 */
#include "themes.hpp"

#include <QGuiApplication>

#include "app_settings.hpp"

namespace {

// A colour of the seed's hue at the given saturation share and lightness.
QColor tone(const QColor& seed, double saturationShare, double lightness) {
  // Qt reports hue -1 for a grey seed, so 0 stands in; the seed's saturation is 0 as well, which
  // keeps its tones grey.
  return QColor::fromHslF(seed.hslHueF() < 0 ? 0 : seed.hslHueF(), seed.hslSaturationF() * saturationShare,
                          lightness);
}

QFont themeFont() {
  QFont font = QGuiApplication::font();
  // Chinese texts render from this family where the default one lacks them.
  font.setFamilies({font.family(), QStringLiteral("Noto Sans SC")});
  return font;
}

Theme build(const QColor& seed, bool dark) {
  QPalette p;
  // With a seed saturation of 0.8, the dark primary gets saturation 0.72 at lightness 0.75, the
  // light one 0.8 at 0.40.
  const QColor primary = dark ? tone(seed, 0.9, 0.75) : tone(seed, 1.0, 0.40);
  const QColor onPrimary = dark ? tone(seed, 1.0, 0.15) : QColor(Qt::white);
  const QColor surface = dark ? tone(seed, 0.15, 0.08) : tone(seed, 0.35, 0.98);
  const QColor container = dark ? tone(seed, 0.15, 0.14) : tone(seed, 0.35, 0.93);
  const QColor onSurface = dark ? tone(seed, 0.10, 0.90) : tone(seed, 0.10, 0.10);
  const QColor muted = dark ? tone(seed, 0.10, 0.60) : tone(seed, 0.10, 0.45);
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Window, surface);
    p.setColor(group, QPalette::WindowText, onSurface);
    p.setColor(group, QPalette::Base, dark ? tone(seed, 0.15, 0.11) : QColor(Qt::white));
    p.setColor(group, QPalette::AlternateBase, container);
    p.setColor(group, QPalette::Text, onSurface);
    p.setColor(group, QPalette::Button, container);
    p.setColor(group, QPalette::ButtonText, primary);
    p.setColor(group, QPalette::Highlight, primary);
    p.setColor(group, QPalette::HighlightedText, onPrimary);
    p.setColor(group, QPalette::ToolTipBase, container);
    p.setColor(group, QPalette::ToolTipText, onSurface);
    p.setColor(group, QPalette::PlaceholderText, muted);
    p.setColor(group, QPalette::Link, primary);
  }
  // The loop above covers only the active and inactive groups, so disabled widgets need their own
  // colours.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, muted);
  p.setColor(QPalette::Disabled, QPalette::Window, surface);
  p.setColor(QPalette::Disabled, QPalette::Base, surface);
  p.setColor(QPalette::Disabled, QPalette::Button, container);
  return {p, themeFont(), dark};
}

}  // namespace

QColor Themes::primaryColor = Themes::colorFromStored(AppSettings::kDefaultColorSeed);

Theme Themes::lightMode() { return build(primaryColor, false); }
Theme Themes::darkMode() { return build(primaryColor, true); }

// The cast keeps the low 32 bits: 0xFF336699 gives red 0x33, green 0x66, blue 0x99.
QColor Themes::colorFromStored(qint64 argb) { return QColor::fromRgba(QRgb(quint32(argb))); }
