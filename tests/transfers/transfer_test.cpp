#include <gtest/gtest.h>

#include <thread>

#include "support/attached_device.hpp"
#include "support/emulated_firmware/addressable_stores.hpp"
#include "support/emulated_hid/descriptors.hpp"
#include "support/log_capture.hpp"
#include "zuvi/runtime/device_waits.hpp"

namespace zuvi::testing {
namespace {

using api::zuvi_device::ZuviDevice;
using api::zuvi_device::device::ScreenLayer;
using api::zuvi_device::byte_converter::RwBytes;
using api::zuvi_device::structures::DisplayAssets;
using api::zuvi_device::structures::ZuviScript;
using namespace std::chrono_literals;

constexpr std::uint8_t kScripts = 0x1A, kImages = 0x20, kMenus = 0x2B;

Bytes pattern(std::size_t n, std::uint8_t seed = 1) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 13 + seed);
  return b;
}

// Records the progress values of a write; answers false from `stop_after` on.
struct ProgressLog {
  std::vector<float> values;
  std::size_t stop_after = SIZE_MAX;
  api::zuvi_device::device::ProgressCallback callback() {
    return [this](float f) {
      values.push_back(f);
      return values.size() < stop_after;
    };
  }
};

class Transfers : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    api::zuvi_device::device::set_timing({1000ms, 500ms, 2000ms});
    backend = start_library();
    EmulatedDevice::Config config;
    config.serial_number = "T1";
    config.interfaces = {{"", hispeed() ? protocol_descriptor() : protocol_descriptor_64(), {}}};
    pad = plug_and_attach(*backend, std::make_shared<EmulatedDevice>(config));
    stores = std::make_unique<AddressableStores>(*pad.firmware);
  }
  bool hispeed() const { return GetParam(); }
  std::size_t chunk() const { return hispeed() ? 1012 : 52; }

  LogCapture log;
  std::shared_ptr<EmulatedHidBackend> backend;
  AttachedDevice pad;
  std::unique_ptr<AddressableStores> stores;
};

INSTANTIATE_TEST_SUITE_P(Link, Transfers, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "HighSpeed" : "FullSpeed"; });

TEST_P(Transfers, WritesCoverWholeBlocksInChunksThatFillOneReport) {
  struct Case {
    std::size_t length;
    std::uint64_t address;
    std::uint32_t start, end;
  };
  const Case cases[] = {
      {10000, 5000, 4096, 12288},  // data and zero padding to the block end
      {8192, 0, 0, 8192},          // whole blocks, nothing added
      {8192, 8192, 8192, 12288},   // a block of zeros just past the data
      {4096, 0, 0, 4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.length << " at " << c.address);
    stores->set_slot(kImages, 0, Bytes(16384, 0xEE));
    Bytes image = pattern(c.length);
    ProgressLog progress;
    auto before = stores->writes(kImages).size();
    ASSERT_TRUE(pad.device.set_display_assets(0, DisplayAssets::new_(RwBytes::new_(image)), c.address,
                                              progress.callback()).get());
    auto writes = stores->writes(kImages);
    std::vector<std::uint32_t> sent(writes.begin() + static_cast<std::ptrdiff_t>(before), writes.end());
    const std::size_t n = (c.end - c.start + chunk() - 1) / chunk();
    ASSERT_EQ(sent.size(), n);
    for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(sent[k], c.start + k * chunk());
    ASSERT_EQ(progress.values.size(), n);
    EXPECT_FLOAT_EQ(progress.values.front(), 1.0f / static_cast<float>(n));
    EXPECT_FLOAT_EQ(progress.values.back(), 1.0f);

    Bytes slot = stores->slot(kImages, 0);
    Bytes expected(16384, 0xEE);
    for (std::uint32_t a = c.start; a < c.end; ++a) expected[a] = a < c.length ? image[a] : 0;
    EXPECT_EQ(slot, expected);
  }
}

TEST_P(Transfers, RefusedWritesSendNothing) {
  stores->set_slot(kImages, 0, Bytes(16384));
  struct Case {
    std::size_t length;
    std::uint64_t address;
    const char* line;
  };
  const Case cases[] = {
      {10000, 20000, "Can not get ref_at in set_addressable_data 0"},
      {8192, 12288, "Can not get ref_at in set_addressable_data 1"},
      {0, 0, "set_addressable_data: no data to write"},
      {4096, std::uint64_t{1} << 33, "Can not get ref_at in set_addressable_data 1"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(pad.device.set_display_assets(0, DisplayAssets::new_(RwBytes::new_(Bytes(c.length))),
                                               c.address, nullptr).get());
    EXPECT_TRUE(log.wait_for(c.line)) << c.line;
  }
  EXPECT_TRUE(stores->writes(kImages).empty());
}

TEST_P(Transfers, AChunkRefusedThreeTimesIsReportedAndTheRestStillGoesOut) {
  stores->set_slot(kScripts, 1, Bytes(8192));
  const std::uint32_t third = static_cast<std::uint32_t>(3 * chunk());
  stores->fault_at(kScripts, third, {.refuse = 3});
  Bytes script = pattern(8192);
  EXPECT_FALSE(pad.device.set_script(1, ZuviScript::new_(RwBytes::new_(script)), 0, nullptr).get());
  EXPECT_TRUE(log.wait_for("send addressable data failed with packets [3]"));
  auto writes = stores->writes(kScripts);
  EXPECT_EQ(std::count(writes.begin(), writes.end(), third), 3);
  EXPECT_EQ(writes.back(), (8192 - 1) / chunk() * chunk());

  // One refusal then success: retried, and the write is whole.
  stores->fault_at(kScripts, third, {.refuse = 1});
  EXPECT_TRUE(pad.device.set_script(1, ZuviScript::new_(RwBytes::new_(script)), 0, nullptr).get());
  EXPECT_EQ(stores->slot(kScripts, 1), script);
}

TEST_P(Transfers, ALateConfirmationIsNotTakenForTheNextChunk) {
  stores->set_slot(kScripts, 0, Bytes(4096));
  stores->fault_at(kScripts, 0, {.drop = 1});
  pad.firmware->delay_replies(0ms);
  Bytes script = pattern(4096);
  // The first chunk's first try gets no answer; its retry does. Every chunk is
  // confirmed by a reply carrying its own address.
  EXPECT_TRUE(pad.device.set_script(0, ZuviScript::new_(RwBytes::new_(script)), 0, nullptr).get());
  EXPECT_EQ(stores->slot(kScripts, 0), script);
}

// Chunk replies lost, late, repeated or for another address: every
// transfer still ends whole, as the three tries per chunk allow.
TEST_P(Transfers, ChunkRepliesGoneAstrayStillEndInAWholeTransfer) {
  struct Case {
    const char* name;
    AddressableStores::ChunkFault fault;
    int duplicates;
    std::chrono::milliseconds delay;
  };
  const Case cases[] = {
      {"dropped", {.drop = 2}, 0, 0ms},
      {"other address", {.wrong_address = 2}, 0, 0ms},
      {"duplicated", {}, 6, 0ms},
      {"delayed", {}, 0, 3ms},
  };
  const std::uint32_t third = static_cast<std::uint32_t>(3 * chunk());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes script = pattern(8192, static_cast<std::uint8_t>(c.duplicates + c.delay.count()));
    stores->set_slot(kScripts, 2, Bytes(8192));
    stores->fault_at(kScripts, third, c.fault);
    pad.firmware->duplicate_replies(c.duplicates);
    pad.firmware->delay_replies(c.delay);
    EXPECT_TRUE(pad.device.set_script(2, ZuviScript::new_(RwBytes::new_(script)), 0, nullptr).get());
    EXPECT_EQ(stores->slot(kScripts, 2), script);

    stores->fault_at(kScripts, third, c.fault);
    pad.firmware->duplicate_replies(c.duplicates);
    auto read = pad.device.get_script(2).get();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->second.bytes().into_vec(), script);
    pad.firmware->delay_replies(0ms);
  }
}

TEST_P(Transfers, ProgressCanCancel) {
  // Progress runs beside the transfer, so a stop takes effect a chunk or two
  // later; a paced link keeps the write long enough to see it stop early.
  constexpr std::size_t kLength = 65536;
  stores->set_slot(kImages, 0, Bytes(kLength));
  pad.hid->pace_link(1ms);
  ProgressLog progress;
  progress.stop_after = 1;
  EXPECT_FALSE(pad.device.set_display_assets(0, DisplayAssets::new_(RwBytes::new_(pattern(kLength))), 0,
                                             progress.callback()).get());
  EXPECT_TRUE(log.wait_for("set_addressable_data: on_progress done at index 1"));
  EXPECT_EQ(progress.values.size(), 1u);  // never asked again once it said stop
  const std::size_t all_chunks = (kLength + chunk() - 1) / chunk();
  EXPECT_LT(stores->writes(kImages).size(), all_chunks / 2);
}

TEST_P(Transfers, WholeSlotsReadBackExactly) {
  Bytes script = pattern(5000, 7);
  stores->set_slot(kScripts, 0, script);
  stores->set_slot(kScripts, 1, pattern(300, 9));
  auto read = pad.device.get_script(0).get();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->first, 5000u);
  EXPECT_EQ(read->second.into_vec(), script);

  auto all = pad.device.get_all_scripts().get();
  ASSERT_EQ(all.size(), 2u);  // slot 2 has no length
  EXPECT_EQ(all[1].second.into_vec(), pattern(300, 9));
  EXPECT_EQ(pad.device.get_script_address_len(1).get(), 300u);
  EXPECT_EQ(pad.device.get_script_address_len(7).get(), 0u);
}

TEST_P(Transfers, ALastChunkLongerThanTheSlotStaysWhole) {
  // The device reports 4000 bytes, but its chunks run on to the block's end.
  const Bytes all = pattern(4096);
  pad.firmware->on(kImages, [&](const FirmwareRequest& r) -> std::optional<FirmwareReply> {
    if (r.payload == Bytes{0xFF, 0xFF, 0xFF, 0xFF}) return FirmwareReply{17, {0xA0, 0x0F, 0, 0}};
    std::uint32_t a = r.payload[0] | (r.payload[1] << 8);
    Bytes reply = r.payload;
    std::size_t n = std::min<std::size_t>(chunk(), 4096 - a);
    reply.insert(reply.end(), all.begin() + a, all.begin() + a + static_cast<std::ptrdiff_t>(n));
    return FirmwareReply{0, reply};
  });
  auto read = pad.device.get_display_assets(0).get();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->first, 4000u);
  Bytes bytes = read->second.into_vec();
  const std::size_t whole_chunks = (4000 + chunk() - 1) / chunk() * chunk();
  EXPECT_EQ(bytes, Bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(whole_chunks)));
}

TEST_P(Transfers, AReadThatCannotBeCompletedIsAbsentNeverZeroFilled) {
  struct Case {
    AddressableStores::ChunkFault fault;
    const char* line;
  };
  const Case cases[] = {
      {{.drop = 3}, "Can not get data at address"},
      {{.refuse = 3}, "Can not get data at address"},
      {{.no_data = 1}, "Can not get data for data_packet"},
  };
  for (const auto& c : cases) {
    stores->set_slot(kScripts, 0, pattern(4096));
    stores->fault_at(kScripts, static_cast<std::uint32_t>(2 * chunk()), c.fault);
    EXPECT_FALSE(pad.device.get_script(0).get()) << c.line;
    EXPECT_TRUE(log.wait_for(c.line)) << c.line;
  }
  // A chunk that answers with another address is not taken: after its time-out
  // the chunk is asked again and the read completes with the right bytes.
  stores->fault_at(kScripts, static_cast<std::uint32_t>(chunk()), {.wrong_address = 1});
  auto read = pad.device.get_script(0).get();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->second.into_vec(), pattern(4096));
  EXPECT_TRUE(log.wait_for("Reply does not match its request: 1A 00"));
}

TEST_P(Transfers, InsaneSizesAreRefusedBeforeAnythingIsAllocated) {
  pad.firmware->on(kScripts, [](const FirmwareRequest&) {
    return FirmwareReply{17, {0xFF, 0xFF, 0xFF, 0x7F}};
  });
  EXPECT_FALSE(pad.device.get_script(0).get());
  EXPECT_TRUE(log.wait_for("Region size too large: 2147483647"));
}

TEST_P(Transfers, StreamingHandsOverSizeChunksAndEndMark) {
  std::vector<Bytes> seen;
  auto sink = api::utility::create_safe_callback_vecu8([&](Bytes b) {
    seen.push_back(std::move(b));
    return true;
  });
  stores->set_slot(kImages, 2, pattern(2000));
  pad.device.get_display_assets_data_stream(2, sink).get();
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), (Bytes{0xD0, 0x07, 0, 0}));
  EXPECT_TRUE(seen.back().empty());
  Bytes joined;
  for (std::size_t i = 1; i + 1 < seen.size(); ++i) joined.insert(joined.end(), seen[i].begin(), seen[i].end());
  EXPECT_EQ(joined, pattern(2000));

  seen.clear();
  pad.device.get_display_assets_data_stream(9, sink).get();  // no such slot
  EXPECT_EQ(seen, std::vector<Bytes>{Bytes{}});

  seen.clear();
  stores->fault_at(kImages, static_cast<std::uint32_t>(chunk()), {.drop = 4});
  pad.device.get_display_assets_data_stream(2, sink).get();
  EXPECT_EQ(seen.size(), 3u);  // size, first chunk, end mark: the missing chunk ends it
}

TEST_P(Transfers, MenuAssetsAndLcdLists) {
  stores->set_slot(kMenus, 0, pattern(4096));
  auto chunk0 = pad.device.get_menu_assets(0).get();
  ASSERT_TRUE(chunk0);
  EXPECT_EQ(chunk0->address(), 0u);
  EXPECT_EQ(chunk0->data()->size(), chunk());
  EXPECT_TRUE(pad.device.set_menu_assets(0, RwBytes::new_(pattern(4096, 3)), 0, nullptr).get());
  EXPECT_EQ(stores->slot(kMenus, 0), pattern(4096, 3));

  pad.firmware->on(0x23, [](const FirmwareRequest& r) {
    return r.index < 2 ? FirmwareReply{0, Bytes(20, r.index)} : FirmwareReply{16, {}};
  });
  auto sleep = pad.device.get_lcd_draw_datas(ScreenLayer::sleep).get();
  ASSERT_EQ(sleep.size(), 2u);
  EXPECT_EQ(sleep[1].into_vec(), Bytes(20, 1));
}

TEST_P(Transfers, ScreenBufferPullReturnsTheFrameGatheredSinceTheLastPull) {
  stores->set_frame(pattern(300));
  EXPECT_EQ(pad.device.pull_screen_buffer(12).get(), Bytes(12, 0));
  std::vector<std::uint8_t> frame;
  for (int i = 0; i < 500; ++i) {
    frame = pad.device.pull_screen_buffer(300).get();
    if (frame == pattern(300)) break;
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(frame, pattern(300));
  EXPECT_EQ(pad.device.pull_screen_buffer(8).get().size(), 8u);
  pad.device.passiv_mode().get();
  EXPECT_TRUE(pad.device.pull_screen_buffer(8).get().empty());
}

// A device slow to take requests gets no queue of pulls: a pull whose
// request has not gone out yet stands for those after it, which would
// otherwise hold back every other request behind them.
TEST_P(Transfers, APullWaitingToGoOutIsNotAskedAgain) {
  stores->set_frame(pattern(300));
  pad.hid->faults().write_delay_ms = 200;
  const std::size_t before = pad.firmware->received().size();
  // Ten pulls from a thread that never writes itself, as the program's UI
  // thread pulls: the first one's request is still on its way.
  std::thread([&] {
    zuvi::runtime::avoid_device_waits_on_this_thread();
    for (int i = 0; i < 10; ++i) pad.device.pull_screen_buffer(300).get();
  }).join();
  ASSERT_TRUE(pad.firmware->wait_received(before + 1));
  pad.hid->faults().write_delay_ms = 0;
  // A request after them goes out, answered, behind the one pull alone.
  stores->set_slot(kMenus, 0, pattern(4096));
  EXPECT_TRUE(pad.device.get_menu_assets(0).get());
  std::size_t pulls = 0;
  for (const auto& request : pad.firmware->received()) pulls += request.cmd == 0x25;
  EXPECT_EQ(pulls, 1u);
  // Once it went out, the next pull asks again.
  const std::size_t asked = pad.firmware->received().size();
  pad.device.pull_screen_buffer(300).get();
  EXPECT_TRUE(pad.firmware->wait_received(asked + 1));
}

TEST_P(Transfers, UnplugMidWriteEndsItAsAFailure) {
  // A paced link keeps the write going while the first progress call unplugs.
  constexpr std::size_t kLength = 65536;
  stores->set_slot(kImages, 0, Bytes(kLength));
  pad.hid->pace_link(1ms);
  ProgressLog progress;
  std::atomic<bool> unplugged{false};
  auto callback = [&](float f) {
    progress.values.push_back(f);
    if (!unplugged.exchange(true)) backend->unplug(pad.hid);
    return true;
  };
  EXPECT_FALSE(pad.device.set_display_assets(0, DisplayAssets::new_(RwBytes::new_(pattern(kLength))), 0,
                                             callback).get());
  EXPECT_FLOAT_EQ(progress.values.back(), 1.0f);
}

}  // namespace
}  // namespace zuvi::testing
