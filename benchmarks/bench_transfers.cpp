// A 1 MiB image-store write and read against the emulated firmware over a
// link paced like USB: each direction carries one report per slot, and a
// reply leaves at the earliest in the slot after its request. The protocol
// moves one chunk per round trip, so the fastest the link allows is one chunk
// per slot; the counter "of_bound" is the measured share of that.
#include <benchmark/benchmark.h>

#include "support/attached_device.hpp"
#include "support/emulated_firmware/addressable_stores.hpp"
#include "support/emulated_hid/descriptors.hpp"

namespace {

using namespace zuvi::testing;
using namespace std::chrono_literals;
using zuvi::api::zuvi_device::byte_converter::RwBytes;
using zuvi::api::zuvi_device::structures::DisplayAssets;

constexpr std::size_t kImageSize = 1 << 20;

struct Link {
  AttachedDevice pad;
  std::unique_ptr<AddressableStores> stores;
  std::chrono::nanoseconds slot;
  std::size_t chunk;
};

Link& link(bool hispeed) {
  static auto backend = start_library();
  static Link* links[2] = {nullptr, nullptr};
  Link*& l = links[hispeed];
  if (!l) {
    EmulatedDevice::Config config;
    config.serial_number = hispeed ? "HS" : "FS";
    config.interfaces = {{"", hispeed ? protocol_descriptor() : protocol_descriptor_64(), {}}};
    l = new Link{plug_and_attach(*backend, std::make_shared<EmulatedDevice>(config)), nullptr,
                 hispeed ? std::chrono::nanoseconds(125us) : std::chrono::nanoseconds(1ms),
                 hispeed ? 1012u : 52u};
    l->stores = std::make_unique<AddressableStores>(*l->pad.firmware);
    l->stores->set_slot(0x20, 0, Bytes(kImageSize));
    l->pad.hid->pace_link(l->slot);
  }
  return *l;
}

void report_bound(benchmark::State& state, const Link& l, double seconds_per_run) {
  const double chunks = static_cast<double>((kImageSize + l.chunk - 1) / l.chunk);
  const double bound_seconds = chunks * std::chrono::duration<double>(l.slot).count();
  state.counters["of_bound"] = bound_seconds / seconds_per_run;
  state.counters["KiB/s"] = static_cast<double>(kImageSize) / 1024 / seconds_per_run;
}

void Write1MiB(benchmark::State& state) {
  auto& l = link(state.range(0) == 1);
  Bytes image(kImageSize);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
  auto assets = DisplayAssets::new_(RwBytes::new_(image));
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!l.pad.device.set_display_assets(0, assets, 0, nullptr).get()) state.SkipWithError("write failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  report_bound(state, l, seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(Write1MiB)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void Read1MiB(benchmark::State& state) {
  auto& l = link(state.range(0) == 1);
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!l.pad.device.get_display_assets(0).get()) state.SkipWithError("read failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  report_bound(state, l, seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(Read1MiB)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
