#pragma once
// What a user's hand does to a page, and what it must never do: the wheel
// rolled over a drop-down, number field or slider changes nothing and
// scrolls the page, whether the user has picked the control (it holds the
// focus after a click or a choice) or not; a choice made through a
// drop-down's own list, or a tick, leaves the page's scroll where it was,
// the control under the pointer and the focus on it (or on the control that
// replaced it, where the choice rebuilt its part); choosing a key on a
// drawn keyboard moves no key, and the board is never drawn small beside a
// panel that could stand below it; a click on a slider's thumb moves
// nothing, a press on its track brings the thumb there, a number typed
// beside a label that drags it is where the next drag starts, and a click
// that brings a prompt, a note or a line, or takes one away, moves no
// control.
//
// Input goes in as the window system delivers it (the wheel) or as the
// mouse and keyboard do (clicks on the control and on an entry of its
// list, Escape). Each check answers one line per fault, naming the control.
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class QPoint;
class QWidget;

namespace hand_checks {

using Records = std::map<std::pair<std::uint8_t, std::uint8_t>, std::vector<std::uint8_t>>;

// One wheel notch at `local` of `w` (up when `notches` is positive), as the
// window system delivers it; then runs what it queued.
void roll(QWidget* w, QPoint local, int notches);

// Rolls the wheel one notch over every drop-down, number field, spin box
// and slider `page` shows, towards where its scroll area can go: first
// without the focus, then once a click gave it the focus (a drop-down's
// list opened and closed with Escape, a slider pressed on its handle). The
// control's value and `records()` (what the device holds, read once every
// write sent has arrived) must stay as they were, no dialog may open, the
// wheel must not give the control the focus, and the page must scroll.
QStringList wheelPassesOver(QWidget* page, const std::function<Records()>& records);

// Chooses, for every single-choice drop-down `page` shows, the entry after
// the chosen one through its list: a click on the drop-down, a click on the
// entry. A dialog the choice opens is closed. The page's scroll, the
// drop-down's place in the window and the focus (on it or its replacement
// of the same name) must stay.
QStringList choicesKeepPlace(QWidget* page);

// Clicks every check box `page` shows, with what choicesKeepPlace asks of
// a choice.
QStringList ticksKeepPlace(QWidget* page);

// The drawn keyboard of `page` (the one with the most keys) at every width
// from 700 to 1920 px in steps of 50 that `resize` gives the window: its
// keys are never drawn below their natural size while the page has room
// for them (what stands beside the board, such as its turn button, aside),
// and the page's layout follows the width alone: a click on a key near the
// board's middle (at 1200 px) moves no key, then or at any width after.
// A page without a drawn keyboard has nothing to check.
QStringList keyboardFollowsTheWidth(QWidget* page, const std::function<void(int width)>& resize);

// Where each control `root` shows stands on the screen: its buttons (tiles,
// chips and switches among them), sliders, drop-downs, fields and drawn
// keyboards, enabled or not.
using Places = std::vector<std::pair<QPointer<QWidget>, QRect>>;
Places placesOf(QWidget* root);
// One line per control of `before` that still shows and stands elsewhere:
// the next click aimed at it would land on something else.
QStringList movedSince(QWidget* root, const Places& before);

// Clicks `target` at `local` as the mouse does and waits until `brought`
// holds (what the click is there for has come, the device's answer first
// where it brings it): every control `root` showed stays where it stood.
QStringList clickMovesNothing(QWidget* root, QWidget* target, QPoint local, const std::function<bool()>& brought);

// Clicks every thumb of every slider `page` shows (the two of a range
// slider too, and a level editor's thumbs both on their labels and where
// they meet the bar) a pixel left of its middle, without moving between the
// press and the release: what the slider shows and `records()` must stay,
// and the device must not be marked unsaved.
QStringList thumbClicksMoveNothing(QWidget* page, const std::function<Records()>& records);

// Drags every thumb of every slider `page` shows (the two of a range
// slider too, and a level editor's thumbs both by their labels and where
// they meet the bar) as the mouse does: pressed where it stands, moved a
// third of the slider's length away (towards the end with more room, or
// the other way where that moves nothing) with the button held, back to
// where it was taken, and let go there. What the slider shows and
// `records()` must be as before the press, and the device must not be
// marked unsaved: a drag that ends where it started is no edit.
QStringList dragsBackChangeNothing(QWidget* page, const std::function<Records()>& records);

// Enters every text field, number field and spin box `page` shows with a
// click and leaves it, typing nothing, with a click into the next one (the
// last by the focus moving away); then each one-line field again, pressing
// Enter before leaving it. What the program filled in is no edit, so
// `records()` must stay and the device must not be marked unsaved.
QStringList fieldsLeftUntypedWriteNothing(QWidget* page, const std::function<Records()>& records);

// Presses and lets go on the track of every slider `page` shows, plain or
// with two thumbs (a range, a level editor), near either end and in the
// middle, wherever that is off the thumbs: the thumb (the nearer one) must
// be drawn at the press, half a step from it at most (a whole value on a
// range that takes in whole values only), the device receive exactly one
// write (`writesOf` counts those of one record of `records()`) and be
// marked unsaved.
QStringList trackPressesBringTheThumb(QWidget* page, const std::function<Records()>& records,
                                      const std::function<std::size_t(Records::key_type)>& writesOf);

// Clicks every switch, check box and chip (every checkable button) `page`
// shows once, with the areas that hold it scrolled as far down as still
// shows it whole, and waits for `records()`: the control it clicked (or the
// one of the same name that replaced it) stands where it stood, so a second
// click there hits it again. A dialog the click opens is closed; what the
// click changed is clicked back.
QStringList switchClicksKeepPlace(QWidget* page, const std::function<Records()>& records);

// For every number `page` shows beside a label that drags it: types a
// number 30 above its value into the field, presses Enter, then drags the
// label 4 px to the right: the number must grow from the typed one, by no
// more than the pointer moved.
QStringList dragsStartFromTheTypedNumber(QWidget* page);

}  // namespace hand_checks
