// Flashing a 256 KiB image through the emulated bootloader over a link paced
// like full-speed USB: each direction carries one report per 1 ms slot, and a
// reply leaves at the earliest in the slot after its request. The bootloader
// takes one 32-byte chunk per round trip, so the fastest the link allows is
// one chunk per slot (plus the erase and the verify); the counter "of_bound"
// is the measured share of that.
#include <benchmark/benchmark.h>

#include "support/connection_recorder.hpp"
#include "support/emulated_bootloader/emulated_bootloader.hpp"
#include "support/emulated_bootloader/firmware_image.hpp"
#include "support/emulated_hid/descriptors.hpp"
#include "zuvi/api/bootloader/flash_sequence.hpp"

namespace {

using namespace zuvi::testing;
using namespace std::chrono_literals;
using zuvi::api::bootloader::HidPassiveRW;

constexpr std::size_t kImageSize = 256 * 1024;
constexpr auto kSlot = 1ms;

struct Link {
  std::shared_ptr<EmulatedHidBackend> backend;
  std::shared_ptr<EmulatedDevice> device;
  std::unique_ptr<EmulatedBootloader> bootloader;
  std::shared_ptr<HidPassiveRW> channel;
};

Link& link() {
  static Link* l = [] {
    auto* made = new Link;
    made->backend = EmulatedHidBackend::install();
    static ConnectionRecorder recorder;
    zuvi::api::hid::hid_api::sub_connection_changed(recorder.handle()).get();
    EmulatedDevice::Config config;
    config.serial_number = "BLFS";
    config.interfaces = {{"", bootloader_descriptor(), {}}};
    made->device = std::make_shared<EmulatedDevice>(config);
    made->bootloader = std::make_unique<EmulatedBootloader>(made->device, EmulatedBootloader::Identity{},
                                                             BootloaderConventions{});
    made->backend->plug(made->device);
    const auto uuid = recorder.wait_for(1).at(0).first;
    made->channel = *HidPassiveRW::create(zuvi::api::hid::hid_api::HidDevice{uuid}).get();
    made->device->pace_link(kSlot);
    return made;
  }();
  return *l;
}

void Flash256KiB(benchmark::State& state) {
  auto& l = link();
  zuvi::api::bootloader::FlashRequest request;
  request.image = make_firmware_image(kImageSize);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto result = zuvi::api::bootloader::flash_image(l.channel, request, {}).get();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!result.ok()) state.SkipWithError(result.message.c_str());
    state.SetIterationTime(took.count());
    seconds += took.count();
  }
  const double runs = static_cast<double>(state.iterations());
  const double slots = static_cast<double>(kImageSize / zuvi::api::bootloader::kChunkSize + 2);
  const double bound = slots * std::chrono::duration<double>(kSlot).count();
  state.counters["of_bound"] = bound / (seconds / runs);
  state.counters["KiB/s"] = static_cast<double>(kImageSize) / 1024 / (seconds / runs);
}
BENCHMARK(Flash256KiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
