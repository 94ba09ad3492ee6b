/*
 * Each timer tick on the UI thread hands over new level samples and, unless one is still out,
 * starts a travel request. request() posts it to a worker; the reply is compared with the last one
 * under the run's mutex, and a new one is posted back to arrived(), which updates values_ and
 * reports the changed indexes. The Run object ties these steps together: start() and stop()
 * replace it, which disowns replies still on their way.
 */
#include "pages/analog_key/live_travel.hpp"

#include <QPointer>

#include "device_context/device_configuration.hpp"
#include "pages/analog_key/analog_key_model.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace {

namespace cmd = zuvi::api::zuvi_device::device::cmd;

constexpr std::chrono::microseconds kHighSpeedPeriod{1'000'000 / 60};
constexpr std::chrono::microseconds kPeriod{1'000'000 / 20};
constexpr std::uint8_t kNoKey = 255;

}  // namespace

LiveTravel::LiveTravel(DeviceConfiguration& config, std::shared_ptr<LiveTravelValues> values, Changed changed,
                       Samples samples, QObject* parent)
    : QObject(parent), config_(config), values_(std::move(values)), changed_(std::move(changed)),
      samples_(std::move(samples)) {
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &LiveTravel::tick);
}

void LiveTravel::setKeyCount(int keys) {
  keys_ = keys;
  // Keys that stay keep their last travel; added ones start at 0.
  values_->travelUm.resize(std::size_t(std::max(keys, 0)), 0);
}

std::chrono::microseconds LiveTravel::period() const {
  return config_.device().is_hispeed() ? kHighSpeedPeriod : kPeriod;
}

void LiveTravel::start() {
  if (timer_.isActive()) return;
  // Read once per run, because the request and the decoding in arrived() must agree on the unit.
  micrometres_ = config_.device().is_hispeed() && !config_.analogKeyInfoVer();
  run_ = std::make_shared<Run>();
  // The cast drops the fraction: 1,000,000 / 60 = 16,666 µs becomes 16 ms.
  timer_.start(std::chrono::duration_cast<std::chrono::milliseconds>(period()));
}

void LiveTravel::stop() {
  timer_.stop();
  run_ = std::make_shared<Run>();
}

void LiveTravel::tick() {
  if (!config_.deviceInfo() || !config_.hasApi(cmd::kHall)) return;
  const auto device = config_.device();
  if (device.levels_updated()) {
    const auto status = config_.getDeviceStatus();
    samples_(std::vector<std::uint16_t>(status.levels.begin(), status.levels.end()), status.levels_index);
  }
  // exchange() tests and claims the slot in one step; the reply handler frees it.
  if (!run_->inFlight.exchange(true)) request();
}

// A request is framed and written on its caller's thread: at 60 Hz that
// would be most of what the poll costs the UI thread, so a worker starts it.
// The reply is compared where it arrives.
void LiveTravel::request() {
  const auto device = config_.device();
  const std::uint8_t key = recordedKey_ < 0 ? kNoKey : std::uint8_t(recordedKey_);
  const bool micrometres = micrometres_;
  const std::shared_ptr<Run> run = run_;
  const QPointer<LiveTravel> self(this);
  zuvi::runtime::post([device, key, micrometres, run, self] {
    auto reply = micrometres ? device.get_hall_info_um(key) : device.get_hall_50um(key);
    reply.then([run, self](const std::optional<zuvi::api::zuvi_device::structures::ByteArray>& answer) {
      std::vector<std::uint8_t> bytes;
      if (answer) bytes = answer->data().value_or(std::vector<std::uint8_t>{});
      {
        const std::lock_guard lock(run->mutex);
        // No answer counts as a repeat, and so does an empty first reply, since lastReply starts
        // empty.
        const bool repeated = !answer || bytes == run->lastReply;
        if (!repeated) run->lastReply = bytes;
        // Freed even when no answer came, or no later tick of this run would ask again.
        run->inFlight = false;
        if (repeated) return;
      }
      // Both checks wait for the UI thread, where run_ is replaced and the object lives.
      postToUi([run, self, bytes] {
        if (self && self->run_ == run) self->arrived(bytes);
      });
    });
  });
}

void LiveTravel::arrived(const std::vector<std::uint8_t>& reply) {
  const std::vector<int> travel = analog_key::decodeTravel(reply, micrometres_, std::size_t(keys_));
  std::vector<int> changed;
  for (std::size_t i = 0; i < travel.size() && i < values_->travelUm.size(); ++i) {
    if (values_->travelUm[i] == travel[i]) continue;
    values_->travelUm[i] = travel[i];
    changed.push_back(int(i));
  }
  if (!changed.empty()) changed_(changed);
}
