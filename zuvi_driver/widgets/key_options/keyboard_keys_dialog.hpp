#pragma once
// The dialog of the standard-key editor: a drawn PC keyboard of the chosen
// OS layout on which the user picks modifiers and keys, the keys that the
// drawing lacks as a row of buttons under it, and the choice between the
// Windows and the Linux/Mac layout, which holds for the rest of the run.
//
// It fills the room its parent's window gives a dialog, also as the window
// changes size (the drawn keyboard keeps its share of the window's height),
// and works on its own copy of the picked keys: OK hands them over, Cancel
// or closing drops them.
// Open it with open(); the UI thread never waits for it.
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "logic/keys/key_layout.hpp"
#include "widgets/keyboard/key_holders.hpp"
#include "widgets/keyboard/keyboard_selection.hpp"

class QAbstractButton;
class QVBoxLayout;
class Keyboard;

class KeyboardKeysDialog : public QDialog {
 public:
  // Called on OK with the picked rows in the order they were picked.
  using Picked = std::function<void(const QList<KeyLayout>& rows)>;
  // Called after the user switched the OS layout.
  using OsChosen = std::function<void()>;

  // `selected`: the rows picked at the start, found in the present layout by
  // row kind and value. `limits`: how many rows of each kind may be picked.
  KeyboardKeysDialog(const QString& title, const QList<KeyLayout>& selected, SelectionLimits limits,
                     Picked picked, OsChosen osChosen, QWidget* parent);

  // The rows picked so far, in pick order.
  QList<KeyLayout> selection() const;
  Keyboard* keyboard() const { return keyboard_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void chooseOs(int osIndex);
  // The drawn keyboard and the buttons of the undrawn keys of the present
  // layout, over the same selection.
  void showLayout();
  // Colours each undrawn key's button by whether it is picked.
  void markAddedKeys();
  // The present layout's holder of the row with `row`'s kind and value, or a
  // holder of its own for a row the layout lacks, so that it stays picked.
  KeyHolder holderFor(const KeyLayout& row) const;

  SelectionLimits limits_;
  KeyHolders keys_;  // the rows of the present layout
  std::shared_ptr<KeyHolders> selection_ = std::make_shared<KeyHolders>();
  QVBoxLayout* content_ = nullptr;
  Keyboard* keyboard_ = nullptr;
  QWidget* addedKeys_ = nullptr;
  std::vector<std::pair<KeyHolder, QAbstractButton*>> addedButtons_;
  int keyboardHeight_ = 0;  // the most the drawn keyboard may take
};
