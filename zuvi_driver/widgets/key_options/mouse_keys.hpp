#pragma once
// The editor of a mouse-button argument (the button byte of key mode 2): a
// multiple choice over the mouse buttons.
#include <QString>
#include <functional>
#include <vector>

#include "widgets/common/dropdowns.hpp"

class MouseKeyOptions : public DropdownMultiSelection {
 public:
  // `value`: the button byte; the buttons whose bit is set start ticked.
  // `onChanged` hears every change with one element, the OR of the ticked
  // buttons' bits.
  MouseKeyOptions(const QString& label, int value, std::function<void(const std::vector<int>&)> onChanged,
                  QWidget* parent = nullptr);
};
