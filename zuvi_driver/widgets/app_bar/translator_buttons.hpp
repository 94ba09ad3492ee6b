#pragma once
// The translator's two buttons in the lower right corner of a screen: the
// text display mode ("Original", "Key", "Custom"), which steps to the next
// mode, and "Load", which loads a custom translation file. Shown only in
// translator mode; they follow the screen's size and every text change.
#include <QWidget>

class QPushButton;

class TranslatorButtons : public QWidget {
 public:
  // Floats over `screen`, whose child it becomes.
  explicit TranslatorButtons(QWidget* screen);

  QPushButton* modeButton() const { return mode_; }
  QPushButton* loadButton() const { return load_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();
  void place();

  QPushButton* mode_;
  QPushButton* load_;
};
