#pragma once
// What the hand checks share: naming a control as a user knows it, whether
// it is offered and shows, bringing it into view, a click as the mouse
// makes it, and the changes the program has marked on the devices.
#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>
#include <functional>

#include "widgets/keyboard/key_holders.hpp"

class QWidget;
class Keyboard;

namespace hand_checks {

// The name a user would know the control by: its own object name or that
// of the nearest named widget that holds it, within `root`.
QString nameOf(const QWidget* control, const QWidget* root);
QString rectText(const QRect& r);

bool offered(const QWidget* w);
// Offered, and some of it shows in its window.
bool shown(const QWidget* w);

// Scrolls every area that holds `w` so that it shows.
void bringIntoView(QWidget* w);
// The drawn keyboard of `page` with the most keys (a page may draw a small
// one beside it), shown; nullptr if none.
Keyboard* mainKeyboard(const QWidget* page);
// Scrolls every area that holds `keyboard` so that `key` shows; the key's
// centre in the keyboard.
QPoint bringKeyIntoView(Keyboard* keyboard, const KeyHolder& key);

// A click at `local` of `w` as the mouse makes it: the pointer moves there,
// what the move brings runs (a hover, a view that scrolls to what it shows
// now), and it presses and lets go where `w` then stands, through the
// window system.
void click(QWidget* w, QPoint local);

// A drag as the mouse makes it through the window: a press at `from` of
// `w`, moves in a few steps to `to` and back, and the release at `from`.
// `away` runs with the button down at `to` (unless `w` is gone by then).
void dragAwayAndBack(QWidget* w, QPoint from, QPoint to, const std::function<void()>& away = {});

// A click into `field` as a user makes it: a list left open closes, the
// window is activated (a dialog that closed may leave none active), the
// field is brought into view and clicked in the middle of what shows of it
// (of a text's viewport: a tall text may show only in part). False where it
// does not show.
bool clickIntoField(QWidget* field);

// How many changes the program has marked on the devices connected: a
// write of the values the device holds already is no write to see in its
// records, but it marks the device unsaved all the same.
quint64 changesMarked();

}  // namespace hand_checks
