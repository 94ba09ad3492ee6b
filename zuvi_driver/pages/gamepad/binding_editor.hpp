#pragma once
// The gamepad page's binding editor: the input palette beside the drawn
// keyboard where the keyboard keeps its natural size beside it, else below
// the keyboard. The keyboard grows up to 420 pixels high, or its natural
// height where that is more.
#include <QWidget>

class GamepadPalette;
class Keyboard;
class QBoxLayout;

class BindingEditor : public QWidget {
 public:
  static constexpr int kPaletteWidth = 260;
  static constexpr int kKeyboardHeight = 420;

  // Takes both widgets.
  BindingEditor(GamepadPalette* palette, Keyboard* keyboard, QWidget* parent = nullptr);

  GamepadPalette* palette() const { return palette_; }
  Keyboard* keyboard() const { return keyboard_; }
  bool sideBySide() const { return sideBySide_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange(bool sideBySide);

  GamepadPalette* palette_;
  Keyboard* keyboard_;
  QBoxLayout* layout_;
  bool sideBySide_ = true;
};
