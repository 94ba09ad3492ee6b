#pragma once
// A choice confirmed as it stands is no edit: the user picks again what a
// drop-down shows, closes a chooser or colour dialog with OK on what it
// opened with, presses a colour knob without moving it, closes an editor
// with Done on what it opened with. None of it may write to the device or
// mark it unsaved.
#include <QStringList>
#include <functional>

#include "pages/hand_checks.hpp"

class QWidget;

namespace hand_checks {

// Confirms what every control `page` offers shows, as it stands:
// - each single-choice drop-down: its shown entry picked again through its
//   list (a click on the drop-down, a click on the entry);
// - each chosen button (a chip, tile or radio checked): clicked again, where
//   the click leaves it chosen (a switch it turns off is clicked back);
// - each field that opens a chooser, and each colour swatch: the dialog it
//   opens confirmed unchanged, with OK or, in a chooser without one, a click
//   on the key it shows chosen; in a colour dialog each knob is pressed
//   first, a pixel off its middle towards its part's, without moving, and
//   must leave the colour as it was;
// - on the advanced-key page, one advanced key of each kind made on free
//   keys: its editor closed with Done as it opened after the making, then
//   opened again from its key, its depth labels pressed without moving,
//   and closed with Done; it is deleted afterwards.
// Each confirmation must leave `records()` as they were (what the device
// holds, once every write sent has arrived) and the device saved as it was.
QStringList confirmingAsItStandsWritesNothing(QWidget* page, const std::function<Records()>& records);

}  // namespace hand_checks
