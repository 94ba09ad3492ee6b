#pragma once
// The editor of a media-key argument (key mode 3): a drop-down of the
// device's media keys.
#include <QString>
#include <functional>

#include "widgets/common/dropdowns.hpp"

class MediaOptions : public DropDownSingleSelection {
 public:
  // `onChanged` hears the chosen media key's number.
  MediaOptions(const QString& label, int value, std::function<void(int)> onChanged, QWidget* parent = nullptr);
};
