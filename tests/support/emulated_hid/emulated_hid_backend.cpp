/*
 * Emulates USB HID devices in memory, so that the library's enumeration, opening, reading and
 * writing run without hardware. A plugged device is listed by the backend, and opening one of its
 * interface paths yields a handle with an input queue of its own. Reports the device sends are
 * pushed into the queue of every open handle of that interface. Host writes run the other way,
 * through faults and pacing, into a record and then the output handler on the writing thread. Pass
 * counting between the enumeration loop and the tests lets a test wait until a plug or unplug has
 * been seen.
 */
#include "support/emulated_hid/emulated_hid_backend.hpp"

#include <algorithm>
#include <thread>

#include "support/emulated_hid/descriptors.hpp"
#include "zuvi/api/hid/hid_api.hpp"

namespace zuvi::testing {

namespace {
std::atomic<int> next_device_number{1};
// When the report being handled on this thread reached the device.
thread_local std::optional<std::chrono::steady_clock::time_point> request_arrival;
}  // namespace

// One opened interface of an emulated device.
class EmulatedHandle final : public api::hid::HidHandle {
 public:
  EmulatedHandle(std::shared_ptr<EmulatedDevice> device, std::size_t interface)
      : device_(std::move(device)), interface_(interface), queue_(std::make_shared<InputQueue>()) {
    // The device keeps only a weak pointer, so closing the handle ends its queue and later sends
    // skip it.
    device_->attach_queue(interface_, queue_);
  }

  Result<Bytes> report_descriptor() override {
    if (device_->faults().fail_descriptor) return err(std::string("descriptor read failed"));
    return device_->config().interfaces[interface_].descriptor;
  }

  Result<void> set_blocking(bool) override { return {}; }

  Result<std::size_t> read(std::span<std::uint8_t> buffer) override {
    std::unique_lock lock(queue_->mutex);
    // Tells push that somebody else can make room. read_arrived leaves it unset, so a queue that
    // is only polled drops reports when full.
    queue_->reader = std::this_thread::get_id();
    queue_->arrived.wait(lock, [&] { return queue_->failed || !queue_->reports.empty(); });
    return take(buffer);
  }

  Result<std::size_t> read_arrived(std::span<std::uint8_t> buffer) override {
    std::lock_guard lock(queue_->mutex);
    if (!queue_->failed && queue_->reports.empty()) return std::size_t{0};
    return take(buffer);
  }

  Result<std::size_t> write(std::span<const std::uint8_t> data) override {
    return device_->host_write(interface_, data);
  }

  Result<std::optional<std::string>> product_string() override {
    if (!device_->plugged()) return err(std::string("device gone"));
    return device_->config().product_name;
  }

  Result<api::hid::HidDeviceIds> device_ids() override {
    if (!device_->plugged()) return err(std::string("device gone"));
    return api::hid::HidDeviceIds{device_->config().vendor_id, device_->config().product_id};
  }

 private:
  // The oldest queued report, or the link's failure. Call with the queue locked.
  Result<std::size_t> take(std::span<std::uint8_t> buffer) {
    // Queued reports go out before the failure shows: with two left on a failed queue, two reads
    // succeed and the third gets the error. Both callers make sure that an empty queue here means
    // a failed one.
    if (queue_->reports.empty()) return err(std::string("Input/output error"));
    Bytes report = std::move(queue_->reports.front());
    queue_->reports.pop_front();
    queue_->room.notify_all();
    // A report longer than the buffer is cut and its rest is lost, as it has already left the
    // queue.
    std::size_t n = std::min(report.size(), buffer.size());
    std::copy_n(report.begin(), n, buffer.begin());
    return n;
  }

  std::shared_ptr<EmulatedDevice> device_;
  std::size_t interface_;
  std::shared_ptr<InputQueue> queue_;
};

EmulatedDevice::EmulatedDevice(Config config) : config_(std::move(config)) {
  // The number keeps generated names apart: device 3 with two interfaces gets paths ending in 3-0
  // and 3-1.
  int number = next_device_number++;
  if (config_.usb_device_key.empty())
    config_.usb_device_key = "/sys/devices/emulated/usb1/1-" + std::to_string(number);
  for (std::size_t i = 0; i < config_.interfaces.size(); ++i)
    if (config_.interfaces[i].path.empty())
      config_.interfaces[i].path =
          "/dev/hidraw-emulated-" + std::to_string(number) + "-" + std::to_string(i);
  queues_.resize(config_.interfaces.size());
  written_.resize(config_.interfaces.size());
  written_count_.resize(config_.interfaces.size());
}

void InputQueue::push(const std::vector<Bytes>& batch) {
  {
    std::unique_lock lock(mutex);
    for (const auto& report : batch) {
      if (reports.size() >= kCapacity) {
        // Waiting for room on the reader's own thread would never end, since only that thread
        // empties the queue. This happens when an output handler replies during a write made by
        // the reader.
        const bool read_elsewhere = reader && *reader != std::this_thread::get_id();
        if (read_elsewhere) {
          arrived.notify_all();  // the reader may still sleep on an empty queue
          room.wait(lock, [&] { return failed || reports.size() < kCapacity; });
        }
        // Reached without a wait when nobody else reads, or after one that ended in failure. The
        // report is counted as dropped and the rest of the batch is still tried.
        if (failed || reports.size() >= kCapacity) {
          ++dropped;
          continue;
        }
      }
      reports.push_back(report);
    }
  }
  arrived.notify_all();
}

void EmulatedDevice::attach_queue(std::size_t interface, std::shared_ptr<InputQueue> queue) {
  std::lock_guard lock(mutex_);
  queues_[interface].push_back(queue);
}

void EmulatedDevice::pace_link(std::chrono::nanoseconds period) { pace_ns_ = period.count(); }

// Hands out slots one period apart. The mutex stays held while sleeping, so concurrent callers
// line up. With a 1 ms period and calls at 0 and 0.2 ms, the first passes at 0 and the second at 1
// ms.
void EmulatedDevice::PacedDirection::wait(std::chrono::nanoseconds period,
                                          std::optional<std::chrono::steady_clock::time_point> earliest) {
  std::lock_guard lock(mutex);
  const auto from = earliest.value_or(std::chrono::steady_clock::now());
  // After an idle time the slot moves up to the present, so unused slots do not add up to a burst.
  if (next < from) next = from;
  // Sleep to near the slot, then spin: a sleep alone overshoots by tens of
  // microseconds, which at high speed would be charged to the library.
  constexpr auto kSpin = std::chrono::microseconds(200);
  std::this_thread::sleep_until(next - kSpin);
  while (std::chrono::steady_clock::now() < next) {
  }
  next += period;
}

// Returns owning pointers so that callers push without holding mutex_: a push may block on a full
// queue, and the queue must outlive it even if its handle closes.
std::vector<std::shared_ptr<InputQueue>> EmulatedDevice::live_queues(std::size_t interface) {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<InputQueue>> queues;
  for (auto& weak : queues_[interface])
    if (auto queue = weak.lock()) queues.push_back(queue);
  return queues;
}

void EmulatedDevice::send_input(std::size_t interface, const Bytes& report) {
  send_inputs(interface, {report});
}

void EmulatedDevice::send_inputs(std::size_t interface, const std::vector<Bytes>& reports) {
  if (auto pace = pace_ns_.load()) {
    for (const auto& report : reports) {
      // A reply leaves in the frame after its request came in: what the
      // device spends meanwhile is its own time, never the host's.
      const auto came_in = request_arrival.value_or(std::chrono::steady_clock::now());
      // With a 1 ms period, a request that arrived at 10.0 ms and took 0.4 ms to handle is
      // answered at 11.0 ms, not 11.4. A second reply follows at 12.0 ms.
      in_.wait(std::chrono::nanoseconds(pace), came_in + std::chrono::nanoseconds(pace));
      for (auto& queue : live_queues(interface)) queue->push({report});
    }
    return;
  }
  for (auto& queue : live_queues(interface)) queue->push(reports);
}

void EmulatedDevice::fail_reads(std::size_t interface) {
  for (auto& queue : live_queues(interface)) {
    // Setting the flag under the lock keeps a reader that has just checked its condition from
    // missing the wake-up.
    std::lock_guard lock(queue->mutex);
    queue->failed = true;
    queue->arrived.notify_all();
    queue->room.notify_all();
  }
}

void EmulatedDevice::unplug() {
  // Cleared before the reads fail, so a reader woken by the failure already finds the device gone.
  plugged_ = false;
  for (std::size_t i = 0; i < config_.interfaces.size(); ++i) fail_reads(i);
}

namespace {
// How many output handlers this thread is inside of.
thread_local int in_output_handler = 0;
}  // namespace

Result<std::size_t> EmulatedDevice::host_write(std::size_t interface,
                                               std::span<const std::uint8_t> data) {
  // The wait comes before the arrival time is taken, so time spent waiting for a slot does not
  // count as the device's.
  if (auto pace = pace_ns_.load()) out_.wait(std::chrono::nanoseconds(pace));
  // Replies sent while this report is handled count from its arrival.
  request_arrival = std::chrono::steady_clock::now();
  struct Handled {
    ~Handled() { request_arrival.reset(); }
  } handled;
  if (int delay = faults_.write_delay_ms; delay > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  // Checked after the delay, so a device unplugged meanwhile still refuses the write.
  if (!plugged_ || faults_.fail_writes) return err(std::string("No such device"));
  std::size_t n = data.size();
  if (faults_.short_writes && n > 0) --n;
  Bytes report(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
  std::function<void(const Bytes&)> handler;
  {
    std::lock_guard lock(mutex_);
    written_[interface].push_back(report);
    if (written_[interface].size() > kWrittenKept) written_[interface].pop_front();
    // Keeps growing when old reports are discarded: after 5000 writes 4096 are kept, but
    // wait_written still sees 5000.
    ++written_count_[interface];
    // Copied so that it runs without mutex_, which the handler needs itself when it sends a reply.
    handler = config_.interfaces[interface].on_output;
    written_cv_.notify_all();
    // Counted under the same lock as the copy, so set_output_handler cannot miss a call about to
    // start.
    if (handler) ++handlers_running_;
  }
  if (!handler) return n;
  // A destructor does the counting down, so a handler that throws does not leave the count raised.
  struct Running {
    EmulatedDevice& device;
    ~Running() {
      --in_output_handler;
      std::lock_guard lock(device.mutex_);
      --device.handlers_running_;
      device.handlers_done_.notify_all();
    }
  } running{*this};
  ++in_output_handler;
  // A swallowed or shortened report is recorded but never handled, and the host still gets its
  // byte count.
  if (!faults_.swallow_writes && n == data.size()) handler(report);
  return n;
}

std::vector<Bytes> EmulatedDevice::written(std::size_t interface) const {
  std::lock_guard lock(mutex_);
  return {written_[interface].begin(), written_[interface].end()};
}

// Counts from the device's creation, not from this call, so it returns at once if enough was
// written before. False means the limit passed.
bool EmulatedDevice::wait_written(std::size_t interface, std::size_t count,
                                  std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return written_cv_.wait_for(lock, limit, [&] { return written_count_[interface] >= count; });
}

// The new handler is in place before the wait, so later writes use it. The count covers the whole
// device, so a handler running on another interface delays this too.
void EmulatedDevice::set_output_handler(std::size_t interface,
                                        std::function<void(const Bytes&)> handler) {
  std::unique_lock lock(mutex_);
  config_.interfaces[interface].on_output = std::move(handler);
  // A handler on its way out may still run on a writing thread; its owner is
  // about to go, so that call ends first. Not on that thread itself, and
  // never for long.
  if (in_output_handler == 0)
    handlers_done_.wait_for(lock, std::chrono::seconds(2), [&] { return handlers_running_ == 0; });
}

std::shared_ptr<EmulatedHidBackend> EmulatedHidBackend::install() {
  auto backend = std::make_shared<EmulatedHidBackend>();
  api::hid::set_hid_backend(backend);
  api::hid::hid_api::init_app().get();
  return backend;
}

void EmulatedHidBackend::plug(const std::shared_ptr<EmulatedDevice>& device) {
  std::lock_guard lock(mutex_);
  device->plugged_ = true;
  devices_.push_back(device);
  // Remembers the change when it falls within a pass, so the next wait ends at once instead of
  // missing it.
  wake_ = true;
  changed_.notify_all();
}

void EmulatedHidBackend::unplug(const std::shared_ptr<EmulatedDevice>& device) {
  {
    std::lock_guard lock(mutex_);
    devices_.erase(std::remove(devices_.begin(), devices_.end(), device), devices_.end());
    wake_ = true;
    changed_.notify_all();
  }
  // Called after the lock is released and the device is off the list, so a pass that follows the
  // failed reads no longer finds it.
  device->unplug();
}

void EmulatedHidBackend::wait_passes(int count) {
  std::unique_lock lock(mutex_);
  // With 7 passes done and a count of 2, this waits for the ninth. A pass already under way counts
  // as the first. There is no time limit, so an enumeration loop must be running.
  long target = passes_ + count;
  wanted_passes_ = std::max(wanted_passes_, target);
  changed_.notify_all();
  pass_done_.wait(lock, [&] { return passes_ >= target; });
}

Result<void> EmulatedHidBackend::init() { return {}; }

std::vector<api::hid::HidInterfaceInfo> EmulatedHidBackend::enumerate(std::uint16_t vendor_id,
                                                                      std::uint16_t product_id) {
  std::lock_guard lock(mutex_);
  std::vector<api::hid::HidInterfaceInfo> out;
  for (const auto& device : devices_) {
    const auto& c = device->config();
    // An id of 0 matches every device, so 0x8089 with product 0 lists all of that vendor's.
    if (c.vendor_id != vendor_id && vendor_id != 0) continue;
    if (c.product_id != product_id && product_id != 0) continue;
    for (const auto& interface : c.interfaces)
      out.push_back({interface.path, c.serial_number, c.vendor_id, c.product_id, c.usb_device_key});
  }
  return out;
}

Result<std::unique_ptr<api::hid::HidHandle>> EmulatedHidBackend::open(const std::string& path) {
  std::lock_guard lock(mutex_);
  for (const auto& device : devices_) {
    const auto& interfaces = device->config().interfaces;
    for (std::size_t i = 0; i < interfaces.size(); ++i) {
      if (interfaces[i].path != path) continue;
      if (device->faults().fail_open) return err(std::string("Permission denied"));
      // Only successful opens are counted; an injected failure returns before this.
      ++opens_[path];
      return std::unique_ptr<api::hid::HidHandle>(std::make_unique<EmulatedHandle>(device, i));
    }
  }
  return err(std::string("No such file or directory"));
}

void EmulatedHidBackend::wait_between_passes(std::chrono::milliseconds pause) {
  std::unique_lock lock(mutex_);
  ++passes_;
  pass_done_.notify_all();
  // Skips the pause while a test still wants passes, so they run back to back.
  changed_.wait_for(lock, pause, [&] { return wake_ || passes_ < wanted_passes_; });
  wake_ = false;
}

int EmulatedHidBackend::open_count(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = opens_.find(path);
  return it == opens_.end() ? 0 : it->second;
}

std::shared_ptr<EmulatedDevice> make_device(const std::string& serial, std::uint16_t product_id,
                                            bool with_keyboard) {
  EmulatedDevice::Config config;
  config.product_id = product_id;
  config.serial_number = serial;
  // The empty path makes the constructor generate one. The protocol interface is always index 0,
  // the keyboard index 1.
  config.interfaces.push_back({"", protocol_descriptor(), {}});
  if (with_keyboard) config.interfaces.push_back({"", keyboard_descriptor(), {}});
  return std::make_shared<EmulatedDevice>(std::move(config));
}

}  // namespace zuvi::testing
