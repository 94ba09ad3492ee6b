#include "pages/configuration_frame/profile_pick.hpp"

#include "l10n/l10n_wrap.hpp"
#include "widgets/common/waited_for_text.hpp"
#include "widgets/page/device_page.hpp"
#include "widgets/page/page_state_view.hpp"

ProfilePick::ProfilePick(DeviceConfiguration& config, Frame frame, QObject* parent)
    : QObject(parent), config_(config), frame_(std::move(frame)) {
  DeviceWork& work = config_.work();
  refusalsTold_ = work.profileSwitch.value()->refusals;
  switchListener_ = work.profileSwitch.listen([this](const std::optional<ProfileSwitchState>& state) {
    if (state) follow(*state);
  });
  lineListener_ = work.lineChanged.listen([this](const auto&) { refreshCover(); }, /*invokeNow=*/false);
}

ProfilePick::~ProfilePick() {
  switchListener_->cancel();
  lineListener_->cancel();
  delete cover_;
}

void ProfilePick::pick(int profile) {
  // The work knows the profile the device is on and the one on its way, and
  // tells what becomes of the pick (follow).
  config_.switchProfile(profile);
}

void ProfilePick::follow(const ProfileSwitchState& state) {
  frame_.showPicked(state.wanted);
  if (state.wanted)
    coverPage();
  else
    // A page of the new profile's records shows its own loading state from
    // here until it has read them: it takes no edit meanwhile.
    delete cover_;
  refreshCover();
  if (std::exchange(refusalsTold_, state.refusals) != state.refusals) frame_.failed();
}

void ProfilePick::pageShown() {
  if (!cover_) return;
  delete cover_;
  coverPage();
  refreshCover();
}

void ProfilePick::coverPage() {
  if (cover_) return;
  QWidget* page = frame_.page();
  if (!page) return;
  cover_ = new BusyCover(page);
  // A page that shows its own loading state under the cover shows the one
  // busy sign.
  if (auto* shown = dynamic_cast<DevicePage*>(page))
    connect(shown->stateView(), &QStackedWidget::currentChanged, cover_, [this] { refreshCover(); });
}

void ProfilePick::refreshCover() {
  if (!cover_) return;
  DeviceWork& work = config_.work();
  const auto* page = dynamic_cast<const DevicePage*>(frame_.page());
  cover_->setSignShown(!page || page->state() != DevicePage::State::loading);
  if (!work.profileSwitch.value()->waitingForEarlierWork) {
    cover_->setWaitedFor({});
    return;
  }
  // Nothing beneath the cover can be reached: the Cancel of the work the
  // switch waits for is the cover's.
  const auto cancellable = work.cancellableJobs();
  std::function<void()> cancel;
  if (!cancellable.empty())
    cancel = [this, jobs = std::vector<std::weak_ptr<DeviceJob>>(cancellable.begin(), cancellable.end())] {
      for (const auto& job : jobs)
        if (const auto running = job.lock()) running->cancel();
      // What it waits for now: what the cancel writes back.
      refreshCover();
    };
  cover_->setWaitedFor(waitedForText(work, AppL10n::of()), std::move(cancel));
}
