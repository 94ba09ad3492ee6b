#pragma once
// The settings screen: theme colour, translator mode, the USB speed prompt
// and developer mode, in developer mode also the device filter and the
// firmware channel, "Clear All" and the translation credits. Every change
// takes effect and is stored at once. Apart from its title, its labels are
// fixed English texts.
#include <QWidget>

class AppBar;
class ColorPicker;
class DropDownSingleSelection;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SwitchRow;
class VidPidEditor;

class AppSettingsPage : public QWidget {
 public:
  explicit AppSettingsPage(QWidget* parent = nullptr);

  // Shows the present settings again (in place: the fields keep focus and
  // what is typed in them).
  void refresh();

  SwitchRow* translationMode() const { return translationMode_; }
  SwitchRow* speedNotification() const { return speedNotification_; }
  SwitchRow* devMode() const { return devMode_; }
  VidPidEditor* filterEditor() const { return filterEditor_; }
  DropDownSingleSelection* firmwareChannel() const { return firmwareChannel_; }
  ColorPicker* colorPicker() const { return colorPicker_; }

 private:
  void buildColorPicker();
  void askForDevMode();
  void setDevMode(bool on);
  void clearAll();

  AppBar* bar_;
  QScrollArea* scroll_;
  QVBoxLayout* column_;
  ColorPicker* colorPicker_ = nullptr;
  SwitchRow* translationMode_;
  SwitchRow* speedNotification_;
  SwitchRow* devMode_;
  VidPidEditor* filterEditor_;
  DropDownSingleSelection* firmwareChannel_;
};
