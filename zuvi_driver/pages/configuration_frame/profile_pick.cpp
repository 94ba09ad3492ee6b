#include "pages/configuration_frame/profile_pick.hpp"

#include "device_context/device_configuration.hpp"

ProfilePick::ProfilePick(DeviceConfiguration& config, Frame frame, QObject* parent)
    : QObject(parent), config_(config), frame_(std::move(frame)) {}

void ProfilePick::pick(int profile) {
  if (picked_ ? picked_ == profile : profile == config_.profile.value()) return;
  auto switched = config_.switchProfile(profile);
  if (switched.is_ready()) return;  // nothing to switch
  picked_ = profile;
  frame_.showPicked(profile);
  coverPage();
  // A pick while one is on its way ends with it, on the last profile picked.
  if (!std::exchange(running_, true)) run(std::move(switched));
}

UiFlow ProfilePick::run(zuvi::runtime::Task<DeviceConfiguration::ProfileSwitch> switched) {
  const auto outcome = co_await onUi(std::move(switched), this);
  running_ = false;
  picked_.reset();
  frame_.showPicked(std::nullopt);
  if (outcome == DeviceConfiguration::ProfileSwitch::failed) frame_.failed();
  // A page of the new profile's records shows its own loading state from
  // here until it has read them: it takes no edit meanwhile.
  delete cover_;
}

void ProfilePick::pageShown() {
  if (!running_) return;
  delete cover_;
  coverPage();
}

void ProfilePick::coverPage() {
  if (cover_) return;
  if (QWidget* page = frame_.page()) cover_ = new BusyCover(page);
}
