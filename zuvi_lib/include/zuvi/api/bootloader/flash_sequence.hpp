#pragma once
// Flashing an image through a bootloader: erase (when the product needs it),
// write in 32-byte chunks from offset 0, verify. Starting the application
// afterwards is the caller's, once it has shown the result.
//
// Every reply is checked: a missing reply or a refusing status fails its
// step, and so does a verify that does not pass. After a failure nothing more
// is sent: the device stays in its bootloader and can be flashed again.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zuvi/api/bootloader/bootloader_packets.hpp"
#include "zuvi/api/bootloader/hid_passive_rw.hpp"
#include "zuvi/runtime/task.hpp"

namespace zuvi::api::bootloader {

enum class FlashStep { erase, write, verify };

inline constexpr std::chrono::milliseconds kEraseTimeLimit{5000};
// Write progress is told after every this many chunks (and after the last).
inline constexpr std::size_t kProgressEveryChunks = 100;

// What the sequence tells as it goes, from library threads. Each may be empty.
struct FlashObserver {
  std::function<void(const std::string&)> log;
  // A progress line that replaces the previous one.
  std::function<void(const std::string&)> log_overwrite;
  std::function<void(FlashStep)> started;
  std::function<void(FlashStep)> succeeded;
  // Bytes written so far of the image's size.
  std::function<void(std::size_t written, std::size_t total)> progress;
};

struct FlashRequest {
  Bytes image;
  BootloaderDialect dialect;
  bool erase = true;
  // Set to stop between two requests (the caller also cancels the channel).
  std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
};

struct FlashResult {
  std::optional<FlashStep> failed;  // nothing: erased, written and verified
  std::string message;              // why it failed
  bool ok() const { return !failed; }
};

runtime::Task<FlashResult> flash_image(std::shared_ptr<HidPassiveRW> channel, FlashRequest request,
                                       FlashObserver observer);

}  // namespace zuvi::api::bootloader
