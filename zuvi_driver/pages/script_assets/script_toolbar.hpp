#pragma once
// The scripts page's toolbar, right of the slot list: the switches of the
// hex view (developer mode only) and of the recorder panel, the import of a
// script file, the save button (while Auto Save is off) and the Auto Save
// and Generate Jump Label boxes, which keep their state for the program's
// run.
#include <QWidget>
#include <functional>

class IconButton;
class QCheckBox;

class ScriptToolbar : public QWidget {
 public:
  ScriptToolbar(bool devMode, std::function<void()> importScript, std::function<void()> save,
                QWidget* parent = nullptr);

  // Null without developer mode.
  IconButton* hexButton() const { return hexButton_; }
  IconButton* recorderButton() const { return recorderButton_; }
  IconButton* importButton() const { return importButton_; }
  IconButton* saveButton() const { return saveButton_; }
  QCheckBox* autoSaveBox() const { return autoSave_; }
  QCheckBox* jumpLabelBox() const { return jumpLabels_; }

  QSize sizeHint() const override;

 private:
  void refreshTexts();

  IconButton* hexButton_ = nullptr;
  IconButton* recorderButton_;
  IconButton* importButton_;
  IconButton* saveButton_;
  QCheckBox* autoSave_;
  QCheckBox* jumpLabels_;
};
