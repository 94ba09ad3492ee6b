/*
 * Fills a single-choice drop-down from the joystick axis table; the base class handles selection
 * and calls back on changes.
 */
#include "widgets/key_options/joystick_axis.hpp"

#include "logic/keys/joystick_axis.hpp"

JoystickAxisOptions::JoystickAxisOptions(const QString& label, int value, std::function<void(int)> onChanged,
                                         QWidget* parent)
    : DropDownSingleSelection(label, value, std::move(onChanged),
                              {JoystickAxis::keys().begin(), JoystickAxis::keys().end()}, parent) {}
