/*
 * Turns a colour scheme into one style sheet text, with nothing kept between calls. Each rule is a
 * template whose numbered places are filled with colours written by css and with sizes from the ui
 * metrics; hover and pressed fills are worked out here, since a style sheet cannot blend colours
 * itself. The colours are fixed in the text, so another scheme needs another sheet.
 */
#include "themes/style_sheet.hpp"

#include <QStringList>

#include "themes/ui_metrics.hpp"

namespace {

QString css(const QColor& c) {
  // The alpha is written on the 0 to 255 scale, as QColor gives it: opaque red becomes
  // rgba(255,0,0,255).
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// `base` under a state layer of `layer` at `opacity` (hover 8 %, press 12 %).
QColor over(const QColor& base, const QColor& layer, double opacity) {
  // Moves each channel from base towards layer by the opacity. The + 0.5 makes the cut to int
  // round to the nearest: base 240 under layer 110 at 0.08 is 229.6, plus 0.5 is 230.1, so 230
  // where a plain cut would give 229. For an opacity from 0 to 1 the result stays between the two
  // channels, so it is a valid one.
  auto mix = [opacity](int b, int l) { return int(b + (l - b) * opacity + 0.5); };
  // The base keeps its own alpha and the layer's is ignored, so an opaque button stays opaque
  // under the pointer.
  return QColor(mix(base.red(), layer.red()), mix(base.green(), layer.green()), mix(base.blue(), layer.blue()),
                base.alpha());
}

}  // namespace

QString buildStyleSheet(const ColorScheme& c) {
  // Half the height as the radius gives buttons round ends. Both sizes are made strings here
  // because they are passed to arg together with colours, and the form of arg that fills several
  // places in one pass takes strings only.
  const QString r = QString::number(ui::kControlHeight / 2);
  const QString h = QString::number(ui::kControlHeight);
  // Both are see-through tints of the text colour, so a disabled control lets the surface under it
  // show. The fill also serves as the outline of disabled fields.
  const QString disabledFill = css(withOpacity(c.onSurface, 0.12));
  const QString disabledText = css(withOpacity(c.onSurface, 0.38));
  // The order matters: between selectors of equal weight the later rule wins. The variants
  // therefore follow the plain button's states and have hover rules of their own, and "text" needs
  // its own disabled rule to stay without a fill. The invalid rule comes after those for hover,
  // focus and disabled, so its border colour holds in each of them. A focused field's border grows
  // from 1 to 2 while its side padding drops from 12 to 11, so the text does not move sideways. A
  // property changed on a widget already styled shows once it is polished again.
  QStringList rules = {
      // Raised button.
      QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: %3px;"
                     " padding: 0 20px; min-height: %4px; font-weight: 500; }")
          .arg(css(c.surfaceContainerLow), css(c.primary), r, h),
      QStringLiteral("QPushButton:hover { background-color: %1; }")
          .arg(css(over(c.surfaceContainerLow, c.primary, 0.08))),
      QStringLiteral("QPushButton:pressed { background-color: %1; }")
          .arg(css(over(c.surfaceContainerLow, c.primary, 0.12))),
      QStringLiteral("QPushButton:focus { border: 2px solid %1; }").arg(css(c.secondary)),
      QStringLiteral("QPushButton[variant=\"filled\"] { background-color: %1; color: %2; }")
          .arg(css(c.primary), css(c.onPrimary)),
      QStringLiteral("QPushButton[variant=\"filled\"]:hover { background-color: %1; }")
          .arg(css(over(c.primary, c.onPrimary, 0.08))),
      QStringLiteral("QPushButton[variant=\"danger\"] { background-color: %1; color: %2; }")
          .arg(css(c.error), css(c.onError)),
      QStringLiteral("QPushButton[variant=\"danger\"]:hover { background-color: %1; }")
          .arg(css(over(c.error, c.onError, 0.08))),
      QStringLiteral("QPushButton[variant=\"text\"] { background-color: transparent; color: %1;"
                     " padding: 0 12px; }")
          .arg(css(c.primary)),
      QStringLiteral("QPushButton[variant=\"text\"]:hover { background-color: %1; }")
          .arg(css(withOpacity(c.primary, 0.08))),
      QStringLiteral("QPushButton:disabled, QPushButton[variant=\"filled\"]:disabled,"
                     " QPushButton[variant=\"danger\"]:disabled { background-color: %1; color: %2; }")
          .arg(disabledFill, disabledText),
      QStringLiteral("QPushButton[variant=\"text\"]:disabled { background-color: transparent; color: %1; }")
          .arg(disabledText),
      // Icon buttons.
      QStringLiteral("QToolButton { background-color: transparent; border: none; border-radius: %1px;"
                     " padding: 4px; color: %2; }")
          .arg(r, css(c.onSurfaceVariant)),
      QStringLiteral("QToolButton:hover { background-color: %1; }").arg(css(withOpacity(c.onSurfaceVariant, 0.08))),
      QStringLiteral("QToolButton:pressed { background-color: %1; }")
          .arg(css(withOpacity(c.onSurfaceVariant, 0.12))),
      // Outlined text fields and drop-downs.
      QStringLiteral("QLineEdit, QComboBox { background-color: transparent; color: %1; border: 1px solid %2;"
                     " border-radius: %3px; padding: 0 12px; min-height: %4px;"
                     " selection-background-color: %5; selection-color: %6; }")
          .arg(css(c.onSurface), css(c.outline), QString::number(ui::kRadiusS), QString::number(ui::kControlHeight - 2),
               css(c.primary), css(c.onPrimary)),
      QStringLiteral("QLineEdit:hover, QComboBox:hover { border-color: %1; }").arg(css(c.onSurface)),
      QStringLiteral("QLineEdit:focus, QComboBox:focus, QComboBox:on { border: 2px solid %1; padding: 0 11px; }")
          .arg(css(c.primary)),
      QStringLiteral("QLineEdit:disabled, QComboBox:disabled { color: %1; border-color: %2; }")
          .arg(disabledText, disabledFill),
      QStringLiteral("QLineEdit[invalid=\"true\"] { border-color: %1; }").arg(css(c.error)),
      // A list under the field that scrolls past its tallest, not a menu
      // laid over it.
      QStringLiteral("QComboBox { combobox-popup: 0; }"),
      QStringLiteral("QComboBox::drop-down { border: none; width: 32px; }"),
      QStringLiteral("QComboBox QAbstractItemView { background-color: %1; color: %2; border: none;"
                     " outline: 0; selection-background-color: %3; selection-color: %4; }")
          .arg(css(c.surfaceContainer), css(c.onSurface), css(c.secondaryContainer), css(c.onSecondaryContainer)),
      QStringLiteral("QComboBox QAbstractItemView::item { min-height: %1px; padding: 0 12px; }")
          .arg(ui::kMenuEntryHeight),
      // Menus.
      QStringLiteral("QMenu { background-color: %1; color: %2; border: none; padding: 8px 0; }")
          .arg(css(c.surfaceContainer), css(c.onSurface)),
      QStringLiteral("QMenu::item { padding: 14px 24px; }"),
      QStringLiteral("QMenu::item:selected { background-color: %1; }").arg(css(withOpacity(c.onSurface, 0.08))),
      // Lists and scrolling areas sit on the surface they are placed on.
      QStringLiteral("QTreeView, QListView { background-color: transparent; color: %1; border: none; outline: 0; }")
          .arg(css(c.onSurface)),
      QStringLiteral("QTreeView::item, QListView::item { min-height: %1px; }").arg(ui::kControlHeight),
      QStringLiteral("QTreeView::item:hover, QListView::item:hover { background-color: %1; }")
          .arg(css(withOpacity(c.onSurface, 0.06))),
      QStringLiteral("QTreeView::item:selected, QListView::item:selected { background-color: %1; color: %2; }")
          .arg(css(c.secondaryContainer), css(c.onSecondaryContainer)),
      QStringLiteral("QScrollArea { background-color: transparent; border: none; }"),
  };
  // Joining keeps the list's order, on which the ties between rules depend.
  return rules.join('\n');
}
