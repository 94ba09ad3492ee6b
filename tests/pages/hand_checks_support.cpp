/*
 * Turns a control or a key into pointer input at window level. The widget is scrolled into view
 * first, then a point is mapped to the coordinates of its top-level window, and the events go to
 * that window's QWindow rather than to the widget, so the window must already have its native
 * handle. Events run in settle() may move or delete widgets, which is why a QPointer guards the
 * target across it.
 */
#include "pages/hand_checks_support.hpp"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "program_core/ui_test_support.hpp"
#include "services/device_list/device_list.hpp"
#include "widgets/keyboard/keyboard.hpp"

namespace hand_checks {

using program_test::settle;

QString nameOf(const QWidget* control, const QWidget* root) {
  // The walk stops before `root`, so its name is not given, even when `control` is `root` itself.
  for (const QWidget* w = control; w && w != root; w = w->parentWidget())
    if (!w->objectName().isEmpty()) return w->objectName();
  return QStringLiteral("(unnamed %1)").arg(QString::fromLatin1(control->metaObject()->className()));
}

QString rectText(const QRect& r) {
  return QStringLiteral("(%1, %2, %3 × %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool offered(const QWidget* w) { return w->isVisible() && w->isEnabled(); }
bool shown(const QWidget* w) { return offered(w) && !w->visibleRegion().isEmpty(); }

void bringIntoView(QWidget* w) {
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(w);
  settle();
}

Keyboard* mainKeyboard(const QWidget* page) {
  Keyboard* main = nullptr;
  // Only a strictly larger key count replaces the one held, so on a tie the first found stays.
  for (QWidget* w : page->findChildren<QWidget*>())
    if (auto* keyboard = dynamic_cast<Keyboard*>(w);
        keyboard && keyboard->isVisible() && (!main || keyboard->keys().size() > main->keys().size()))
      main = keyboard;
  return main;
}

QPoint bringKeyIntoView(Keyboard* keyboard, const KeyHolder& key) {
  const QPoint centre = keyboard->keyBox(key).center().toPoint();
  for (QWidget* p = keyboard->parentWidget(); p; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget()) {
      // ensureVisible() takes coordinates of the area's content widget, so the key's centre is
      // mapped anew for each enclosing area.
      const QPoint inArea = keyboard->mapTo(area->widget(), centre);
      area->ensureVisible(inArea.x(), inArea.y());
    }
  settle();
  return centre;
}

void click(QWidget* w, QPoint local) {
  const QPointer<QWidget> target(w);
  QWidget* top = w->window();
  QWindow* window = top->windowHandle();
  QTest::mouseMove(window, w->mapTo(top, local));
  settle();
  if (!target) return;
  // The move may have scrolled `w`, so the point is mapped again; the old one could press whatever
  // lies there now.
  const QPoint at = target->mapTo(top, local);
  QTest::mouseMove(window, at);
  QTest::mouseClick(window, Qt::LeftButton, {}, at);
  settle();
}

void dragAwayAndBack(QWidget* w, QPoint from, QPoint to, const std::function<void()>& away) {
  constexpr int kSteps = 4;
  QWidget* top = w->window();
  QWindow* window = top->windowHandle();
  const QPointer<QWidget> held(w);
  const QPoint start = w->mapTo(top, from);
  const QPoint end = w->mapTo(top, to);
  QTest::mouseMove(window, start);
  QTest::mousePress(window, Qt::LeftButton, {}, start);
  // For a drag of 40 px the moves land at 10, 20, 30 and 40.
  for (int step = 1; step <= kSteps; ++step) QTest::mouseMove(window, start + (end - start) * step / kSteps);
  settle();
  if (held && away) away();
  // Back through 30, 20, 10 and 0; the release follows even when `w` is gone, so the button does
  // not stay down.
  for (int step = kSteps - 1; step >= 0; --step) QTest::mouseMove(window, start + (end - start) * step / kSteps);
  QTest::mouseRelease(window, Qt::LeftButton, {}, start);
  settle();
}

bool clickIntoField(QWidget* field) {
  if (QWidget* list = QApplication::activePopupWidget()) list->close();
  field->window()->activateWindow();
  settle();
  bringIntoView(field);
  if (!shown(field)) return false;
  auto* area = qobject_cast<QAbstractScrollArea*>(field);
  // A scroll area's content takes the mouse in its viewport, not in the frame around it.
  QWidget* part = area ? area->viewport() : field;
  click(part, part->visibleRegion().boundingRect().center());
  return true;
}

quint64 changesMarked() {
  quint64 marked = 0;
  // Without a device list the sum is 0; devices without a session add nothing.
  for (const auto& device : DeviceList::devices.value().value_or(std::vector<DeviceList::ZuviDevice>{}))
    if (const DeviceSession* session = DeviceList::session(device)) marked += session->work->changeCount();
  return marked;
}

}  // namespace hand_checks
