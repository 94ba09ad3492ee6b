#pragma once
// One drawn key on its own, as the key palettes show their rows: painted as
// the drawn keyboard paints its keys, with hover, tool tip, tap and double
// tap. A key that is not selectable only shows itself.
#include <QWidget>
#include <functional>
#include <memory>

#include "widgets/keyboard/key_holders.hpp"
#include "widgets/keyboard/key_painter.hpp"
#include "widgets/keyboard/keyboard_key_style.hpp"

// How one drawn key looks and answers taps.
struct DrawnKeyOptions {
  std::function<void(const KeyHolder&)> onTap;  // a single tap
  std::function<void(const KeyHolder&)> onDoubleTap;  // the second tap of a double tap, instead of onTap
  std::shared_ptr<const KeyboardKeyStyle> style;  // used when the key has none; else the theme's
  double scale = 1;  // pixels per layout unit
  bool selected = false;
  bool shadow = false;
  bool deviceFeedback = false;  // show the pressed state
};

class KeyboardKey : public QWidget {
 public:

  using Options = DrawnKeyOptions;

  KeyboardKey(KeyHolder keyData, Options options = {}, QWidget* parent = nullptr);
  ~KeyboardKey() override;

  const KeyHolder& keyData() const { return keyData_; }
  // Whether its label, as last painted, shows only in part.
  bool labelCut() const { return labels_.cut(this); }
  void setSelected(bool selected);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  bool selectable() const;
  void fitToKey();
  void setHovered(bool hovered);

  KeyHolder keyData_;
  Options options_;
  StateData<KeyLayout>::Listener listener_;
  bool pressedInside_ = false;
  KeyLabelCache labels_;
};
