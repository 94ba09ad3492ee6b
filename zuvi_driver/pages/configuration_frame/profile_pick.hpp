#pragma once
// A profile the user picks in the frame, as one step the user sees. The
// pick is the device's work (DeviceWork::switchProfile, its profileSwitch
// state): this follows it. From the click the profile picked shows as on
// its way and the page is covered with a busy sign and takes no edit, until
// the device has switched (a page of per-profile records then shows its own
// loading state until it has read the new profile's). While the switch
// waits for the work asked before the click, the cover says what it waits
// for and offers the Cancel of the work the user may stop (a calibration
// waiting for its key). A second pick while one is on its way ends on the
// last one picked; the profile shown picked while the switch waits takes the
// pick back, and the cover goes; a switch the device refuses changes nothing
// and is told.
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "device_context/device_configuration.hpp"
#include "services/state/state_data.hpp"
#include "widgets/common/busy_cover.hpp"

class QWidget;

class ProfilePick : public QObject {
 public:
  struct Frame {
    // The page the frame shows now (nullptr while none).
    std::function<QWidget*()> page;
    // Shows the profile picked on the profile choice (none once over).
    std::function<void(std::optional<int>)> showPicked;
    // Tells that the device did not switch.
    std::function<void()> failed;
  };

  ProfilePick(DeviceConfiguration& config, Frame frame, QObject* parent);
  ~ProfilePick() override;

  void pick(int profile);
  // The frame shows another page: it is covered as long as the pick lasts.
  void pageShown();

 private:
  void follow(const ProfileSwitchState& state);
  void coverPage();
  // What the cover says and offers, and whether it draws its own busy sign.
  void refreshCover();

  DeviceConfiguration& config_;
  Frame frame_;
  quint64 refusalsTold_ = 0;
  QPointer<BusyCover> cover_;
  StateData<ProfileSwitchState>::Listener switchListener_;
  StateData<quint64>::Listener lineListener_;
};
