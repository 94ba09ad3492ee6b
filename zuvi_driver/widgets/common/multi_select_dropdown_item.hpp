#pragma once
// One entry of the multiple-choice drop-down: a value and its label; its
// text form is the label.
#include <QString>

struct MultiSelectDropdownItem {
  int value = 0;
  QString label;

  const QString& toString() const { return label; }
  bool operator==(const MultiSelectDropdownItem&) const = default;
};
