#pragma once
// The style sheet that gives the toolkit's own controls (buttons, fields,
// drop-downs, menus, lists) the look of the colour scheme. Buttons come in
// variants chosen by the dynamic property "variant": none (a raised button),
// "filled", "text" and "danger".
#include <QString>

#include "themes/color_scheme.hpp"

QString buildStyleSheet(const ColorScheme& colors);

// The property value that picks a button variant of the style sheet.
inline constexpr const char* kButtonVariant = "variant";
