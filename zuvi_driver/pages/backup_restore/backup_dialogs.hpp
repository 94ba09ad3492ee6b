#pragma once
// The two dialogs of the Backup & Restore page: the choice of record groups
// and the yes/no question. Both are window-modal, answer through their
// callback and never block the UI thread.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

struct SelectionEntry {
  std::uint8_t id = 0;
  QString label;
};

// One check box per offered entry, none ticked; "Select all" ticks all when
// none is ticked and clears them otherwise. Confirm closes the dialog and
// hands over the ticked ids in the order they were ticked (maybe none);
// closing it any other way ends the operation. `noteFor` gives the line
// shown left of Confirm for the ticked ids (empty: no line); the room of the
// line for every id ticked is kept there from the start. The list takes the
// room its entries need, as far as the window has it, also as the window
// changes size; in a window too low for them it scrolls.
QDialog* popupSelection(QWidget* parent, const QString& title, std::vector<SelectionEntry> offered,
                        std::function<void(std::vector<std::uint8_t>)> onConfirm,
                        std::function<QString(const std::vector<std::uint8_t>&)> noteFor = {});

// A warning with Cancel and Confirm; `answer` gets true for Confirm only, and
// false however else the dialog closes.
QDialog* showComfirmDialog(QWidget* parent, const QString& text, std::function<void(bool)> answer);
