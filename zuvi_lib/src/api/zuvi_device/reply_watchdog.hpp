#pragma once
// Ends the requests whose device did not answer in time. One thread for the
// process sleeps until the earliest reply deadline of any watched decoder;
// a request only reads an atomic unless its deadline is the new earliest.
// Endings run on pool workers, so a retry's write never holds up the others.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "zuvi/api/zuvi_device/report_decoder.hpp"

namespace zuvi::api::zuvi_device::report_codec {

class ReplyWatchdog {
 public:
  static ReplyWatchdog& instance();

  // Watches the decoder's deadlines while it lives.
  void watch(std::weak_ptr<ReportDecoder> decoder);
  // A slot with this deadline was armed.
  void expect(Clock::time_point deadline);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::weak_ptr<ReportDecoder>> decoders_;
  // When the thread looks next, in steady-clock ticks; the maximum when idle.
  std::atomic<Clock::rep> target_{INT64_MAX};
  bool started_ = false;
};

}  // namespace zuvi::api::zuvi_device::report_codec
