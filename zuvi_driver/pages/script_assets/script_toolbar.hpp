#pragma once
// The scripts page's toolbar, right of the slot list: the hex view's
// switch (developer mode only), the save button (while Auto Save is off)
// and the Auto Save and Generate Jump Label boxes, which keep their state
// for the program's run.
#include <QWidget>
#include <functional>

class IconButton;
class QCheckBox;

class ScriptToolbar : public QWidget {
 public:
  ScriptToolbar(bool devMode, std::function<void()> save, QWidget* parent = nullptr);

  // Null without developer mode.
  IconButton* hexButton() const { return hexButton_; }
  IconButton* saveButton() const { return saveButton_; }
  QCheckBox* autoSaveBox() const { return autoSave_; }
  QCheckBox* jumpLabelBox() const { return jumpLabels_; }

 private:
  void refreshTexts();

  IconButton* hexButton_ = nullptr;
  IconButton* saveButton_;
  QCheckBox* autoSave_;
  QCheckBox* jumpLabels_;
};
