#pragma once
// The gamepad inputs of one controller type, drawn as keys in a framed box
// that wraps them in rows. Each is dragged onto a drawn key to bind it; the
// drag carries the input's row of the gamepad-input table. With the Xbox
// table an input with an icon shows its icon, and its name as tool tip.
#include <QWidget>

class GamepadPalette : public QWidget {
 public:
  // `classic`: the classic table, else the Xbox one.
  explicit GamepadPalette(bool classic, QWidget* parent = nullptr);

  bool classic() const { return classic_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool classic_;
};
