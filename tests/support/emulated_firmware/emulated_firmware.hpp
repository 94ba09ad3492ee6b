#pragma once
// The device side of the report protocol, written from the firmware's point
// of view: it checks what the host sends, joins multi-report requests,
// answers through handlers per command and sends broadcasts. It frames its
// own reports and computes its own checksums (independently of the library).
// Faults can be injected into its replies.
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
#include <vector>

#include "support/emulated_hid/emulated_hid_backend.hpp"

namespace zuvi::testing {

struct FirmwareRequest {
  std::uint8_t report_id = 0;
  std::uint8_t cmd = 0;
  std::uint8_t index = 0;
  std::uint8_t status = 0;  // of the last report: 0, or a text's encoding byte
  Bytes payload;
};

struct FirmwareReply {
  std::uint8_t status = 0;
  Bytes payload;
};

// Device status codes.
namespace status {
inline constexpr std::uint8_t kDone = 0;
inline constexpr std::uint8_t kIndexMissing = 16;
inline constexpr std::uint8_t kLengthAnswer = 17;
inline constexpr std::uint8_t kTooShort = 18;
inline constexpr std::uint8_t kMismatch = 19;
inline constexpr std::uint8_t kCrcError = 60;
inline constexpr std::uint8_t kTooLong = 61;
inline constexpr std::uint8_t kReadOnly = 62;
inline constexpr std::uint8_t kUnknownCommand = 63;
}  // namespace status

// The device's framing: header, checksum and cutting into reports.
namespace device_framing {
std::uint16_t sum_words(const Bytes& bytes);
std::vector<Bytes> frame(std::uint8_t report_id, std::uint8_t echo, std::uint8_t cmd,
                         std::uint8_t index, std::uint8_t final_status, const Bytes& payload);
}  // namespace device_framing

class EmulatedFirmware {
 public:
  // Answers a request; nullopt means the device stays silent.
  using Handler = std::function<std::optional<FirmwareReply>(const FirmwareRequest&)>;

  // Serves the given interface of the device (it must declare 0x21/0x22).
  explicit EmulatedFirmware(std::shared_ptr<EmulatedDevice> device, std::size_t interface = 0);
  ~EmulatedFirmware();

  void on(std::uint8_t cmd, Handler handler);
  // Sends an unsolicited broadcast (command 0xFF, echo 0, no checksum).
  void broadcast(const Bytes& body, std::uint8_t report_id = 0x21);
  // Sends raw reports as if the device had written them.
  void send_raw(const Bytes& report);

  // The last kReceivedKept requests the device accepted, in order.
  static constexpr std::size_t kReceivedKept = 65536;
  std::vector<FirmwareRequest> received() const;
  bool wait_received(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
  int checksum_failures() const { return checksum_failures_; }

  // Faults, each for the next n replies.
  void drop_replies(int n) { drop_ = n; }
  void duplicate_replies(int n) { duplicate_ = n; }
  void corrupt_replies(int n) { corrupt_ = n; }
  // Every reply goes out after this delay, from a thread of the device.
  void delay_replies(std::chrono::milliseconds delay) { delay_ms_ = static_cast<int>(delay.count()); }
  // From hold_replies() on the device acts on every request at once but
  // keeps its replies; release_replies() sends the kept ones in order and
  // answers at once again. A test makes the host wait for a reply while it
  // acts, without depending on how long that takes.
  void hold_replies();
  void release_replies();
  // While holding: how many replies are kept, and sends those kept now, in
  // order, keeping the ones made later (a test steps the host one answer
  // at a time).
  std::size_t replies_held() const;
  void send_held_replies();
  // Fault: the next write (a request that carries data) that `which` picks
  // is taken in and acted on at once, as every request is, but its answer is
  // kept until release_held_write(), while every other request is answered
  // as usual. A test keeps exactly one write in flight for as long as it
  // wants, the host going on meanwhile: the device's own profile key pressed
  // then finds the write stored in the profile it was asked for, and the
  // host hears of the key before it hears the answer. (A device that stored
  // a write only after its key would put it into the profile the key chose,
  // which no host can prevent: this fault shows what the host makes of an
  // answer that comes after the key.) The host matches answers by command
  // and record index: a request of the same record asked meanwhile would
  // take the kept answer, so a test asks nothing of it while it is kept.
  void hold_next_write(std::function<bool(const FirmwareRequest&)> which);
  // Whether a write's answer is kept now.
  bool write_held() const;
  // Sends the kept answer (behind the replies hold_replies keeps, if any)
  // and drops a hold that took no write yet.
  void release_held_write();
  // The most delayed replies that were waiting at once since the last
  // reset: the host's requests answered late that it had sent meanwhile.
  int most_replies_waiting() const { return most_waiting_; }
  void reset_most_replies_waiting() { most_waiting_ = 0; }

 private:
  void on_output(const Bytes& report);
  void answer(const FirmwareRequest& request);
  void send_reports(std::vector<Bytes> reports);
  // Sends them, after the delay when one is set.
  void send_now(std::vector<Bytes> reports);

  std::shared_ptr<EmulatedDevice> device_;
  std::size_t interface_;
  mutable std::mutex mutex_;
  mutable std::condition_variable received_cv_;
  std::map<std::uint8_t, Handler> handlers_;
  std::map<std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>, Bytes> partial_;
  std::deque<FirmwareRequest> received_;
  bool holding_ = false;
  std::deque<std::vector<Bytes>> held_;
  std::function<bool(const FirmwareRequest&)> hold_write_;
  std::optional<std::vector<Bytes>> held_write_;
  std::size_t received_count_ = 0;
  std::atomic<int> checksum_failures_{0};
  std::atomic<int> drop_{0}, duplicate_{0}, corrupt_{0}, delay_ms_{0}, most_waiting_{0};
  std::shared_ptr<std::atomic<int>> pending_delayed_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace zuvi::testing
