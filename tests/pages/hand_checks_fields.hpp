#pragma once
// What a field does with what the user types, and what leaving a page does
// with an edit the page still holds:
// - a field takes what the device holds and no more: typed past its room it
//   refuses the character where the field shows its text, and says so where
//   it hides it (a password); what it shows once left is what it shows when
//   the page reads the device again;
// - a number field is as wide as both ends of its range need, sign
//   included, so that no digit or sign is out of view once it loses the
//   focus;
// - a page left through the side menu with an edit its field still holds
//   asks first, or hands the edit on so that the device holds it.
//
// Fields that hold nothing the device keeps (the argument of an action, the
// picture being composed) are left aside, and so is a script's text for its
// room: the editor marks what does not assemble into the slot.
//
// Input goes in as the keyboard and mouse make it. Each check answers one
// line per fault, naming the field.
#include <QStringList>
#include <functional>

#include "pages/hand_checks.hpp"

class ConfigurationFrame;
class QLineEdit;
class QWidget;

namespace hand_checks {

// Shows the page anew, read from the device again (with the part a
// selection shows, selected again), and gives what to look in; nullptr
// when it does not load.
using Reopen = std::function<QWidget*()>;

// Types, into every text field `root` shows, "ä" and then "x" after "x" at
// its end, one key at a time, until the field refuses one "x" (its room is
// reached) or has taken a few hundred. A character refused by a field that
// hides its text must be said (a short message). Each field is then left;
// once `records()` answered, `reopen` shows the page again, and each field
// must show what it showed when it was left.
QStringList typedPastTheirRoom(QWidget* root, const std::function<Records()>& records, const Reopen& reopen);

// Types, into every text and number field `root` shows, a key it cannot
// take, one key at a time as a user does: "x" (no digit, no hex digit),
// at its end first; a field that takes it is filled with "x" to its room
// and left (what that writes is written), then entered again and "x" typed
// past its end. Then "x" once more inside its text, the cursor after its
// first character (Home, then Right). Each time the field must keep its
// text; once it is left, `records()` must hold what they held before the
// key and no change may be marked. A field that takes a few hundred keys
// has no room to check.
QStringList refusedKeysChangeNothing(QWidget* root, const std::function<Records()>& records);

// Shows every number field `root` shows at both ends of its range, without
// the focus, as the program fills it in (nothing is written): its whole
// text must fit the field. The field shows its value again afterwards.
QStringList numbersShowTheirEndsWhole(QWidget* root);

// Whether `line` shows its whole text, without scrolling, between its
// margins.
bool showsWhole(const QLineEdit* line);

// For each text and number field of the page `frame` shows (one of each
// name): types a character at its end (or takes one away where it takes
// none), leaves it in the field and clicks another page in the side menu.
// The page must ask first (it then stays with the edit when the user keeps
// it, and goes when the user drops it), or go with the edit handed on: once
// `records()` answered, the page opened again by `reopen` shows the field
// as it was typed.
QStringList leavingAsksOrWrites(ConfigurationFrame* frame, const std::function<Records()>& records,
                                const Reopen& reopen);

}  // namespace hand_checks
