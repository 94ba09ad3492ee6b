#pragma once
// The profile choice of the configuration frame, shown only for a device
// with more than one profile: in the wide layout a centred row of profile
// tabs in the app bar, which narrows its tabs towards their labels before it
// scrolls (its scroll bar beneath the tabs); in the narrow layout a
// "Profile" drop-down. Both follow the context's profile value and ask for
// a switch with `onPick`; the value (and so the selection) changes only
// when the device has accepted the new profile.
#include <QScrollArea>
#include <QWidget>
#include <functional>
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

 private:
  void rebuild();
  void follow();

  DeviceConfiguration& config_;
  std::function<void(int)> onPick_;
  std::vector<ProfileButton*> buttons_;
  StateData<int>::Listener profileListener_;
};

class ProfileDropdown : public QWidget {
 public:
  static constexpr int kWidth = 200;

  ProfileDropdown(DeviceConfiguration& config, std::function<void(int)> onPick, QWidget* parent = nullptr);
  ~ProfileDropdown() override;

  DropDownSingleSelection* dropdown() const { return dropdown_; }
  // Shows the profile value again (after a refused switch).
  void follow();

 private:
  void refreshTexts();

  DeviceConfiguration& config_;
  DropDownSingleSelection* dropdown_;
  StateData<int>::Listener profileListener_;
};
