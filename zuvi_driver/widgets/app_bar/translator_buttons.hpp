#pragma once
// The translator's two buttons in the lower right corner of a screen: the
// text display mode ("Original", "Key", "Custom"), which steps to the next
// mode, and "Load", which loads a custom translation file. Shown only in
// translator mode; they follow the screen's size and every text change.
#include <QWidget>

class QPushButton;

class TranslatorButtons : public QWidget {
 public:
  // Floats over `screen`, whose child it becomes; above `below` when given
  // (a part of the screen's lower right corner they must not cover).
  explicit TranslatorButtons(QWidget* screen, QWidget* below = nullptr);

  QPushButton* modeButton() const { return mode_; }
  QPushButton* loadButton() const { return load_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();
  void place();

  QWidget* below_;
  QPushButton* mode_;
  QPushButton* load_;
};
