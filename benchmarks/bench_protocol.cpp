// Library cost of a request/reply round trip and of multi-report reads,
// against the emulated firmware answering at once.
#include <benchmark/benchmark.h>

#include "support/attached_device.hpp"
#include "support/emulated_hid/descriptors.hpp"

namespace {

using namespace zuvi::testing;
using zuvi::api::zuvi_device::device::Record;
using zuvi::api::zuvi_device::byte_converter::RwBytes;

struct Bench {
  std::shared_ptr<EmulatedHidBackend> backend = start_library();
  AttachedDevice fast = attach("B22", protocol_descriptor());
  AttachedDevice slow = attach("B21", protocol_descriptor_64());

  AttachedDevice attach(const std::string& serial, Bytes descriptor) {
    EmulatedDevice::Config config;
    config.serial_number = serial;
    config.interfaces = {{"", std::move(descriptor), {}}};
    auto device = plug_and_attach(*backend, std::make_shared<EmulatedDevice>(config));
    device.firmware->on(0x00, [](const FirmwareRequest&) { return FirmwareReply{0, Bytes(40, 1)}; });
    device.firmware->on(0x20, [](const FirmwareRequest&) { return FirmwareReply{0, Bytes(65536, 7)}; });
    return device;
  }
};

Bench& bench() {
  static Bench* instance = new Bench();
  return *instance;
}

void RoundTrip(benchmark::State& state) {
  auto& d = state.range(0) == 0x22 ? bench().fast : bench().slow;
  auto id = static_cast<std::uint8_t>(state.range(0));
  for (auto _ : state) {
    auto reply = d.device.request(id, 0x13, 0x00, 0, Record(RwBytes::new_({}))).get();
    if (!reply) state.SkipWithError("no reply");
  }
}
BENCHMARK(RoundTrip)->Arg(0x21)->Arg(0x22)->UseRealTime();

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
