/*
 * Plays the device side of a firmware upgrade in memory. An output report enters on_output(),
 * which checks its shape, counts the request, calls the hook, then lets a planned fault, a failed
 * checksum or answer() decide the reply. answer() keeps the state that ties the steps together: an
 * erase opens the flash for writing and resets progress, writes extend the image, a verify marks
 * it good, and execute needs that mark. mutex_ guards this state, but hooks run without it.
 */
#include "support/emulated_bootloader/emulated_bootloader.hpp"

#include <algorithm>
#include <thread>

namespace zuvi::testing {

namespace {

constexpr std::uint8_t kReport = 0x02;
constexpr std::uint8_t kOk = 0;
constexpr std::uint8_t kRefused = 3;  // out of range, not erased, bad checksum
constexpr std::uint8_t kVerifyFailed = 4;

std::uint8_t sum8(const Bytes& bytes, std::size_t count) {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
  return sum;
}

}  // namespace

// flash_ is sized from the member identity_, declared before it and so initialised first; the
// parameter has been moved from by then.
EmulatedBootloader::EmulatedBootloader(std::shared_ptr<EmulatedDevice> device, Identity identity,
                                       BootloaderConventions conventions, std::size_t interface)
    : device_(std::move(device)),
      identity_(std::move(identity)),
      conventions_(conventions),
      interface_(interface),
      flash_(identity_.flash_size, 0xFF) {
  device_->set_output_handler(interface_, [this](const Bytes& report) { on_output(report); });
}

EmulatedBootloader::~EmulatedBootloader() {
  // The handler holds `this`, so it is detached first. The join is needed because destroying a
  // joinable std::thread ends the program.
  device_->set_output_handler(interface_, nullptr);
  if (starter_.joinable()) starter_.join();
}

// A second fault for the same step and number replaces the first. Numbers count from construction,
// so one already passed has no effect.
void EmulatedBootloader::fail(BootloaderStep step, Fault fault, int nth) {
  std::lock_guard lock(mutex_);
  faults_[{step, nth}] = fault;
}

void EmulatedBootloader::on_request(std::function<void(BootloaderStep, int)> hook) {
  std::lock_guard lock(mutex_);
  on_request_ = std::move(hook);
}

void EmulatedBootloader::on_started(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  on_started_ = std::move(hook);
}

Bytes EmulatedBootloader::flash() const {
  std::lock_guard lock(mutex_);
  return flash_;
}

int EmulatedBootloader::requests(BootloaderStep step) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(step);
  return it == counts_.end() ? 0 : it->second;
}

bool EmulatedBootloader::started() const { return started_; }

// The fixed commands are tested first: with the default conventions 0x01 counts as boot_info, not
// check_firmware. answer() replies to both alike.
BootloaderStep EmulatedBootloader::step_of(std::uint8_t command) const {
  if (command == 0x00) return BootloaderStep::identify;
  if (command == 0x01) return BootloaderStep::boot_info;
  if (command == 0x04) return BootloaderStep::erase;
  if (command == conventions_.check_firmware) return BootloaderStep::check_firmware;
  if (command == conventions_.write_data) return BootloaderStep::write;
  if (command == conventions_.verify) return BootloaderStep::verify;
  if (command == conventions_.execute_app) return BootloaderStep::execute;
  return BootloaderStep::other;
}

void EmulatedBootloader::on_output(const Bytes& report) {
  if (report.size() < 3 || report[0] != kReport) return;
  const BootloaderStep step = step_of(report[1]);
  const std::size_t length = report[2];
  // A write request carries its checksum only by convention.
  const bool summed = step != BootloaderStep::write || conventions_.write_checksum;
  // A report too short for its stated length is dropped uncounted; a longer one passes, its tail
  // ignored. Length 4 with a checksum needs 8 bytes.
  if (3 + length + (summed ? 1 : 0) > report.size()) return;
  std::function<void(BootloaderStep, int)> hook;
  std::optional<Fault> fault;
  int nth = 0;
  {
    // The hook is copied out and called unlocked, since it may call flash(), requests() or fail(),
    // which take this mutex. The fault is looked up before that, so one the hook sets can only
    // meet a later request.
    std::lock_guard lock(mutex_);
    nth = ++counts_[step];
    hook = on_request_;
    if (auto it = faults_.find({step, nth}); it != faults_.end()) fault = it->second;
  }
  if (hook) hook(step, nth);
  // The hook may have unplugged the device: then nothing is answered and the flash stays
  // untouched.
  if (!device_->plugged()) return;
  std::optional<Bytes> out;
  // A fault replaces the whole step: answer() is not run, so a refused write stores nothing.
  if (fault) {
    if (fault->status)
      out = (step == BootloaderStep::erase || step == BootloaderStep::write || step == BootloaderStep::verify)
                ? flash_reply(*fault->status)
                : reply(*fault->status);
  } else if (summed && report[3 + length] != sum8(report, 3 + length)) {
    out = step == BootloaderStep::write ? flash_reply(kRefused) : reply(kRefused);
  } else {
    out = answer(step, Bytes(report.begin() + 3, report.begin() + 3 + static_cast<std::ptrdiff_t>(length)));
  }
  if (out) device_->send_input(interface_, *out);
}

std::optional<Bytes> EmulatedBootloader::answer(BootloaderStep step, const Bytes& payload) {
  // High byte first, whatever conventions_.big_endian says: version 0x0101 and model 0x0868 give
  // 01 01 08 68.
  const Bytes identity{static_cast<std::uint8_t>(identity_.boot_version >> 8),
                       static_cast<std::uint8_t>(identity_.boot_version),
                       static_cast<std::uint8_t>(identity_.model_code >> 8),
                       static_cast<std::uint8_t>(identity_.model_code)};
  std::lock_guard lock(mutex_);
  switch (step) {
    case BootloaderStep::identify: {
      // Status 2 and the identification text up to the end of the report.
      Bytes out{kReport, 2};
      out.insert(out.end(), identity_.text.begin(), identity_.text.end());
      return out;
    }
    case BootloaderStep::boot_info:
    case BootloaderStep::check_firmware:
      return reply(kOk, identity);
    case BootloaderStep::erase: {
      if (payload.size() != 4) return flash_reply(kRefused);
      const std::uint32_t size = number(payload, 0, 4);
      if (size == 0 || size > flash_.size()) return flash_reply(kRefused);
      // Erasing covers the first `size` bytes; what lies above keeps its content.
      std::fill(flash_.begin(), flash_.begin() + size, 0xFF);
      erased_ = true;
      verified_ = false;
      written_end_ = 0;
      return flash_reply(kOk);
    }
    case BootloaderStep::write: {
      // The data follows the address and, by convention, one flag byte: with a 4-byte address and
      // the flag, a payload of 5 bytes holds no data and is refused.
      const std::size_t head = conventions_.addr_len + (conventions_.encrypt_flag ? 1 : 0);
      if (payload.size() <= head) return flash_reply(kRefused);
      if (conventions_.encrypt_flag && payload[conventions_.addr_len] != 0x01) return flash_reply(kRefused);
      const std::size_t address = number(payload, 0, conventions_.addr_len);
      const std::size_t n = payload.size() - head;
      // A write may end exactly at the end of flash: in 262144 bytes, 56 bytes fit at 262088 but
      // not at 262089.
      if ((conventions_.erase_first && !erased_) || address + n > flash_.size()) return flash_reply(kRefused);
      std::copy(payload.begin() + static_cast<std::ptrdiff_t>(head), payload.end(),
                flash_.begin() + static_cast<std::ptrdiff_t>(address));
      // Progress grows only by a write that starts where the last one ended: 56 bytes at 0, then
      // 56 at 56, give 112. A repeated chunk or one past a gap is stored without moving it.
      if (address == written_end_) written_end_ += n;
      // The image has changed, so an earlier verify no longer counts.
      verified_ = false;
      return flash_reply(kOk);
    }
    case BootloaderStep::verify: {
      if (payload.size() != 4) return flash_reply(kRefused);
      const std::size_t checked = number(payload, 0, 4);
      // The 16 bytes after the summed part must be written too: checking 1008 bytes needs 1024
      // written without a gap. This also keeps the reads below inside the flash.
      if (checked + 16 > written_end_) return flash_reply(kVerifyFailed);
      std::uint32_t sum = 0;
      for (std::size_t i = 0; i < checked; ++i) sum += flash_[i];
      std::uint32_t stored = 0;
      // Built from the highest byte down, so 10 27 00 00 reads as 0x2710.
      for (int b = 3; b >= 0; --b) stored = stored << 8 | flash_[checked + static_cast<std::size_t>(b)];
      verified_ = sum == stored;
      return flash_reply(verified_ ? kOk : kVerifyFailed);
    }
    // The exchange is reached only with a verified image and lets the hook run once; started_ is
    // set even without a hook. The thread gets its own copy of the hook and runs it without
    // mutex_. No reply is sent either way.
    case BootloaderStep::execute:
      // Only a verified image is started; else the bootloader stays.
      if (verified_ && !started_.exchange(true) && on_started_) {
        if (starter_.joinable()) starter_.join();
        starter_ = std::thread(on_started_);
      }
      return std::nullopt;
    case BootloaderStep::other:
      return reply(kOk);  // entering the bootloader while in it changes nothing
  }
  return std::nullopt;
}

Bytes EmulatedBootloader::reply(std::uint8_t status, const Bytes& payload) const {
  Bytes out{kReport, status, static_cast<std::uint8_t>(payload.size())};
  // Room for the whole reply first: GCC 12 takes the head growing in place
  // for a copy out of its bounds.
  out.reserve(out.size() + payload.size() + 1);
  out.insert(out.end(), payload.begin(), payload.end());
  out.push_back(sum8(out, out.size()));
  return out;
}

// Unlike reply(), this has no length byte. Status 4 gives 02 04 00 06, or 02 00 04 06 with
// status_in_byte2.
Bytes EmulatedBootloader::flash_reply(std::uint8_t status) const {
  // Some bootloaders keep the status of flash steps in the third byte.
  Bytes out = conventions_.status_in_byte2 ? Bytes{kReport, 0, status} : Bytes{kReport, status, 0};
  out.reserve(out.size() + 1);  // for the sum, as in reply()
  out.push_back(sum8(out, out.size()));
  return out;
}

// The caller makes sure `width` bytes are there. 00 01 00 00 is 256 little-endian and 65536
// big-endian; in wider fields, bytes above the low four are ignored.
std::uint32_t EmulatedBootloader::number(const Bytes& bytes, std::size_t at, std::size_t width) const {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const std::size_t significance = conventions_.big_endian ? width - 1 - i : i;
    if (significance < 4) value |= std::uint64_t{bytes[at + i]} << (8 * significance);
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace zuvi::testing
