// KeyLayout's icons of Xbox controller inputs, by input label. The icons are
// named by their asset paths; the drawn keyboard and the gamepad page load
// them.
#include <string_view>

#include "logic/keys/key_layout.hpp"

namespace {

struct InputIcon {
  std::u16string_view label;
  std::u16string_view asset;
};

// The labels must match those of kXboxInputs in gamepad_input_tables.cpp character for character,
// arrows and spaces included; a label changed in one table alone loses its icon. Slot 27 of that
// table has no entry here.
constexpr InputIcon kXboxIcons[] = {
    {u"A", u"assets/icons/a-filled.png"},
    {u"B", u"assets/icons/b-filled.png"},
    {u"X", u"assets/icons/x-filled.png"},
    {u"Y", u"assets/icons/y-filled.png"},
    {u"D ↑", u"assets/icons/dpad-up.png"},
    {u"D ↓", u"assets/icons/dpad-down.png"},
    {u"D ←", u"assets/icons/dpad-left.png"},
    {u"D →", u"assets/icons/dpad-right.png"},
    {u"LB", u"assets/icons/left-bumper.png"},
    {u"RB", u"assets/icons/right-bumper.png"},
    {u"LT", u"assets/icons/left-trigger.png"},
    {u"RT", u"assets/icons/right-trigger.png"},
    {u"L3", u"assets/icons/left-joystick-press.png"},
    {u"R3", u"assets/icons/right-joystick-press.png"},
    {u"L ↑", u"assets/icons/left-joystick-up.png"},
    {u"L ↓", u"assets/icons/left-joystick-down.png"},
    {u"L ←", u"assets/icons/left-joystick-left.png"},
    {u"L →", u"assets/icons/left-joystick-right.png"},
    {u"R ↑", u"assets/icons/right-joystick-up.png"},
    {u"R ↓", u"assets/icons/right-joystick-down.png"},
    {u"R ←", u"assets/icons/right-joystick-left.png"},
    {u"R →", u"assets/icons/right-joystick-right.png"},
    {u"Menu", u"assets/icons/menu.png"},
    {u"View", u"assets/icons/view.png"},
};

}  // namespace

// Scans the table in order and compares the whole label, case included. Only the text decides: "A"
// and "D ↑" from the classic table find the Xbox icons too, so the caller has to know the
// controller type. Placeholders such as "GP 6" match no row and give nothing.
std::optional<QString> KeyLayout::xboxIconAssetForLabel(QStringView label) {
  for (const InputIcon& icon : kXboxIcons)
    if (label == QStringView(icon.label)) return QStringView(icon.asset).toString();
  return std::nullopt;
}
