#pragma once
// The editor of a lock-indicator argument: a drop-down of the keyboard's
// lock indicators (NumLock ... KanaLock).
#include <QString>
#include <functional>

#include "widgets/common/dropdowns.hpp"

class IndicatorLedOptions : public DropDownSingleSelection {
 public:
  // `value`: the indicator's bit; `onChanged` hears the chosen one's bit.
  IndicatorLedOptions(const QString& label, int value, std::function<void(int)> onChanged,
                      QWidget* parent = nullptr);
};
