/*
 * Turns a colour scheme into a key style and picks from a style the one look that fits a key's
 * state. Nothing here changes its input, so one style can serve many keys.
 */
#include "widgets/keyboard/keyboard_key_style.hpp"

#include "logic/keys/key_layout.hpp"

namespace {
constexpr QRgb kDisabledGrey = 0xFF616161;
constexpr double kHoverOpacity = 0.8;
constexpr int kRegularWeight = 500;
constexpr int kBoldWeight = 700;
}  // namespace

KeyboardKeyStyle KeyboardKeyStyle::fromTheme(const ColorScheme& colors) {
  // The borders stay at their defaults, transparent with width 0.
  KeyboardKeyStyle style;
  style.keyColor = colors.dark ? colors.onSecondary : colors.secondary;
  // Derived from the resting colour, so that one must be set first.
  style.hoverColor = withOpacity(style.keyColor, kHoverOpacity);
  // A scheme without a container or fixed role leaves it invalid.
  const QColor& selectedDark = colors.primaryContainer.isValid() ? colors.primaryContainer : colors.primary;
  style.selectedColor = colors.dark ? selectedDark : colors.primary;
  style.pressedColor = colors.primaryFixed.isValid() ? colors.primaryFixed : colors.primary;
  style.disabledColor = QColor::fromRgba(kDisabledGrey);
  return style;
}

// Colours not given are kept, not derived again: a new keyColor alone leaves the old hover colour.
KeyboardKeyStyle KeyboardKeyStyle::copyWith(std::optional<QColor> keyColor, std::optional<QColor> hoverColor,
                                            std::optional<QColor> disabledColor) const {
  KeyboardKeyStyle copy = *this;
  if (keyColor) copy.keyColor = *keyColor;
  if (hoverColor) copy.hoverColor = *hoverColor;
  if (disabledColor) copy.disabledColor = *disabledColor;
  return copy;
}

// The order of the tests is the precedence. With device feedback, a key both selected and pressed
// shows the pressed colour at weight 500, not the selected one at 700; without feedback the press
// is ignored.
KeyLook keyLook(const KeyLayout& key, const KeyboardKeyStyle& style, bool selected, bool deviceFeedback) {
  if (!key.selectable) return {style.disabledColor, style.disabledSide, kRegularWeight};
  if (deviceFeedback && key.pressed) return {style.pressedColor, style.keySide, kRegularWeight};
  if (selected) return {style.selectedColor, style.selectedSide, kBoldWeight};
  if (key.hovered) return {style.hoverColor, style.hoverSide, kRegularWeight};
  return {style.keyColor, style.keySide, kRegularWeight};
}
