/*
 * Fills a single-choice drop-down from the lock-indicator table and leaves selection and change
 * reports to the base class.
 */
#include "widgets/key_options/indicator_led.hpp"

#include "logic/keys/indicator_leds.hpp"

IndicatorLedOptions::IndicatorLedOptions(const QString& label, int value, std::function<void(int)> onChanged,
                                         QWidget* parent)
    : DropDownSingleSelection(label, value, std::move(onChanged),
                              {IndicatorLeds::keys().begin(), IndicatorLeds::keys().end()}, parent) {}
