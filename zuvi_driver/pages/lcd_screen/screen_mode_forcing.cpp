#include "pages/lcd_screen/screen_mode_forcing.hpp"

#include <QCoreApplication>
#include <QPointer>

#include "services/device_list/device_list.hpp"
#include "services/device_list/system_info_edits.hpp"
#include "services/ui_thread/answer_on_drop.hpp"

namespace {

using zuvi::runtime::Promise;
using zuvi::runtime::Task;
using ZuviDevice = zuvi::api::zuvi_device::ZuviDevice;
using zuvi::api::zuvi_device::structures::SystemInfo;
using lcd_screen::ScreenModeWrites;
using Clock = std::chrono::steady_clock;

constexpr auto kHoldInterval = std::chrono::seconds(2);
constexpr auto kBootupInterval = std::chrono::seconds(3);

// Sets the device's clock, from its system information as it holds it now
// (the profile in it may have changed since the page read it).
Task<bool> writeClock(ZuviDevice device, std::shared_ptr<const ProfileTrack> profiles, std::uint32_t seconds) {
  // (Lambdas are named before a co_await: see ui_thread.hpp.)
  const auto setClock = [seconds](SystemInfo& info) {
    if (info.sys_time_s() == seconds) return SystemInfoEdit::unchanged;
    if (!info.sys_time_s(seconds)) return SystemInfoEdit::refused;
    return SystemInfoEdit::write;
  };
  const auto held = co_await editSystemInfo(device, std::move(profiles), setClock);
  co_return held.has_value();
}

// Sets the device's LCD time-out, from its options as it holds them now.
Task<bool> writeTimeout(ZuviDevice device, std::uint8_t timeout) {
  const auto options = co_await device.get_optional_bytes();
  if (!options) co_return false;
  if (options->lcd_timeout() == timeout) co_return true;
  if (!options->lcd_timeout(timeout)) co_return false;
  const auto written = co_await device.set_optional_bytes(options->deep_clone());
  co_return written.has_value();
}

}  // namespace

ScreenModeForcing::ScreenModeForcing(ZuviDevice device, ScreenLayer layer, QObject* parent)
    : QObject(parent), device_(device), work_(DeviceList::work(device)), profiles_(work_->profiles()), layer_(layer) {
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (saving_ == 0) apply();
  });
}

ScreenModeForcing::~ScreenModeForcing() { releaseGuard(); }

void ScreenModeForcing::finish() {
  setParent(QCoreApplication::instance());
  timer_.stop();
  finishing_ = true;
  if (state_ && !work_->left()) {
    userValuesGiven_ = std::make_shared<DeviceJob>();
    work_->add(userValuesGiven_);
  }
  // Behind any write of the mode still on its way, so that the user's
  // values are the last the device gets.
  if (state_) send(state_->userValues(elapsed(), /*release=*/true));
  deleteOnceWritten();
}

void ScreenModeForcing::deleteOnceWritten() {
  if (!finishing_ || !clockWriter_.idle() || !timeoutWriter_.idle()) return;
  releaseGuard();
  if (userValuesGiven_) userValuesGiven_->end();
  deleteLater();
}

void ScreenModeForcing::releaseGuard() {
  if (guard_ && work_->saveGuard == guard_) work_->saveGuard.reset();
  guard_.reset();
}

void ScreenModeForcing::start(std::uint32_t clock, std::uint8_t timeout, Clock::time_point readAt) {
  state_.emplace(clock, timeout);
  readAt_ = readAt;
  QPointer<ScreenModeForcing> self(this);
  guard_ = std::make_shared<SaveGuard>(SaveGuard{
      [self] { return self ? self->giveBackForSave() : Task<void>::ready(); },
      [self] {
        if (self) self->holdAgain();
      }});
  work_->saveGuard = guard_;
  apply();
  timer_.start(kHoldInterval);
}

void ScreenModeForcing::choose(ScreenLayer layer) {
  if (layer == layer_) return;
  timer_.stop();
  layer_ = layer;
  if (!state_) return;
  if (saving_ == 0) apply();
  if (layer == ScreenLayer::bootup) timer_.start(kBootupInterval);
}

void ScreenModeForcing::apply() { send(state_->apply(layer_, elapsed())); }

void ScreenModeForcing::send(const ScreenModeWrites& writes, std::shared_ptr<void> done) {
  // `done` goes with the writes: whoever waits for it is answered once they
  // have been answered (or dropped). A save's writes still waiting are
  // dropped for these, which write the same user's values: the save waits
  // for these then, or it would store what the device holds before them.
  if (!done) done = saveWrites_.lock();
  const ZuviDevice device = device_;
  if (writes.clock)
    clockWriter_.write([device, profiles = profiles_, seconds = *writes.clock, done] {
      return writeClock(device, profiles, seconds);
    });
  if (writes.timeout)
    timeoutWriter_.write([device, timeout = *writes.timeout, done] { return writeTimeout(device, timeout); });
}

std::chrono::microseconds ScreenModeForcing::elapsed() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - readAt_);
}

Task<void> ScreenModeForcing::giveBackForSave() {
  // The page has left and gives the user's values back already: a save
  // pressed before, that goes out only now, waits for them.
  if (finishing_) return userValuesGiven_ ? userValuesGiven_->whenEnded() : Task<void>::ready();
  ++saving_;
  Promise<void> given;
  auto task = given.task();
  auto done = std::make_shared<AnswerOnDrop<void>>(given);
  saveWrites_ = done;
  // The writes wait behind any write of the mode still on its way.
  send(state_->userValues(elapsed(), /*release=*/false), done);
  return task;
}

void ScreenModeForcing::holdAgain() {
  // A save that answers after the page closed holds nothing again: the
  // user's values stay.
  if (saving_ > 0 && --saving_ == 0 && !finishing_) apply();
}
