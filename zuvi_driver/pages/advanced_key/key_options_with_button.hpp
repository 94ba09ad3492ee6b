#pragma once
// The right-hand part of the DKS, mod-tap and toggle-key editors: the key
// palette of the open device as wide as the room it gets, under the editor's
// Done and Delete buttons at its top right. Dragging a palette row
// sets the editor's dragging flag; a tapped row is handed on.
#include <QWidget>
#include <functional>

#include "logic/keys/key_layout.hpp"
#include "services/state/state_data.hpp"

class DeviceConfiguration;
class KeyDraggableList;
class QPushButton;

struct KeyOptionsWithButtonOptions {
  std::function<void()> onDone;
  std::function<void()> onDelete;
  std::function<void(const KeyLayout& row)> onKeyPicked;
};

class KeyOptionsWithButton : public QWidget {
 public:
  using Options = KeyOptionsWithButtonOptions;

  KeyOptionsWithButton(DeviceConfiguration& config, StateData<bool>& dragging, Options options,
                       QWidget* parent = nullptr);

  KeyDraggableList* palette() const { return palette_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  KeyDraggableList* palette_;
  QPushButton* done_;
  QPushButton* delete_;
};

// The Done and Delete buttons of the editors, placed by their owner.
QPushButton* makeDoneButton(QWidget* parent, std::function<void()> onDone);
QPushButton* makeDeleteButton(QWidget* parent, std::function<void()> onDelete);
// Places them 10 from the top of `within`, Done 23 and Delete 125 from its
// right edge.
void placeDoneAndDelete(QWidget* done, QWidget* remove, int width);
