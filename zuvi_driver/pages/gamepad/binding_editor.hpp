#pragma once
// The gamepad page's binding editor: the input palette beside the drawn
// keyboard, or above it where the room is narrower than 640 pixels. The
// keyboard is at most 420 pixels high.
#include <QWidget>

class GamepadPalette;
class Keyboard;
class QBoxLayout;

class BindingEditor : public QWidget {
 public:
  static constexpr int kSideBySideFrom = 640;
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
