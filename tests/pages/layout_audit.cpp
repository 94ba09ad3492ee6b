#include "pages/layout_audit.hpp"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/painted_text.hpp"
#include "widgets/common/elided_text.hpp"
#include "widgets/common/outlined_field.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/keyboard/keyboard_key.hpp"

namespace layout_audit {

namespace {

QString typeName(const QWidget* widget) {
  const char* mangled = typeid(*widget).name();
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                        &std::free);
  return QString::fromLatin1(status == 0 ? demangled.get() : mangled);
}

// The text a widget shows of its own, if any.
QString shownText(const QWidget* widget) {
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
  if (auto* field = qobject_cast<const QLineEdit*>(widget)) return field->text();
  return {};
}

QString oneLine(QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')); }

QString describeWidget(const QWidget* widget, const QString& text) {
  QString line = typeName(widget);
  if (!widget->objectName().isEmpty()) line += QStringLiteral(" '%1'").arg(widget->objectName());
  if (!text.isEmpty()) line += QStringLiteral(" \"%1\"").arg(oneLine(text));
  return line;
}

QString describeWidget(const QWidget* widget) { return describeWidget(widget, shownText(widget)); }

QRect windowRect(const QWidget* widget, const QWidget* window) {
  return {widget->mapTo(window, QPoint(0, 0)), widget->size()};
}

// The part of `widget` that can show: its rectangle clipped by each of its
// ancestors and the window, in the window's coordinates.
QRect visibleRect(const QWidget* widget, const QWidget* window) {
  QRect rect = windowRect(widget, window);
  for (const QWidget* parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget())
    rect &= windowRect(parent, window);
  return rect & window->rect();
}

// Where `widget` paints what a person sees of it, in the window's
// coordinates: a label its text or picture as aligned in its room (a title
// may span a row whose other end holds other controls), any other control
// its whole visible rectangle.
QRect paintedRect(const QWidget* widget, const QWidget* window) {
  const QRect visible = visibleRect(widget, window);
  auto* label = qobject_cast<const QLabel*>(widget);
  if (!label) return visible;
  const QRect room = label->contentsRect();
  QSize content = label->pixmap().isNull() ? label->sizeHint() - QSize(2 * label->margin(), 2 * label->margin())
                                           : label->pixmap().deviceIndependentSize().toSize();
  if (label->wordWrap() && label->pixmap().isNull()) content = QSize(room.width(), label->heightForWidth(room.width()));
  const QRect aligned = QStyle::alignedRect(label->layoutDirection(), label->alignment(), content.boundedTo(room.size()), room);
  return aligned.translated(label->mapTo(window, QPoint(0, 0))) & visible;
}

bool isAncestor(const QWidget* ancestor, const QWidget* widget) {
  for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
    if (parent == ancestor) return true;
  return false;
}

// The widgets under `root` that a person sees (popups are windows of their own).
std::vector<QWidget*> shownWidgets(QWidget* root) {
  std::vector<QWidget*> shown;
  for (QWidget* widget : root->findChildren<QWidget*>())
    if (widget->isVisible() && widget->window() == root->window() && !visibleRect(widget, root).isEmpty())
      shown.push_back(widget);
  return shown;
}

bool hasShownChild(const QWidget* widget) {
  for (const QObject* child : widget->children())
    if (child->isWidgetType() && static_cast<const QWidget*>(child)->isVisible()) return true;
  return false;
}

// Something a person reads or works: Qt's controls, a label with a text or
// picture, and the program's own widgets that paint themselves and hold no
// other widget (the layer tabs, a colour swatch). Widgets that let the
// pointer through (a field's caption, a painted overlay) are part of what
// lies beneath them.
bool isControl(const QWidget* widget) {
  if (widget->testAttribute(Qt::WA_TransparentForMouseEvents)) return false;
  if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
      qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
      qobject_cast<const QAbstractSlider*>(widget))
    return true;
  if (auto* label = qobject_cast<const QLabel*>(widget)) return !label->text().isEmpty() || !label->pixmap().isNull();
  return !typeName(widget).startsWith(QLatin1Char('Q')) && !hasShownChild(widget);
}

// ---- Controls over drawn keys and over each other ----

void checkOverlaps(QWidget* window, const std::vector<QWidget*>& shown, std::vector<Finding>& findings) {
  std::vector<QWidget*> controls;
  std::vector<Keyboard*> keyboards;
  for (QWidget* widget : shown) {
    if (auto* keyboard = dynamic_cast<Keyboard*>(widget))
      keyboards.push_back(keyboard);
    else if (isControl(widget))
      controls.push_back(widget);
  }
  for (Keyboard* keyboard : keyboards) {
    const QRect keyboardArea = visibleRect(keyboard, window);
    const QPoint origin = keyboard->mapTo(window, QPoint(0, 0));
    for (QWidget* control : controls) {
      if (isAncestor(control, keyboard) || isAncestor(keyboard, control)) continue;
      const QRect area = paintedRect(control, window);
      for (const KeyHolder& key : keyboard->keys()) {
        if (!key->value()) continue;
        const QRect box = keyboard->keyBox(key).translated(origin).toAlignedRect() & keyboardArea;
        if (!box.intersects(area)) continue;
        findings.push_back({QStringLiteral("lies over the drawn key \"%1\" at (%2,%3 %4x%5)")
                                .arg(oneLine(key->value()->label))
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height()),
                            describeWidget(control), area});
        break;
      }
    }
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const QRect first = paintedRect(controls[i], window);
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      if (isAncestor(controls[i], controls[j]) || isAncestor(controls[j], controls[i])) continue;
      const QRect common = first & paintedRect(controls[j], window);
      // Edges that touch are no overlap.
      if (common.width() < 2 || common.height() < 2) continue;
      findings.push_back({QStringLiteral("overlaps %1 by %2x%3").arg(describeWidget(controls[j])).arg(common.width()).arg(common.height()),
                          describeWidget(controls[i]), first});
    }
  }
}

// ---- Texts that show only in part ----

// Whether an ancestor of `widget` scrolls in `orientation` (shows its bar).
bool scrollsTo(const QWidget* widget, Qt::Orientation orientation) {
  for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent)) {
      const QScrollBar* bar =
          orientation == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
      if (bar->isVisible()) return true;
    }
  return false;
}

// The part of `widget` that shows across, in its own coordinates: its
// ancestors cut it (a field its caption), unless one of them scrolls
// sideways.
QRectF shownAcross(const QWidget* widget, const QWidget* window) {
  const QRectF own = widget->rect();
  if (scrollsTo(widget, Qt::Horizontal)) return own;
  const QRect shown = visibleRect(widget, window).translated(-widget->mapTo(window, QPoint(0, 0)));
  return {double(shown.left()), own.top(), double(shown.width()), own.height()};
}

// Why what `widget` paints now shows only in part; empty when it shows
// whole. `shown` is the part of the widget its ancestors let show.
QString cutAsPainted(QWidget* widget, const QRectF& shown) {
  const QChar ellipsis(0x2026);
  const bool ownEllipsis = shownText(widget).contains(ellipsis);
  // Fields scroll their text: what lies beyond their ends is not cut.
  const bool scrolls = qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget);
  const std::vector<PaintedText> painted = paintedTexts(widget);
  if (paintsElidedText(widget))
    return showsCutText(widget) ? QStringLiteral("its text is cut with an ellipsis") : QString();
  for (const PaintedText& text : painted) {
    const QRectF room = text.room & shown;
    if (!scrolls && (text.box.left() < room.left() - 1 || text.box.right() > room.right() + 1))
      return QStringLiteral("it paints \"%1\" %2 px wide into %3 px")
          .arg(oneLine(text.text))
          .arg(qRound(text.box.width()))
          .arg(qRound(std::max(room.width(), 0.0)));
    if (!ownEllipsis && text.text.contains(ellipsis))
      return QStringLiteral("it paints \"%1\", cut with an ellipsis").arg(oneLine(text.text));
  }
  return {};
}

// Why the text of `widget` shows only in part, or would as the user uses
// it; empty when it shows whole.
QString cutText(QWidget* widget, const QWidget* window) {
  const QRectF shown = shownAcross(widget, window);
  if (QString why = cutAsPainted(widget, shown); !why.isEmpty()) return why;
  if (auto* label = qobject_cast<QLabel*>(widget); label && label->wordWrap() && !label->text().isEmpty()) {
    const int height = label->heightForWidth(label->width());
    return height > label->height() ? QStringLiteral("its lines need %1 px of height, it has %2").arg(height).arg(label->height())
                                    : QString();
  }
  // A drop-down shows one option at a time: the widest must fit as well,
  // for whoever chooses it. Tried without telling anyone, then put back.
  if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->count() > 1) {
    int widest = combo->currentIndex();
    for (int i = 0; i < combo->count(); ++i)
      if (combo->fontMetrics().horizontalAdvance(combo->itemText(i)) >
          combo->fontMetrics().horizontalAdvance(combo->itemText(widest)))
        widest = i;
    if (widest == combo->currentIndex()) return {};
    const QSignalBlocker quiet(combo);
    const int current = combo->currentIndex();
    combo->setCurrentIndex(widest);
    const QString why = cutAsPainted(combo, shown);
    combo->setCurrentIndex(current);
    cutAsPainted(combo, shown);  // what it remembers of its text is the shown one's again
    if (!why.isEmpty()) return QStringLiteral("when \"%1\" is chosen, %2").arg(combo->itemText(widest), why);
  }
  return {};
}

// A text may show only in part where nothing could give it more room. A
// text of the program's own is known before the window is laid out, so its
// layout can always make room for it (a wider widget, a second line): cut,
// it is a defect at any width. A name of the user's or the device's can be
// of any length: cutting it is fine at the narrowest window, if its whole
// text is in its tooltip.
bool mayBeCut(const QWidget* widget, const QWidget* window) {
  if (window->width() > kNarrowestWidth || widget->toolTip().isEmpty()) return false;
  const QString shown = QString(shownText(widget)).remove(QChar(0x2026));
  return widget->toolTip().startsWith(shown);
}

void checkTexts(QWidget* window, const std::vector<QWidget*>& shown, std::vector<Finding>& findings) {
  for (QWidget* widget : shown) {
    if (auto* keyboard = dynamic_cast<Keyboard*>(widget)) {
      QStringList cut;
      QRectF boxes;
      for (const KeyHolder& key : keyboard->keys())
        if (key->value() && keyboard->labelCut(key)) {
          cut << QStringLiteral("\"%1\"").arg(oneLine(key->value()->label));
          boxes |= keyboard->keyBox(key);
        }
      if (!cut.isEmpty())
        findings.push_back({QStringLiteral("cuts the labels of its keys %1").arg(cut.join(QStringLiteral(", "))),
                            describeWidget(keyboard),
                            boxes.translated(keyboard->mapTo(window, QPoint(0, 0))).toAlignedRect()});
      continue;
    }
    if (auto* key = dynamic_cast<KeyboardKey*>(widget)) {
      if (key->labelCut())
        findings.push_back({QStringLiteral("its label is cut"),
                            describeWidget(key, key->keyData()->value() ? key->keyData()->value()->label : QString()),
                            visibleRect(key, window)});
      continue;
    }
    const QString why = cutText(widget, window);
    if (!why.isEmpty() && !mayBeCut(widget, window))
      findings.push_back({QStringLiteral("shows its text only in part: ") + why, describeWidget(widget),
                          visibleRect(widget, window)});
  }
}

// ---- Texts broken into lines where they fit on one, outlines' gaps ----

// The layout under `layout` (itself included) that holds `widget` as an
// item of its own, with the layouts on the way to it; empty when none does.
std::vector<QLayout*> layoutsDownTo(QLayout* layout, const QWidget* widget) {
  if (!layout) return {};
  if (layout->indexOf(widget) >= 0) return {layout};
  for (int i = 0; i < layout->count(); ++i)
    if (std::vector<QLayout*> path = layoutsDownTo(layout->itemAt(i)->layout(), widget); !path.empty()) {
      path.insert(path.begin(), layout);
      return path;
    }
  return {};
}

// Whether `layout` lays its items out in a row.
bool isRow(const QLayout* layout) {
  auto* row = qobject_cast<const QBoxLayout*>(layout);
  return row && (row->direction() == QBoxLayout::LeftToRight || row->direction() == QBoxLayout::RightToLeft);
}

// Whether the row holds nothing beside `label` but push buttons and
// spacers: the buttons may go under the text where it needs the row.
bool besideButtonsOnly(const QLayout* row, const QLabel* label) {
  for (int i = 0; i < row->count(); ++i) {
    QLayoutItem* item = row->itemAt(i);
    if (item->spacerItem() || item->widget() == label) continue;
    auto* button = qobject_cast<const QAbstractButton*>(item->widget());
    if (!button || button->isCheckable()) return false;
  }
  return true;
}

// How wide `label` could be where it stands: in a row beside push buttons
// only, the row's width; else its own width and the empty room its rows
// leave (their stretches); where it is placed by hand, its parent's width
// less the gap it keeps from the parent's left edge, on either side.
int roomFor(const QLabel* label) {
  const QWidget* parent = label->parentWidget();
  if (!parent) return label->width();
  const std::vector<QLayout*> path = layoutsDownTo(parent->layout(), label);
  if (path.empty()) return std::max(label->width(), parent->width() - 2 * label->x());
  if (isRow(path.back()) && besideButtonsOnly(path.back(), label))
    return std::min(path.back()->contentsRect().width(), label->maximumWidth());
  int room = label->width();
  for (QLayout* layout : path)
    if (isRow(layout))
      for (int i = 0; i < layout->count(); ++i)
        if (QSpacerItem* spacer = layout->itemAt(i)->spacerItem();
            spacer && (spacer->expandingDirections() & Qt::Horizontal))
          room += spacer->geometry().width() - spacer->minimumSize().width();
  return std::min(room, label->maximumWidth());
}

// A label breaks its text into lines only where one line does not fit in
// the room it could have.
void checkWraps(QWidget* window, const std::vector<QWidget*>& shown, std::vector<Finding>& findings) {
  for (QWidget* widget : shown) {
    auto* label = qobject_cast<QLabel*>(widget);
    if (!label || !label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull()) continue;
    const int oneLine = label->heightForWidth(QWIDGETSIZE_MAX);
    if (label->heightForWidth(label->width()) <= oneLine) continue;
    const int room = roomFor(label);
    if (label->heightForWidth(room) <= oneLine)
      findings.push_back({QStringLiteral("breaks its text into lines although one line fits in the %1 px it could have "
                                         "(it has %2)")
                              .arg(room)
                              .arg(label->width()),
                          describeWidget(label), visibleRect(label, window)});
  }
}

// A field's caption fills the gap in its outline: the gap is as wide as
// the caption's lines as the caption draws them, blanks at its ends aside
// (they show nothing).
void checkCaptionGaps(QWidget* window, const std::vector<QWidget*>& shown, std::vector<Finding>& findings) {
  for (QWidget* widget : shown) {
    if (!dynamic_cast<OutlinedField*>(widget)) continue;
    auto* caption = widget->findChild<QLabel*>(QStringLiteral("fieldCaption"), Qt::FindDirectChildrenOnly);
    if (!caption || !caption->isVisible()) continue;
    const QRect room = caption->contentsRect();
    const int lines = caption->fontMetrics()
                          .boundingRect(QRect(0, 0, room.width(), QWIDGETSIZE_MAX),
                                        int(caption->alignment()) | Qt::TextWordWrap, caption->text().trimmed())
                          .width();
    const QMargins margins = caption->contentsMargins();
    const int drawn = lines + margins.left() + margins.right();
    if (caption->width() != drawn)
      findings.push_back({QStringLiteral("its outline's gap is %1 px wide for a caption drawn %2 px wide")
                              .arg(caption->width())
                              .arg(drawn),
                          describeWidget(widget, caption->text()), visibleRect(caption, window)});
  }
}

// ---- Controls cut off, scrolling ----

void checkCutOff(QWidget* window, const std::vector<QWidget*>& shown, std::vector<Finding>& findings) {
  for (QWidget* widget : shown) {
    if (!isControl(widget) && !dynamic_cast<Keyboard*>(widget)) continue;
    const QRect whole = windowRect(widget, window);
    const QRect visible = visibleRect(widget, window);
    const bool cutAcross = visible.width() < whole.width() && !scrollsTo(widget, Qt::Horizontal);
    const bool cutDown = visible.height() < whole.height() && !scrollsTo(widget, Qt::Vertical);
    if (cutAcross || cutDown)
      findings.push_back({QStringLiteral("is cut off by its container (%1x%2 of %3x%4 show) where nothing scrolls")
                              .arg(visible.width())
                              .arg(visible.height())
                              .arg(whole.width())
                              .arg(whole.height()),
                          describeWidget(widget), visible});
  }
}

int minimumWidth(const QWidget* widget) { return std::max(widget->minimumWidth(), widget->minimumSizeHint().width()); }

// The innermost widget that holds the window wider than `width`.
QWidget* widestDemand(QWidget* window, int width) {
  QWidget* demand = window;
  for (bool deeper = true; deeper;) {
    deeper = false;
    for (QObject* child : demand->children())
      if (auto* inner = qobject_cast<QWidget*>(child);
          inner && inner->isVisible() && !inner->isWindow() && minimumWidth(inner) > width) {
        demand = inner;
        deeper = true;
        break;
      }
  }
  return demand;
}

void checkNarrowest(QWidget* window, const std::vector<QWidget*>& shown, std::vector<Finding>& findings) {
  // Only where the window stands at its narrowest: elsewhere the frame may
  // lay out another way (the side menu beside the page) with other needs.
  const int minimum = minimumWidth(window);
  if (minimum > kNarrowestWidth && window->width() <= minimum) {
    QWidget* demand = widestDemand(window, kNarrowestWidth);
    findings.push_back({QStringLiteral("holds the window at least %1 px wide (it needs %2 px)")
                            .arg(minimum)
                            .arg(minimumWidth(demand)),
                        describeWidget(demand), visibleRect(demand, window)});
  }
  if (window->width() > kNarrowestWidth) return;
  for (QWidget* widget : shown)
    if (auto* bar = qobject_cast<QScrollBar*>(widget); bar && bar->orientation() == Qt::Horizontal)
      findings.push_back({QStringLiteral("a horizontal scroll bar at %1 px").arg(window->width()),
                          describeWidget(bar->parentWidget() ? bar->parentWidget()->parentWidget() : bar),
                          visibleRect(bar, window)});
}

void checkSideMenus(QWidget* window, std::vector<Finding>& findings) {
  // The menu's classes have no meta-object of their own: findChildren would
  // take any widget for them.
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    auto* menu = dynamic_cast<SideMenu*>(widget);
    auto* scroll = menu ? menu->findChild<QScrollArea*>() : nullptr;
    if (!menu || !menu->isVisible() || !scroll || !scroll->widget()) continue;
    int entriesEnd = 0;
    std::vector<MenuEntry*> entries;
    for (QAbstractButton* button : scroll->widget()->findChildren<QAbstractButton*>())
      if (auto* entry = dynamic_cast<MenuEntry*>(button); entry && entry->isVisibleTo(scroll->widget())) {
        entries.push_back(entry);
        entriesEnd = std::max(entriesEnd, entry->mapTo(scroll->widget(), QPoint(0, entry->height())).y());
      }
    const bool fits = entriesEnd <= scroll->viewport()->height();
    if (fits && scroll->verticalScrollBar()->isVisible())
      findings.push_back({QStringLiteral("scrolls although its entries fit (%1 of %2 px)")
                              .arg(entriesEnd)
                              .arg(scroll->viewport()->height()),
                          describeWidget(menu), visibleRect(scroll, window)});
    if (fits) continue;
    for (MenuEntry* entry : entries)
      if (visibleRect(entry, window).height() < entry->height())
        findings.push_back({QStringLiteral("is hidden behind the side menu's scroll"), describeWidget(entry),
                            windowRect(entry, window)});
  }
}

}  // namespace

std::vector<Finding> audit(QWidget* window) {
  std::vector<Finding> findings;
  const std::vector<QWidget*> shown = shownWidgets(window);
  checkOverlaps(window, shown, findings);
  checkTexts(window, shown, findings);
  checkWraps(window, shown, findings);
  checkCaptionGaps(window, shown, findings);
  checkCutOff(window, shown, findings);
  checkNarrowest(window, shown, findings);
  checkSideMenus(window, findings);
  return findings;
}

QString describe(const Finding& finding) {
  return QStringLiteral("%1 at (%2,%3 %4x%5) %6")
      .arg(finding.widget)
      .arg(finding.rect.x())
      .arg(finding.rect.y())
      .arg(finding.rect.width())
      .arg(finding.rect.height())
      .arg(finding.problem);
}

}  // namespace layout_audit
