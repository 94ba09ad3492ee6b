#pragma once
// The colours and borders of a drawn key, and which of them a key shows in
// its present state. A style is immutable once made; keys share it.
#include <QColor>
#include <optional>

#include "themes/color_scheme.hpp"

struct KeyLayout;

// A border: its colour and width in pixels (0: none).
struct KeySide {
  QColor color = Qt::transparent;
  double width = 0;
  bool operator==(const KeySide&) const = default;
};

class KeyboardKeyStyle {
 public:
  QColor keyColor;       // at rest
  QColor hoverColor;     // under the pointer
  QColor selectedColor;  // selected
  QColor pressedColor;   // held down on the device
  QColor disabledColor;  // not selectable
  KeySide keySide;       // at rest and when pressed
  KeySide hoverSide;
  KeySide selectedSide;
  KeySide disabledSide;

  bool operator==(const KeyboardKeyStyle&) const = default;

  // The default look of keys in a theme.
  static KeyboardKeyStyle fromTheme(const ColorScheme& colors);

  // A copy with the given colours replaced.
  KeyboardKeyStyle copyWith(std::optional<QColor> keyColor = std::nullopt,
                            std::optional<QColor> hoverColor = std::nullopt,
                            std::optional<QColor> disabledColor = std::nullopt) const;
};

// What a key shows: its fill, its border and the weight of its label.
struct KeyLook {
  QColor fill;
  KeySide side;
  int labelWeight = 500;
  bool operator==(const KeyLook&) const = default;
};

// The look of `key` in `style`, first matching state wins: not selectable,
// pressed on the device (with `deviceFeedback`), selected, hovered, at rest.
KeyLook keyLook(const KeyLayout& key, const KeyboardKeyStyle& style, bool selected, bool deviceFeedback);
