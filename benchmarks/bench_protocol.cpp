// Library cost of a request/reply round trip and of multi-report reads,
// against the emulated firmware answering at once. "cpu_us_per_op" is the
// process CPU time (every thread, the emulated device's included) per round
// trip.
#include <benchmark/benchmark.h>
#include <time.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "support/attached_device.hpp"
#include "support/emulated_hid/descriptors.hpp"

namespace {

using namespace zuvi::testing;
using zuvi::api::zuvi_device::device::Record;
using zuvi::api::zuvi_device::byte_converter::RwBytes;

// Also the upper limit for the argument of RoundTripDevices, which indexes the attached devices by
// caller number without a check.
constexpr std::size_t kMostDevices = 16;

// CLOCK_PROCESS_CPUTIME_ID adds up the time of all threads, so callers take the difference of two
// readings; time spent asleep does not count.
double process_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Bench {
  // Must stay the first member: the initializers of the two devices below call attach(), which
  // uses the backend.
  std::shared_ptr<EmulatedHidBackend> backend = start_library();
  AttachedDevice fast = attach("B22", protocol_descriptor());
  AttachedDevice slow = attach("B21", protocol_descriptor_64());
  std::vector<AttachedDevice> many;

  Bench() {
    for (std::size_t i = 0; i < kMostDevices; ++i)
      many.push_back(attach("M" + std::to_string(i), protocol_descriptor()));
  }

  AttachedDevice attach(const std::string& serial, Bytes descriptor) {
    EmulatedDevice::Config config;
    config.serial_number = serial;
    config.interfaces = {{"", std::move(descriptor), {}}};
    auto device = plug_and_attach(*backend, std::make_shared<EmulatedDevice>(config));
    // Command 0x00 answers with 40 bytes for the round trips. Command 0x20 answers with 65536
    // bytes, the length Read64KiB counts per iteration, so the two must change together.
    device.firmware->on(0x00, [](const FirmwareRequest&) { return FirmwareReply{0, Bytes(40, 1)}; });
    device.firmware->on(0x20, [](const FirmwareRequest&) { return FirmwareReply{0, Bytes(65536, 7)}; });
    return device;
  }
};

Bench& bench() {
  // Built on first use, shared by all benchmarks here and never deleted, so no device is torn down
  // while the process exits.
  static Bench* instance = new Bench();
  return *instance;
}

// Blocks until the reply or the failure is there, so a caller has at most one request under way on
// its device.
bool round_trip(const AttachedDevice& d, std::uint8_t report_id) {
  return d.device.request(report_id, 0x13, 0x00, 0, Record(RwBytes::new_({}))).get().has_value();
}

void RoundTrip(benchmark::State& state) {
  // The argument is the report id itself: 0x22 picks the device with the larger reports, 0x21 the
  // one with protocol_descriptor_64. bench() runs before the first clock reading, which keeps
  // attaching the devices out of the CPU figure.
  auto& d = state.range(0) == 0x22 ? bench().fast : bench().slow;
  auto id = static_cast<std::uint8_t>(state.range(0));
  const double cpu_before = process_cpu_seconds();
  for (auto _ : state)
    if (!round_trip(d, id)) state.SkipWithError("no reply");
  state.counters["cpu_us_per_op"] =
      (process_cpu_seconds() - cpu_before) * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(RoundTrip)->Arg(0x21)->Arg(0x22)->UseRealTime();

// Every device has a caller thread of its own, all asking at once; one
// iteration is kRoundsPerIteration round trips per device. Callers sleep
// between iterations, so only the round trips themselves cost CPU.
constexpr long kRoundsPerIteration = 500;

void RoundTripDevices(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  auto& b = bench();
  // The mutex guards iteration, finished and stop. failed is atomic because callers set it without
  // holding the lock.
  std::mutex mutex;
  std::condition_variable changed;
  long iteration = 0;
  std::size_t finished = 0;
  bool stop = false;
  std::atomic<bool> failed{false};
  std::vector<std::thread> callers;
  for (std::size_t i = 0; i < count; ++i)
    callers.emplace_back([&, i] {
      // The last iteration this caller has served. A caller runs once per increase of iteration,
      // and the main thread waits for all callers before the next increase, so none is missed.
      long seen = 0;
      for (;;) {
        {
          std::unique_lock lock(mutex);
          changed.wait(lock, [&] { return stop || iteration != seen; });
          if (stop) return;
          seen = iteration;
        }
        // A failed round trip is only noted. The caller still finishes its rounds and counts
        // itself, otherwise the main thread would wait forever.
        for (long r = 0; r < kRoundsPerIteration; ++r)
          if (!round_trip(b.many[i], 0x22)) failed = true;
        std::lock_guard lock(mutex);
        ++finished;
        // The one condition variable serves both directions, so waking a single waiter could reach
        // another caller instead of the main thread.
        changed.notify_all();
      }
    });
  const double cpu_before = process_cpu_seconds();
  for (auto _ : state) {
    std::unique_lock lock(mutex);
    // Reset and increase happen under one lock, before any caller can wake and count itself in the
    // new iteration.
    finished = 0;
    ++iteration;
    changed.notify_all();
    changed.wait(lock, [&] { return finished == count; });
  }
  // Read before the callers are stopped, so ending the threads is not counted.
  const double cpu = process_cpu_seconds() - cpu_before;
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  changed.notify_all();
  // The callers hold references to the locals above, so they must end before this function
  // returns; failed is final only after this.
  for (auto& t : callers) t.join();
  if (failed) state.SkipWithError("no reply");
  // With 4 devices one iteration makes 4 * 500 = 2000 requests. kIsRate divides the total by the
  // measured time, which is wall time under UseRealTime.
  const double requests = static_cast<double>(state.iterations()) * static_cast<double>(count) *
                          static_cast<double>(kRoundsPerIteration);
  state.counters["requests_per_s"] = benchmark::Counter(requests, benchmark::Counter::kIsRate);
  state.counters["cpu_us_per_op"] = cpu * 1e6 / requests;
}
BENCHMARK(RoundTripDevices)->Arg(1)->Arg(4)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);

void Read64KiB(benchmark::State& state) {
  auto& d = state.range(0) == 0x22 ? bench().fast : bench().slow;
  auto id = static_cast<std::uint8_t>(state.range(0));
  for (auto _ : state) {
    auto reply = d.device.request(id, 0x13, 0x20, 0, Record(RwBytes::new_({}))).get();
    if (!reply) state.SkipWithError("no reply");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 65536);
}
BENCHMARK(Read64KiB)->Arg(0x21)->Arg(0x22)->UseRealTime();

}  // namespace
