#pragma once
// Pop-up windows: menus, drop-down lists and the program's own pop-ups. They
// stand on the scheme's container surface inside an outline, apart from the
// page under them, with the entry under the pointer marked by an on-surface
// state layer; menu entries are as high as the program's menu entries. Being
// windows of their own they do not inherit the main window's palette: the
// application's style (themes/theme_style.hpp) gives each pop-up the palette
// below when it is made, and Themes::apply again when the theme changes.
#include <QPalette>
#include <QSize>

class QPainter;
class QStyleOption;
class QStyleOptionMenuItem;
class QWidget;
struct Theme;

namespace popup_style {

// Above the first entry of a menu and below its last.
inline constexpr int kMenuMargin = 8;

bool isPopup(const QWidget* widget);
QPalette paletteOf(const Theme& theme);
// Whether `widget` takes the pop-up palette itself rather than from its
// window: a pop-up, and a list in one, whose entries take their colours
// from the list's own palette only where it sets them (a drop-down's would
// fall back on the platform's otherwise).
bool takesPalette(const QWidget* widget);
// Gives `popup` and the lists in it the pop-up palette of `theme`.
void restyle(QWidget* popup, const Theme& theme);

// The surface inside its outline, and the outline alone.
void drawPanel(const QStyleOption& option, QPainter* painter);
void drawOutline(const QStyleOption& option, QPainter* painter);
// The state layer of the entry under the pointer (nothing for other entries).
void drawEntryLayer(const QStyleOptionMenuItem& entry, QPainter* painter);

// A menu entry of text alone (no icon, tick or sub-menu), the program's
// kind, is drawn here whole; the platform's style draws the others over
// the state layer.
bool isTextEntry(const QStyleOptionMenuItem& entry);
void drawTextEntry(const QStyleOptionMenuItem& entry, QPainter* painter);
// A menu entry's size: its text between paddings for a text entry, the
// size the platform's style gives it (`size`) for the others, as high as the
// program's menu entries either way; separators keep theirs.
QSize menuEntrySize(const QStyleOptionMenuItem& entry, QSize size);

}  // namespace popup_style
