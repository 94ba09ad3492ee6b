/*
 * Supplies the palette, panel, outline and menu entry drawing of pop-up windows. Palettes are
 * built from the theme passed in, while the painting functions read the active theme, so a new
 * theme has to be active before pop-ups repaint. Text entries are measured and drawn with the same
 * paddings, flags and shortened text, which have to change together or the text no longer fits its
 * entry.
 */
#include "themes/popup_style.hpp"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>

#include "themes/color_scheme.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

namespace {

// Before and after a text entry's text.
constexpr int kEntryStart = ui::kSpaceL;
constexpr int kEntryEnd = ui::kSpaceXl;
constexpr int kEntryTextFlags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic | Qt::TextSingleLine;

// The text before the shortcut, which text entries do not show.
QString entryText(const QStyleOptionMenuItem& entry) { return entry.text.section(QLatin1Char('\t'), 0, 0); }

}  // namespace

namespace popup_style {

// Compares the whole window type, so tool tips and dialogs do not count; null gives false.
bool isPopup(const QWidget* widget) { return widget && widget->windowType() == Qt::Popup; }

QPalette paletteOf(const Theme& theme) {
  const ColorScheme& c = theme.colors;
  QPalette palette = theme.palette;
  // Active and Inactive get the same colours, so a pop-up looks the same whether or not its window
  // is the active one.
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button})
      palette.setColor(group, role, c.surfaceContainer);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
      palette.setColor(group, role, c.onSurface);
    // The highlight is translucent and the highlighted text keeps the on-surface colour, so a
    // selected entry is tinted, not inverted.
    palette.setColor(group, QPalette::Highlight, withOpacity(c.onSurface, kStateHoverOpacity));
  }
  // Only these backgrounds change for the disabled group; its text colours stay those of the
  // theme's palette.
  palette.setColor(QPalette::Disabled, QPalette::Window, c.surfaceContainer);
  palette.setColor(QPalette::Disabled, QPalette::Base, c.surfaceContainer);
  return palette;
}

bool takesPalette(const QWidget* widget) {
  return isPopup(widget) || (qobject_cast<const QAbstractItemView*>(widget) && isPopup(widget->window()));
}

void restyle(QWidget* popup, const Theme& theme) {
  const QPalette palette = paletteOf(theme);
  popup->setPalette(palette);
  // The search goes through all levels below the pop-up, so a list nested in a container is
  // reached too.
  for (QAbstractItemView* list : popup->findChildren<QAbstractItemView*>()) list->setPalette(palette);
}

void drawPanel(const QStyleOption& option, QPainter* painter) {
  painter->fillRect(option.rect, Themes::active().colors.surfaceContainer);
  // The outline goes last, as the fill covers the same rect and would hide it.
  drawOutline(option, painter);
}

void drawOutline(const QStyleOption& option, QPainter* painter) {
  painter->save();
  painter->setPen(QPen(Themes::active().colors.outlineVariant, 1));
  painter->setBrush(Qt::NoBrush);
  // Half a pixel in, the 1 wide stroke fills exactly the outermost pixels: on a rect 100 wide it
  // covers 0 to 1 and 99 to 100.
  painter->drawRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5));
  painter->restore();
}

void drawEntryLayer(const QStyleOptionMenuItem& entry, QPainter* painter) {
  const bool marked = (entry.state & QStyle::State_Selected) && (entry.state & QStyle::State_Enabled) &&
                      entry.menuItemType != QStyleOptionMenuItem::Separator;
  if (marked) painter->fillRect(entry.rect, withOpacity(Themes::active().colors.onSurface, kStateHoverOpacity));
}

bool isTextEntry(const QStyleOptionMenuItem& entry) {
  return entry.menuItemType == QStyleOptionMenuItem::Normal && entry.checkType == QStyleOptionMenuItem::NotCheckable &&
         entry.icon.isNull();
}

void drawTextEntry(const QStyleOptionMenuItem& entry, QPainter* painter) {
  // The layer is painted first so that its tint lies under the text.
  drawEntryLayer(entry, painter);
  const auto group = entry.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled;
  painter->save();
  painter->setFont(entry.font);
  painter->setPen(entry.palette.color(group, QPalette::Text));
  painter->drawText(entry.rect.adjusted(kEntryStart, 0, -kEntryEnd, 0), kEntryTextFlags, entryText(entry));
  painter->restore();
}

QSize menuEntrySize(const QStyleOptionMenuItem& entry, QSize size) {
  // Separators leave before the minimum height below, which would otherwise stretch them to a full
  // entry.
  if (entry.menuItemType == QStyleOptionMenuItem::Separator) return size;
  // As wide as drawEntry lays the text out: to the ends of its glyphs.
  if (isTextEntry(entry))
    size.setWidth(kEntryStart +
                  QFontMetrics(entry.font)
                      .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), kEntryTextFlags, entryText(entry))
                      .width() +
                  kEntryEnd);
  // The height is only ever raised: an entry already taller than the program's menu entries keeps
  // its own.
  return {size.width(), std::max(size.height(), ui::kMenuEntryHeight)};
}

}  // namespace popup_style
