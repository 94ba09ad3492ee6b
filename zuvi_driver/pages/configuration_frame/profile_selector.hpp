#pragma once
// The profile choice of the configuration frame, shown only for a device
// with more than one profile: in the wide layout a centred row of profile
// tabs in the app bar, which narrows its tabs towards their labels before it
// scrolls (its scroll bar beneath the tabs); in the narrow layout a
// "Profile" drop-down. Both follow the context's profile value and ask for
// a switch with `onPick`; the value (and so the selection) changes only
// when the device has accepted the new profile. Until then the profile
// picked shows as on its way (showPicked): outlined among the tabs, chosen
// in the drop-down.
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "services/state/state_data.hpp"

class DeviceConfiguration;
class DropDownSingleSelection;
class ProfileButton;

class ProfileButtons : public QScrollArea {
 public:
  ProfileButtons(DeviceConfiguration& config, std::function<void(int)> onPick, QWidget* parent = nullptr);
  ~ProfileButtons() override;

  const std::vector<ProfileButton*>& buttons() const { return buttons_; }
  // The profile the user picked, on its way to the device; none once the
  // pick is over.
  void showPicked(std::optional<int> picked);

 private:
  void rebuild();
  void follow();

  DeviceConfiguration& config_;
  std::function<void(int)> onPick_;
  std::vector<ProfileButton*> buttons_;
  std::optional<int> picked_;
  StateData<int>::Listener profileListener_;
};

class ProfileDropdown : public QWidget {
 public:
  static constexpr int kWidth = 200;

  ProfileDropdown(DeviceConfiguration& config, std::function<void(int)> onPick, QWidget* parent = nullptr);
  ~ProfileDropdown() override;

  DropDownSingleSelection* dropdown() const { return dropdown_; }
  // The profile the user picked, on its way to the device; none once the
  // pick is over, and the drop-down shows the profile value again.
  void showPicked(std::optional<int> picked);

 private:
  void follow();
  void refreshTexts();
  int shown() const;

  DeviceConfiguration& config_;
  DropDownSingleSelection* dropdown_;
  std::optional<int> picked_;
  StateData<int>::Listener profileListener_;
};
