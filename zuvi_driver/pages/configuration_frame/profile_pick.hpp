#pragma once
// A profile the user picks in the frame, as one step the user sees: from
// the click the profile picked shows as on its way and the page is covered
// with a busy sign and takes no edit, until the device has switched (a page
// of per-profile records then shows its own loading state until it has read
// the new profile's). The switch waits for what was asked
// of the device before the click (DeviceConfiguration::switchProfile); a
// second pick while one is on its way ends on the last one picked; a switch
// the device refuses changes nothing and is told.
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "device_context/device_configuration.hpp"
#include "services/ui_thread/ui_thread.hpp"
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

  void pick(int profile);
  // The frame shows another page: it is covered as long as the pick lasts.
  void pageShown();

 private:
  UiFlow run(zuvi::runtime::Task<DeviceConfiguration::ProfileSwitch> switched);
  void coverPage();

  DeviceConfiguration& config_;
  Frame frame_;
  std::optional<int> picked_;
  bool running_ = false;
  QPointer<BusyCover> cover_;
};
