#pragma once
// An in-memory HID backend holding emulated USB devices. Devices can be
// plugged and unplugged at any moment, each interface answers with a real
// report descriptor, and faults can be injected into reads and writes.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "zuvi/api/hid/hid_backend.hpp"

namespace zuvi::testing {

using Bytes = std::vector<std::uint8_t>;

class EmulatedDevice;

// What one open handle of an interface receives. Like hidraw's, it holds at
// most kCapacity reports: a handle nobody reads from (a write handle) drops
// what comes beyond that. A handle being read holds the device back instead
// while it is full, as a host that does not poll the endpoint does, unless
// the device would then wait for its own reader thread.
struct InputQueue {
  static constexpr std::size_t kCapacity = 64;

  std::mutex mutex;
  std::condition_variable arrived;
  std::condition_variable room;
  std::deque<Bytes> reports;
  bool failed = false;
  std::optional<std::thread::id> reader;  // the thread that reads this handle
  std::size_t dropped = 0;

  void push(const std::vector<Bytes>& batch);
};

struct EmulatedInterface {
  std::string path;
  Bytes descriptor;
  // Called with every report the host writes to this interface (already
  // padded by the host). Runs on the writing thread.
  std::function<void(const Bytes&)> on_output;
};

struct InjectedFaults {
  std::atomic<bool> fail_writes{false};    // hid_write answers an error
  std::atomic<bool> short_writes{false};   // hid_write writes one byte less
  std::atomic<bool> swallow_writes{false}; // written but never seen by the device
  std::atomic<bool> fail_descriptor{false};
  std::atomic<bool> fail_open{false};
  std::atomic<int> write_delay_ms{0};       // each hid_write takes this long
};

class EmulatedDevice : public std::enable_shared_from_this<EmulatedDevice> {
 public:
  struct Config {
    std::uint16_t vendor_id = 0x8089;
    std::uint16_t product_id = 0x0001;
    std::optional<std::string> serial_number = std::string("SN0001");
    std::optional<std::string> product_name = std::string("Zuvi Test Pad");
    std::string usb_device_key;  // left empty: a key of its own is made
    std::vector<EmulatedInterface> interfaces;
  };

  explicit EmulatedDevice(Config config);

  const Config& config() const { return config_; }
  InjectedFaults& faults() { return faults_; }

  // Sends an input report (report id first) to every read handle of the interface.
  void send_input(std::size_t interface, const Bytes& report);
  // Sends reports back to back: on an unpaced link they arrive together.
  void send_inputs(std::size_t interface, const std::vector<Bytes>& reports);
  // Makes the interface's blocked reads fail, as a broken link does.
  void fail_reads(std::size_t interface);

  // The last kWrittenKept reports the host wrote, in order, per interface.
  static constexpr std::size_t kWrittenKept = 4096;
  std::vector<Bytes> written(std::size_t interface) const;
  // Blocks until at least `count` reports were written to the interface.
  bool wait_written(std::size_t interface, std::size_t count,
                    std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
  void set_output_handler(std::size_t interface, std::function<void(const Bytes&)> handler);

  bool plugged() const { return plugged_; }

  // Paces the link like USB: each direction carries at most one report per
  // `period` (1 ms at full speed, 125 us at high speed). Zero: no pacing.
  void pace_link(std::chrono::nanoseconds period);

 private:
  friend class EmulatedHidBackend;
  friend class EmulatedHandle;

  void attach_queue(std::size_t interface, std::shared_ptr<InputQueue> queue);
  std::vector<std::shared_ptr<InputQueue>> live_queues(std::size_t interface);
  Result<std::size_t> host_write(std::size_t interface, std::span<const std::uint8_t> data);
  void unplug();

  Config config_;
  InjectedFaults faults_;
  std::atomic<bool> plugged_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable written_cv_;
  // Output handlers running on writing threads: replacing a handler waits
  // for them, as its owner may be about to go.
  int handlers_running_ = 0;
  std::condition_variable handlers_done_;
  std::vector<std::vector<std::weak_ptr<InputQueue>>> queues_;
  std::vector<std::deque<Bytes>> written_;
  std::vector<std::size_t> written_count_;

  // Waits for the next free slot of one direction of a paced link.
  struct PacedDirection {
    std::mutex mutex;
    std::chrono::steady_clock::time_point next;
    // `earliest`: no slot before then (a reply goes out in the frame after
    // the request came in); absent: now.
    void wait(std::chrono::nanoseconds period,
              std::optional<std::chrono::steady_clock::time_point> earliest = std::nullopt);
  };
  std::atomic<std::int64_t> pace_ns_{0};
  PacedDirection out_, in_;
};

class EmulatedHidBackend : public api::hid::HidBackend {
 public:
  // Makes a backend, installs it in the library and runs hid_api::init_app.
  static std::shared_ptr<EmulatedHidBackend> install();

  void plug(const std::shared_ptr<EmulatedDevice>& device);
  void unplug(const std::shared_ptr<EmulatedDevice>& device);
  // Blocks until `count` more enumeration passes have completed.
  void wait_passes(int count = 1);

  Result<void> init() override;
  std::vector<api::hid::HidInterfaceInfo> enumerate(std::uint16_t vendor_id,
                                                    std::uint16_t product_id) override;
  Result<std::unique_ptr<api::hid::HidHandle>> open(const std::string& path) override;
  // Wakes early when a device is plugged or unplugged, so tests need not wait
  // a whole second for the next pass.
  void wait_between_passes(std::chrono::milliseconds pause) override;

  int open_count(const std::string& path) const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::condition_variable pass_done_;
  std::vector<std::shared_ptr<EmulatedDevice>> devices_;
  std::map<std::string, int> opens_;
  long passes_ = 0;
  long wanted_passes_ = 0;  // passes a test waits for run back to back
  bool wake_ = false;
};

// Builds a device with the usual interfaces: the protocol interface (0x21 and
// 0x22) and optionally a plain keyboard interface.
std::shared_ptr<EmulatedDevice> make_device(const std::string& serial, std::uint16_t product_id = 0x0001,
                                            bool with_keyboard = false);

}  // namespace zuvi::testing
