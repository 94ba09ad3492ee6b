#pragma once
// Pages over the start screen: the navigator (navigatorKey) stacks them, the
// top one shows. A page is pushed with what to do when it is popped again.
#include <QPointer>
#include <QStackedWidget>
#include <functional>

class QWidget;

// The navigator of the present window: the application frame sets it; pages
// are pushed onto it and the exit guard shows its dialog over its window.
extern QPointer<QStackedWidget> navigatorKey;

// Shows `page` above the present one; `onPopped` runs once it is popped.
void pushPage(QWidget* page, std::function<void()> onPopped = {});
// Takes `page` off the navigator (later, so a page may pop itself from its
// own button) and shows the one below; runs the page's onPopped.
void popPage(QWidget* page);
// Whether a page is open above the start screen.
bool canPop();
