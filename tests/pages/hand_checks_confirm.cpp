/*
 * Clicks through a page as a user does who confirms what already stands there, and gathers a fault
 * text for each confirmation that changed the device's records or marked it unsaved. The checks
 * take a snapshot with hold() before their clicks and hand it to changedSince() after them.
 * Controls are collected first and kept in guarded pointers, because a click may delete or hide
 * controls still waiting for their turn. A dialog that a step leaves open would be taken by
 * openDialog() for the next step's own, so the steps reject what stays. The advanced-key check
 * comes last and makes the keys it needs itself.
 */
#include "pages/hand_checks_confirm.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "pages/hand_checks_support.hpp"
#include "pages/advanced_key/advanced_key_dks.hpp"
#include "pages/advanced_key/advanced_key_page.hpp"
#include "pages/color_table/color_swatch.hpp"
#include "program_core/ui_test_support.hpp"
#include "services/device_list/device_list.hpp"
#include "widgets/common/chooser_field.hpp"
#include "widgets/common/color_picker/hsv_picker.hpp"
#include "widgets/keyboard/keyboard.hpp"

namespace hand_checks {

namespace {

using program_test::processUntil;
using program_test::settle;

// What the device holds and how many changes are marked, before a
// confirmation.
struct Held {
  Records records;
  // Compared for being equal only, so a mark set during a step shows even where the records end up
  // as they were.
  quint64 marked;
};

// The braces evaluate from left to right: the records are read first, and the marks are counted
// once that reading is done.
Held hold(const std::function<Records()>& records) { return {records(), changesMarked()}; }

// Reads the records before it counts the marks, in the same order as hold(). The two faults are
// independent, so one step can report both. An empty list means that nothing changed.
QStringList changedSince(const QString& what, const Held& before, const std::function<Records()>& records) {
  QStringList faults;
  if (records() != before.records) faults << what + QStringLiteral(": it wrote to the device");
  if (changesMarked() != before.marked) faults << what + QStringLiteral(": it marked the device unsaved");
  return faults;
}

// Goes by visibility, since a closed dialog may still exist as a hidden top-level widget. With
// several dialogs open it returns the first that Qt lists.
QDialog* openDialog() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

// Filters by dynamic_cast, which goes by the C++ class itself, so T needs no meta object of its
// own to be told from its base class.
template <typename T>
std::vector<T*> childrenOfType(const QWidget* root) {
  std::vector<T*> found;
  for (QWidget* w : root->findChildren<QWidget*>())
    if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
  return found;
}

// One step from `from` towards `to` along each axis.
QPoint towards(QPoint from, QPoint to) {
  // An axis on which both points agree still moves, by -1: from (10, 10) towards (50, 10) gives
  // (11, 9). The result therefore differs from `from` on both axes.
  return {from.x() + (to.x() > from.x() ? 1 : -1), from.y() + (to.y() > from.y() ? 1 : -1)};
}

// Presses each knob of `picker` a pixel off its middle, towards the middle
// of its part, and lets go without moving: the colour must stay.
QStringList pressKnobs(HsvPicker* picker, const QString& what) {
  QStringList faults;
  const struct {
    const char* name;
    QPointF knob;
    QRect part;
  } knobs[] = {{"area", picker->areaKnob(), picker->valueArea()}, {"hue", picker->hueKnob(), picker->hueBar()}};
  for (const auto& knob : knobs) {
    // Taken anew for each knob, so a colour that the area knob shifted is not reported a second
    // time for the hue knob.
    const QColor before = picker->color();
    // The pixel off the middle is what makes this a test: a picker that took the press position
    // for the new value would shift the colour. Stepping towards the part's centre keeps a knob at
    // the edge from being pressed outside its part.
    click(picker, towards(knob.knob.toPoint(), knob.part.center()));
    // rgba() compares eight bits per channel, alpha included, so a difference too small for that
    // does not count.
    if (picker->color().rgba() != before.rgba())
      faults << what + QStringLiteral(": a press on its %1 knob without moving changed %2 to %3")
                           .arg(QString::fromLatin1(knob.name), before.name(), picker->color().name());
  }
  return faults;
}

// The drawn keyboard of `dialog` that shows a key chosen, or nullptr.
Keyboard* keyboardWithAChoice(QDialog* dialog) {
  for (Keyboard* keyboard : childrenOfType<Keyboard>(dialog))
    if (!keyboard->selected()->empty()) return keyboard;
  return nullptr;
}

// Confirms `dialog` as it opened: its colour knobs pressed without moving,
// then OK, or a click on the key it shows chosen where it has no OK.
QStringList confirmUnchanged(QDialog* opened, const QString& what) {
  QStringList faults;
  // Confirming may delete the dialog. From here on it is reached through the guarded pointer,
  // which then reads as null.
  QPointer<QDialog> dialog(opened);
  for (HsvPicker* picker : childrenOfType<HsvPicker>(dialog)) faults << pressKnobs(picker, what);
  // OK goes first where there is one. The key click is for choosers in which picking a key is
  // itself the confirmation.
  if (auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("ok"))) {
    click(ok, ok->rect().center());
  } else if (Keyboard* keyboard = keyboardWithAChoice(dialog)) {
    // With several keys chosen, the first one is clicked.
    click(keyboard, keyboard->keyBox(keyboard->selected()->front()).center().toPoint());
  } else {
    faults << what + QStringLiteral(": its dialog offers no way to confirm what it opened with");
  }
  // Reached after a failed confirmation too, so a dialog without any way to confirm gives two
  // faults and is closed here.
  if (dialog && dialog->isVisible()) {
    faults << what + QStringLiteral(": confirming did not close its dialog");
    dialog->reject();
    settle();
  }
  return faults;
}

// Opens each drop-down with a click and clicks the entry it already shows. Drop-downs without a
// current entry (index below 0) are left out, as they have nothing to pick again.
QStringList pickShownEntriesAgain(QWidget* page, const std::function<Records()>& records) {
  QStringList faults;
  std::vector<QPointer<QComboBox>> combos;
  for (QComboBox* combo : page->findChildren<QComboBox*>())
    if (offered(combo) && combo->currentIndex() >= 0) combos.emplace_back(combo);
  for (const QPointer<QComboBox>& combo : combos) {
    // Asked again although the list was filtered above: picking in an earlier drop-down may have
    // removed, disabled or emptied this one.
    if (!combo || !offered(combo) || combo->currentIndex() < 0) continue;
    bringIntoView(combo);
    if (!shown(combo)) continue;
    // The name and text are put together before the click, while the drop-down surely still
    // exists.
    const QString what = nameOf(combo, page) + QStringLiteral(" (\"%1\" picked again)").arg(combo->currentText());
    const Held before = hold(records);
    click(combo, combo->rect().center());
    QAbstractItemView* list = combo->view();
    if (!list->isVisible()) {
      // A drop-down of ticks opens a list of its own: nothing to pick again.
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      settle();
      continue;
    }
    const QModelIndex entry = combo->model()->index(combo->currentIndex(), 0);
    // The entry may lie outside the visible part of a long list, and the click below needs a
    // position within the viewport.
    list->scrollTo(entry);
    click(list->viewport(), list->visualRect(entry).center());
    if (QDialog* dialog = openDialog()) {
      faults << what + QStringLiteral(": it opened a dialog");
      dialog->reject();
      settle();
    }
    faults << changedSince(what, before, records);
  }
  return faults;
}

// Clicks every chosen choice (a checked button) `page` offers: one that a
// click leaves chosen is a choice among others picked again, and must write
// nothing; one that a click unchecks is a switch, clicked back.
QStringList chosenButtonsPickedAgain(QWidget* page, const std::function<Records()>& records) {
  QStringList faults;
  std::vector<QPointer<QAbstractButton>> chosen;
  for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
    if (button->isCheckable() && button->isChecked() && offered(button)) chosen.emplace_back(button);
  for (const QPointer<QAbstractButton>& button : chosen) {
    // An earlier click may have unchecked this button, and clicking it now would make a new choice
    // instead of confirming one.
    if (!button || !offered(button) || !button->isChecked()) continue;
    bringIntoView(button);
    if (!shown(button)) continue;
    const QString what = nameOf(button, page) + QStringLiteral(" (chosen, clicked again)");
    const Held before = hold(records);
    click(button, button->rect().center());
    if (QDialog* dialog = openDialog()) {
      faults << what + QStringLiteral(": it opened a dialog");
      dialog->reject();
      settle();
    }
    // The click took the button away, so whether it was a choice or a switch can no longer be
    // told, and nothing is compared.
    if (!button) continue;
    if (!button->isChecked()) {
      // The second click turns the switch on again, so the page goes on with the state it had.
      click(button, button->rect().center());
      if (QDialog* dialog = openDialog()) {
        dialog->reject();
        settle();
      }
      // Called for its waiting, with the result dropped: the writes of both clicks must have
      // arrived before the next button's snapshot, or they would count against that button.
      records();
      continue;
    }
    faults << changedSince(what, before, records);
  }
  return faults;
}

// What opens a dialog to choose in: a chooser field, a colour field's
// swatch, a colour table's swatch.
std::vector<QPointer<QWidget>> dialogOpeners(QWidget* page) {
  // A chooser is entered by its line edit, as that is the part to click. Swatches are known by
  // their class or, for plain buttons, by their object name.
  std::vector<QPointer<QWidget>> openers;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (auto* chooser = dynamic_cast<ChooserField*>(w))
      openers.emplace_back(chooser->lineEdit());
    else if (dynamic_cast<ColorSwatch*>(w) ||
             (qobject_cast<QAbstractButton*>(w) && w->objectName() == QStringLiteral("colorSwatch")))
      openers.emplace_back(w);
  }
  return openers;
}

QStringList dialogsConfirmedUnchanged(QWidget* page, const std::function<Records()>& records) {
  QStringList faults;
  for (const QPointer<QWidget>& opener : dialogOpeners(page)) {
    if (!opener || !offered(opener)) continue;
    bringIntoView(opener);
    if (!shown(opener)) continue;
    const QString what = nameOf(opener, page) + QStringLiteral(" (its dialog confirmed as it opened)");
    // Taken before the dialog opens, so a write caused by the opening alone is a fault as well.
    const Held before = hold(records);
    click(opener, opener->rect().center());
    QDialog* dialog = openDialog();
    if (!dialog) {
      faults << what + QStringLiteral(": a click opened no dialog");
      continue;
    }
    faults << confirmUnchanged(dialog, what);
    faults << changedSince(what, before, records);
  }
  return faults;
}

// The advanced-key page's menu buttons and how many keys each kind takes.
struct KindToMake {
  // The object name by which the button is found in the left panel, and also the name its faults
  // carry.
  const char* button;
  // How many free keys must be tapped before the editor opens. A kind is passed over when fewer
  // are left.
  std::size_t keys;
};
constexpr KindToMake kKinds[] = {{"kind_dks", 1}, {"kind_modTap", 1}, {"kind_toggleKey", 1}, {"kind_socd", 2}};

// Keys of the page's layer that can carry an advanced key and carry none.
std::vector<KeyHolder> freeKeys(const AdvancedKeyPage* page) {
  // Worked out from the bindings at each call, so keys bound since the last call drop out.
  std::vector<KeyHolder> free;
  for (const KeyHolder& key : page->keyLayouts()) {
    if (!key->value()->selectable) continue;
    if (!advanced_key::bindingOf(page->bindings(), int(key->value()->value), page->pageLayer()))
      free.push_back(key);
  }
  return free;
}

void tapKey(AdvancedKeyPage* page, const KeyHolder& key) {
  Keyboard* keyboard = page->keyboard();
  click(keyboard, bringKeyIntoView(keyboard, key));
  // Two taps on one key within the double-tap time would count as one.
  QTest::qWait(320);
}

// Looks in the panel as it is now, since its content changes between the menu and an editor. A
// nullptr also serves as the sign that no editor is open.
QAbstractButton* editorButton(AdvancedKeyPage* page, const char* name) {
  QWidget* editor = page->leftPanel();
  return editor ? editor->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
}

// False has two causes: the button is not there, or the page was still writing when the wait ran
// out.
bool pressed(AdvancedKeyPage* page, const char* name) {
  QAbstractButton* button = editorButton(page, name);
  if (!button) return false;
  bringIntoView(button);
  click(button, button->rect().center());
  return processUntil([page] { return !page->writing(); });
}

QStringList editorsClosedUnchanged(AdvancedKeyPage* page, const std::function<Records()>& records) {
  QStringList faults;
  for (const KindToMake& kind : kKinds) {
    const QString what = QString::fromLatin1(kind.button);
    auto* menuButton = page->leftPanel() ? page->leftPanel()->findChild<QAbstractButton*>(what) : nullptr;
    const std::vector<KeyHolder> keys = freeKeys(page);
    if (!menuButton || keys.size() < kind.keys) continue;
    bringIntoView(menuButton);
    click(menuButton, menuButton->rect().center());
    for (std::size_t k = 0; k < kind.keys; ++k) tapKey(page, keys[k]);
    // Making the key writes to the device by itself. Only once that is over may the snapshot be
    // taken, or the making would look like a change caused by Done.
    if (!processUntil([&] { return editorButton(page, "editorDone") && !page->writing(); })) {
      faults << what + QStringLiteral(": its editor did not open on its new keys");
      continue;
    }
    Held before = hold(records);
    if (!pressed(page, "editorDone")) faults << what + QStringLiteral(": Done did not finish");
    faults << changedSince(what + QStringLiteral(" (Done as made)"), before, records);

    // Done has closed the editor; a tap on the first key brings it back, also for a kind that
    // holds two keys.
    tapKey(page, keys.front());
    if (!editorButton(page, "editorDone")) {
      faults << what + QStringLiteral(": its key did not open its editor again");
      continue;
    }
    before = hold(records);
    // A press without movement on a depth label is no drag and must leave its depth alone. The
    // Done that follows would write any shift it caused.
    for (DepthLabel* depth : childrenOfType<DepthLabel>(page->leftPanel())) {
      bringIntoView(depth);
      click(depth, depth->rect().center());
    }
    if (!pressed(page, "editorDone")) faults << what + QStringLiteral(": Done did not finish");
    faults << changedSince(what + QStringLiteral(" (opened again, Done)"), before, records);

    // The key is opened a third time to delete it, which frees its keys for the next kind.
    tapKey(page, keys.front());
    if (!pressed(page, "editorDelete")) faults << what + QStringLiteral(": it could not be deleted afterwards");
  }
  return faults;
}

}  // namespace

// Only a page that is an AdvancedKeyPage and has its keyboard gets the last check; the other three
// run on any page.
QStringList confirmingAsItStandsWritesNothing(QWidget* page, const std::function<Records()>& records) {
  QStringList faults = pickShownEntriesAgain(page, records);
  faults << chosenButtonsPickedAgain(page, records);
  faults << dialogsConfirmedUnchanged(page, records);
  if (auto* advanced = dynamic_cast<AdvancedKeyPage*>(page); advanced && advanced->keyboard())
    faults << editorsClosedUnchanged(advanced, records);
  return faults;
}

}  // namespace hand_checks
