/*
 * Keeps pages in one stacked widget, each page carrying its own callback as a dynamic property
 * from push to pop.
 */
#include "widgets/common/navigation.hpp"

#include <QVariant>

QPointer<QStackedWidget> navigatorKey;

namespace {
using PoppedAction = std::function<void()>;
}
Q_DECLARE_METATYPE(PoppedAction)

namespace {
constexpr const char* kOnPopped = "zuviOnPopped";
}

void pushPage(QWidget* page, std::function<void()> onPopped) {
  if (!navigatorKey) return;
  page->setProperty(kOnPopped, QVariant::fromValue(PoppedAction(std::move(onPopped))));
  navigatorKey->addWidget(page);
  navigatorKey->setCurrentWidget(page);
}

void popPage(QWidget* page) {
  // Index 0 is the start screen and -1 a page that is not stacked; neither is popped.
  if (!navigatorKey || navigatorKey->indexOf(page) <= 0) return;
  const int index = navigatorKey->indexOf(page);
  if (navigatorKey->currentWidget() == page) navigatorKey->setCurrentIndex(index - 1);
  navigatorKey->removeWidget(page);
  const auto onPopped = page->property(kOnPopped).value<PoppedAction>();
  page->deleteLater();
  // Runs last, so canPop() already counts without the page.
  if (onPopped) onPopped();
}

bool canPop() { return navigatorKey && navigatorKey->count() > 1; }
