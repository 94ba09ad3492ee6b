/*
 * Opens the dialogs behind a page's buttons and measures them while the window changes size. For
 * each button, the dialogs its click adds are found by comparing those shown before and after;
 * faultsOf() then looks at each one after every resize. The dialogs stay open through a series of
 * sizes, so each size is reached from the one before. They must be closed before the button is
 * clicked again, as a dialog already showing does not count as opened.
 */
#include "pages/hand_checks_dialogs.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "pages/hand_checks_support.hpp"
#include "program_core/ui_test_support.hpp"
#include "widgets/common/dialog_window_fit.hpp"

namespace hand_checks {

namespace {

using program_test::settle;

// What the window leaves unused above and below a dialog that scrolls, at
// most: the margin the dialog keeps from the window's edges, and a pixel
// of rounding on either side.
constexpr int kUnusedAtMost = 2 * dialog_window_fit::kWindowMargin + 2;

// The program's dialogs that show, in the order they came.
std::vector<QPointer<QDialog>> dialogsShown() {
  std::vector<QPointer<QDialog>> shown;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) shown.emplace_back(dialog);
  return shown;
}

// Takes its own copy, as it reverses the order to close the last listed first. Closing one dialog
// may delete another, which the guarded pointers then show.
void closeAll(std::vector<QPointer<QDialog>> dialogs) {
  std::reverse(dialogs.begin(), dialogs.end());
  for (const QPointer<QDialog>& dialog : dialogs)
    if (dialog && dialog->isVisible()) {
      dialog->reject();
      settle();
    }
  // A click may have opened a menu instead of a dialog, and an open popup would catch the next
  // button's click.
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  settle();
}

// The scroll area of `dialog` nearest above `w`, or nullptr.
const QAbstractScrollArea* scrollAreaAbove(const QWidget* w, const QDialog* dialog) {
  for (const QWidget* p = w->parentWidget(); p && p != dialog; p = p->parentWidget())
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(p)) return area;
  return nullptr;
}

// What is wrong with `dialog` within `window` as they stand now.
QStringList faultsOf(const QDialog* dialog, const QWidget* window, const QString& where) {
  QStringList faults;
  // Both rectangles include the title bar and borders and are in screen coordinates, so they can
  // be compared directly.
  const QRect frame = dialog->frameGeometry();
  const QRect room = window->frameGeometry();
  if (!room.contains(frame))
    faults << where + QStringLiteral(": the dialog %1 reaches past the window %2").arg(rectText(frame), rectText(room));
  bool scrolls = false;
  for (const QWidget* w : dialog->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    if (auto* area = qobject_cast<const QScrollArea*>(w); area && area->widget()) {
      const QScrollBar* bar = area->verticalScrollBar();
      // A bar can be visible with nothing to scroll, for instance under an always-on policy. It
      // counts only when its range is not empty.
      const bool barShows = bar->isVisible() && bar->maximum() > bar->minimum();
      scrolls = scrolls || barShows;
      // Content 620 px high in a viewport of 400 px with no usable bar is reported as 220 px cut
      // off.
      if (!barShows && area->widget()->height() > area->viewport()->height())
        faults << where + QStringLiteral(": %1 cuts off %2 px of its content with no scroll bar")
                              .arg(nameOf(area, dialog))
                              .arg(area->widget()->height() - area->viewport()->height());
      continue;
    }
    // Content of a scroll area may rightly lie beyond the dialog's edge, since scrolling reaches
    // it. Child windows have a place of their own on the screen.
    if (scrollAreaAbove(w, dialog) || w->isWindow()) continue;
    const QRect place(w->mapTo(dialog, QPoint(0, 0)), w->size());
    if (!dialog->rect().contains(place))
      faults << where + QStringLiteral(": %1 %2 stands outside the dialog %3")
                            .arg(nameOf(w, dialog), rectText(place), rectText(dialog->rect()));
  }
  // Judged only when something scrolls: a dialog that shows all its content may be as small as it
  // likes. In a window 800 px high, a scrolling dialog of 600 px leaves 200 px unused.
  if (const int unused = window->height() - frame.height(); scrolls && unused > kUnusedAtMost)
    faults << where + QStringLiteral(": the dialog scrolls while %1 px of the window's height stay unused").arg(unused);
  return faults;
}

// Brings `button` into view in the areas that hold it and clicks its middle
// as the mouse does; false where it does not show.
bool clickInView(QAbstractButton* button) {
  // Goes on past the first scroll area, since areas can be nested and each has to bring the button
  // into its own view.
  for (QWidget* p = button->parentWidget(); p; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(button);
  settle();
  // The middle of the visible part, not of the button: with only the top 10 of 30 px in view, the
  // click lands at y = 4.
  const QRect visible = button->visibleRegion().boundingRect();
  if (!button->isVisible() || !button->isEnabled() || visible.isEmpty()) return false;
  QWidget* top = button->window();
  const QPoint at = button->mapTo(top, visible.center());
  // Sent to the window rather than to the button, so Qt finds the widget under the pointer itself,
  // and anything covering the button would get the click.
  QTest::mouseMove(top->windowHandle(), at);
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
  return true;
}

}  // namespace

QStringList dialogsFollowTheWindow(QWidget* page, const std::function<void(QSize)>& resize,
                                   const std::function<void()>& answered) {
  const QSize before = page->window()->size();
  QStringList faults;
  std::vector<QPointer<QAbstractButton>> buttons;
  for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
    if (!button->isCheckable() && button->isVisible() && button->isEnabled()) buttons.emplace_back(button);

  // The dialogs the button's click opens, once what it asked was answered.
  const auto open = [&](QAbstractButton* button) {
    // Noted before the click, so that dialogs already open are not taken for the button's.
    const std::vector<QPointer<QDialog>> earlier = dialogsShown();
    std::vector<QPointer<QDialog>> opened;
    if (!clickInView(button)) return opened;
    // Some dialogs come only with the device's answer, so this wait has to precede the second look
    // at what shows.
    answered();
    settle();
    for (const QPointer<QDialog>& dialog : dialogsShown())
      if (std::find(earlier.begin(), earlier.end(), dialog) == earlier.end()) opened.push_back(dialog);
    return opened;
  };
  // Looks at the program's dialogs of `opened` at each size in turn.
  const auto follow = [&](const std::vector<QPointer<QDialog>>& opened, const QString& name,
                          std::initializer_list<QSize> sizes) {
    for (const QSize size : sizes) {
      resize(size);
      QWidget* window = page->window();
      const QString where = QStringLiteral("%1 at %2 × %3").arg(name).arg(window->width()).arg(window->height());
      for (const QPointer<QDialog>& dialog : opened)
        if (dialog && dialog->isVisible() && !qobject_cast<QFileDialog*>(dialog.data()))
          faults << faultsOf(dialog, window, where + QStringLiteral(", ") + dialog->objectName());
    }
  };

  for (const QPointer<QAbstractButton>& button : buttons) {
    if (!button || !button->isVisible() || !button->isEnabled()) continue;
    const QString name = nameOf(button, page);
    std::vector<QPointer<QDialog>> opened = open(button);
    // A button that opens only file dialogs, or nothing, is done after closing: the desktop lays
    // those out.
    const bool ownDialog = std::any_of(opened.begin(), opened.end(), [](const QPointer<QDialog>& d) {
      return d && !qobject_cast<QFileDialog*>(d.data());
    });
    // Down to 430 px and back to 800, so a dialog that shrinks but does not grow again shows up as
    // scrolling beside unused room.
    if (ownDialog) follow(opened, name, {{700, 800}, {700, 500}, {700, 430}, {700, 800}, {1200, 1000}});
    closeAll(opened);
    if (!ownDialog || !button) continue;
    // A dialog that fits itself only when the window changes would pass the first round. This one
    // is laid out in the small window from the start and then has to grow.
    resize({700, 430});
    opened = open(button);
    follow(opened, name + QStringLiteral(" (opened at 700 × 430)"), {{700, 430}, {700, 800}});
    closeAll(opened);
    resize(before);
  }
  return faults;
}

}  // namespace hand_checks
