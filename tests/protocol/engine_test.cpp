/*
 * Runs requests through the whole device layer against emulated firmware, from encoding and
 * writing to matching replies and ending requests that get none. A test gives the firmware a
 * handler for a command, sends a request through ZuviDevice and waits on its task, often checking
 * the log for why it ended. The Engine fixture starts the library with its own time limits and
 * attaches one device before each test. The Concurrency tests reuse it to check which thread
 * writes and that callers do not mix their messages.
 */
#include <gtest/gtest.h>

#include <thread>

#include "zuvi/runtime/device_waits.hpp"

#include "support/attached_device.hpp"
#include "support/emulated_hid/descriptors.hpp"
#include "support/log_capture.hpp"

namespace zuvi::testing {
namespace {

using api::zuvi_device::ZuviDevice;
using api::zuvi_device::device::Record;
using api::zuvi_device::structures::StringContent;
using byte_converter = api::zuvi_device::byte_converter::RwBytes;
using namespace std::chrono_literals;
namespace runtime = zuvi::runtime;

// Each request left without a reply costs a test this long, and several delays below are derived
// from it.
constexpr auto kReplyLimit = 500ms;

Record bytes(Bytes b) { return Record(byte_converter::new_(std::move(b))); }
// std::get throws if the record holds a StringContent instead of bytes.
Bytes bytes_of(const Record& r) { return std::get<byte_converter>(r).into_vec(); }

// The descriptor decides how the device is addressed: protocol_descriptor gives report id 0x22,
// protocol_descriptor_64 gives 0x21.
std::shared_ptr<EmulatedDevice> device_with(const std::string& serial, Bytes descriptor) {
  EmulatedDevice::Config config;
  config.serial_number = serial;
  config.interfaces = {{"", std::move(descriptor), {}}};
  return std::make_shared<EmulatedDevice>(config);
}

class Engine : public ::testing::Test {
 protected:
  // The limits are set before the library starts, so they hold from the first request. A failed
  // assertion here skips the test's body.
  void SetUp() override {
    api::zuvi_device::device::set_timing({1000ms, kReplyLimit, 2000ms});
    backend = start_library();
    pad = plug_and_attach(*backend, device_with("E1", protocol_descriptor()));
    ASSERT_TRUE(pad.device.is_active_mode().get());
    // Command 0x10 answers its payload reversed; command 0x11 answers status = index.
    pad.firmware->on(0x10, [](const FirmwareRequest& r) {
      return FirmwareReply{0, Bytes(r.payload.rbegin(), r.payload.rend())};
    });
    pad.firmware->on(0x11, [](const FirmwareRequest& r) {
      return FirmwareReply{r.index, Bytes{0xAB, 0xCD, 0xEF, 0x01}};
    });
  }

  // Asks `pad` and blocks until the request has ended. The result is empty on a bad status, on
  // silence and when the device is not attached.
  std::optional<Record> ask(std::uint8_t cmd, std::uint8_t index, Bytes payload = {}) {
    return pad.device.request(pad.device.get_report_id(), 0x13, cmd, index, bytes(std::move(payload))).get();
  }

  LogCapture log;
  std::shared_ptr<EmulatedHidBackend> backend;
  AttachedDevice pad;
};

TEST_F(Engine, LongMessagesTravelBothWaysOnEitherReportId) {
  auto slow = plug_and_attach(*backend, device_with("E2", protocol_descriptor_64()));
  slow.firmware->on(0x10, [](const FirmwareRequest& r) {
    return FirmwareReply{0, Bytes(r.payload.rbegin(), r.payload.rend())};
  });
  EXPECT_TRUE(pad.device.is_hispeed());
  EXPECT_EQ(slow.device.get_report_id(), 0x21);
  EXPECT_EQ(ZuviDevice::from_uuid(pad.device.uuid).vid(), 0x8089);
  EXPECT_EQ(pad.device.pid(), 0x0001);
  EXPECT_FALSE(ZuviDevice{777}.pid());
  Bytes message(3000);
  // 31 is odd, so 256 neighbouring bytes all differ and a lost or swapped report changes the
  // result. The message takes three reports on `pad` and over fifty on `slow`.
  for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i * 31);
  Bytes reversed(message.rbegin(), message.rend());
  for (auto* d : {&pad, &slow}) {
    auto reply = d->device.request(d->device.get_report_id(), 0x13, 0x10, 0, bytes(message)).get();
    ASSERT_TRUE(reply);
    EXPECT_EQ(bytes_of(*reply), reversed);
    EXPECT_EQ(d->firmware->checksum_failures(), 0);
  }
}

TEST_F(Engine, StatusDecidesWhetherARequestDeliversItsRecord) {
  struct Case {
    std::uint8_t status;
    bool delivered;
  };
  // Statuses 2 and 3 count as success because they name the encoding of a text reply. The other
  // nonzero ones here end the request without a record, even though the reply carries data.
  const Case cases[] = {{0, true}, {2, true}, {3, true}, {4, false}, {16, false}, {17, false}, {63, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.status));
    EXPECT_EQ(ask(0x11, c.status).has_value(), c.delivered);
    auto with_header =
        pad.device.request_with_header(0x22, 0x13, 0x11, c.status, bytes({})).get();
    ASSERT_TRUE(with_header);  // the raw exchange always yields the reply
    EXPECT_EQ(with_header->first.status(), c.status);
    EXPECT_EQ(bytes_of(with_header->second), (Bytes{0xAB, 0xCD, 0xEF, 0x01}));
  }
  // No handler is set for 0x33; the firmware answers that with an error status, not with silence.
  EXPECT_FALSE(ask(0x33, 0));  // no such command
  EXPECT_TRUE(log.wait_for("Cmd does not exist: 33 00"));
}

TEST_F(Engine, TextRequestsCarryTheirEncodingInTheStatus) {
  pad.firmware->on(0x17, [](const FirmwareRequest& r) {
    return FirmwareReply{2, r.payload};  // answers in GB18030
  });
  auto text = StringContent::new_(byte_converter::new_(Bytes(200, 0x41)));
  // The encoding travels in the header's status field, outside the payload: 4 goes out with the
  // request, and the reply's 2 comes back as the encoding byte of the new record.
  text.encoding_byte(4);
  auto reply = pad.device.request(0x22, 0x13, 0x17, 1, Record(text)).get();
  ASSERT_TRUE(reply);
  EXPECT_EQ(pad.firmware->received().back().status, 4);
  const auto& content = std::get<StringContent>(*reply);
  EXPECT_EQ(content.encoding_byte(), 2);
  EXPECT_EQ(content.into_vec(), Bytes(200, 0x41));

  auto no_encoding = StringContent::empty();
  no_encoding.encoding_byte(std::nullopt);
  EXPECT_FALSE(pad.device.request(0x22, 0x13, 0x17, 1, Record(no_encoding)).get());
  EXPECT_TRUE(log.wait_for("Request with header: Encode report failed: Bad encoding byte in StringContent"));
}

TEST_F(Engine, SilenceEndsInAnAbsentResultAndLeavesNoTrace) {
  pad.firmware->on(0x10, [](const FirmwareRequest&) { return std::nullopt; });
  EXPECT_FALSE(ask(0x10, 0));
  // The numbers are report id, command and index, in hex.
  EXPECT_TRUE(log.wait_for("request_response Timeout (22, 10, 00)"));
  EXPECT_TRUE(log.wait_for("Request with header: No response from device"));
  // The same key again: had the first request left its slot queued, that older slot would take
  // this reply and the second request would go unanswered.
  pad.firmware->on(0x10, [](const FirmwareRequest&) { return FirmwareReply{0, {7}}; });
  EXPECT_EQ(bytes_of(*ask(0x10, 0)), Bytes{7});
}

TEST_F(Engine, ASilentDeviceNeverHoldsUpAnother) {
  auto other = plug_and_attach(*backend, device_with("E4", protocol_descriptor()));
  other.firmware->on(0x10, [](const FirmwareRequest&) { return FirmwareReply{0, {9}}; });
  pad.firmware->on(0x10, [](const FirmwareRequest&) { return std::nullopt; });
  std::vector<runtime::Task<std::optional<Record>>> stuck;
  for (int i = 0; i < 32; ++i)
    stuck.push_back(pad.device.request(0x22, 0x13, 0x10, static_cast<std::uint8_t>(i), bytes({})));
  // 250 ms is too short for the silent requests to time out first, so an answer that had queued
  // behind them would miss it. The outer optional says the answer came in time, the inner that it
  // holds a record.
  auto answer = other.device.request(0x22, 0x13, 0x10, 0, bytes({})).wait_for(kReplyLimit / 2);
  ASSERT_TRUE(answer);  // answered while all 32 requests to the silent device still wait
  EXPECT_EQ(bytes_of(**answer), Bytes{9});
  for (auto& t : stuck) EXPECT_FALSE(t.get());
}

TEST_F(Engine, DuplicatedAndCorruptedRepliesAreNotTakenForLaterOnes) {
  // The spare copy of the first reply must be dropped, or it would answer the second request,
  // which has the same key.
  pad.firmware->duplicate_replies(1);
  EXPECT_EQ(bytes_of(*ask(0x10, 0, {1, 2})), (Bytes{2, 1}));
  EXPECT_EQ(bytes_of(*ask(0x10, 0, {3, 4})), (Bytes{4, 3}));

  // A damaged reply is thrown away without ending the request, which then runs into the reply
  // limit.
  pad.firmware->corrupt_replies(1);
  EXPECT_FALSE(ask(0x10, 0, {5}));
  EXPECT_TRUE(log.wait_for("Failed to join packet: CRC error, broken packet"));
  EXPECT_EQ(bytes_of(*ask(0x10, 0, {6, 7})), (Bytes{7, 6}));
}

TEST_F(Engine, ALateReplyThatArrivesBeforeTheNextRequestIsSentIsDropped) {
  // The reply comes 600 ms after the request, about 100 ms after the caller gave up.
  pad.firmware->delay_replies(kReplyLimit + 100ms);
  EXPECT_FALSE(ask(0x10, 0, {1}));
  pad.firmware->delay_replies(0ms);
  // The next request spans three reports and its first writes are slow: the
  // late reply comes while it is still being sent and is not its answer.
  pad.hid->faults().write_delay_ms = 150;
  // The late reply is due about 100 ms into this request, while its first write still takes 150
  // ms. The new slot is registered but not yet armed, so the reply counts as stale.
  Bytes message(3000, 0x5A);
  message[0] = 1;
  Bytes reversed(message.rbegin(), message.rend());
  auto reply = ask(0x10, 0, message);
  ASSERT_TRUE(reply);
  EXPECT_EQ(bytes_of(*reply), reversed);
  EXPECT_TRUE(log.wait_for("Stale reply dropped: 10 00"));
}

TEST_F(Engine, RequestAllIndexEndsOnABadStatus) {
  // Status 16 at index 5 ends the walk and adds no item. The log gives command, index and status
  // in hex, hence 10 for 16.
  pad.firmware->on(0x12, [](const FirmwareRequest& r) {
    if (r.index >= 5) return FirmwareReply{16, {}};
    return FirmwareReply{0, Bytes{r.index}};
  });
  auto items = pad.device.request_all_index(0x22, 0x12).get();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(bytes_of(items[4]), Bytes{4});
  EXPECT_TRUE(log.wait_for("Request all index: Response from device with bad status 12 05 10"));
  EXPECT_TRUE(log.wait_for("Request all index: Done with 5 elements"));
}

TEST_F(Engine, RequestAllIndexStopsAt255Items) {
  // Every index answers, so no bad status ends the walk. The cap does, before the one-byte index
  // could wrap to 0 and start over.
  pad.firmware->on(0x12, [](const FirmwareRequest& r) { return FirmwareReply{0, Bytes{r.index}}; });
  EXPECT_EQ(pad.device.request_all_index(0x22, 0x12).get().size(), 255u);
  EXPECT_TRUE(log.wait_for("Request all index: Reached end of index 12 "));
}

TEST_F(Engine, RequestAllIndexRetriesMissesAndGivesUpAfterEight) {
  pad.firmware->on(0x12, [](const FirmwareRequest& r) {
    if (r.index >= 2) return FirmwareReply{16, {}};
    return FirmwareReply{0, Bytes{r.index}};
  });
  // All seven fall on index 0, which is asked again after each miss; an eighth in a row would end
  // the walk.
  pad.firmware->drop_replies(7);  // seven misses, then answers: the list is whole
  EXPECT_EQ(pad.device.request_all_index(0x22, 0x12).get().size(), 2u);

  std::size_t before = pad.firmware->received().size();
  pad.firmware->on(0x12, [](const FirmwareRequest&) { return std::nullopt; });
  EXPECT_TRUE(pad.device.request_all_index(0x22, 0x12).get().empty());
  EXPECT_EQ(pad.firmware->received().size() - before, 8u);
  // Covers both walks: a miss repeats its index, and nothing is asked past 2, where the first list
  // ended.
  for (const auto& r : pad.firmware->received()) EXPECT_LE(r.index, 2);
  EXPECT_TRUE(log.wait_for("Request all index: Too many consecutive failures for cmd 12"));
  EXPECT_TRUE(log.wait_for("Request all index: Done with 0 elements"));
}

TEST_F(Engine, TextListsAskWithEncodingThree) {
  pad.firmware->on(0x17, [](const FirmwareRequest& r) {
    if (r.index >= 1) return FirmwareReply{16, {}};
    return FirmwareReply{3, Bytes{'h', 0, 'i', 0, 0, 0}};
  });
  auto items = pad.device.request_all_index(0x22, 0x17, /*text_records=*/true).get();
  ASSERT_EQ(items.size(), 1u);
  // The last request is the one for index 1, so the encoding is still sent after the first step.
  // The text is UTF-16LE with a closing zero, which str leaves out.
  EXPECT_EQ(pad.firmware->received().back().status, 3);
  EXPECT_EQ(std::get<StringContent>(items[0]).str(), "hi");
}

TEST_F(Engine, UnpluggingMidRequestEndsItAndDetaches) {
  pad.firmware->on(0x10, [this](const FirmwareRequest&) {
    // The handler runs on the thread that writes the request, so the unplug gets a thread of its
    // own. Nothing joins that thread, which is why it holds its own shared pointers.
    std::thread([hid = pad.hid, backend = backend] { backend->unplug(hid); }).detach();
    return std::nullopt;
  });
  EXPECT_FALSE(ask(0x10, 0));
  EXPECT_TRUE(wait_attached(pad.device, false));
  EXPECT_FALSE(ask(0x10, 0));
  EXPECT_TRUE(log.wait_for("No codec found for device"));
}

TEST_F(Engine, AttachAndDetachAreLoggedInOrderAndPassiveModeDetaches) {
  ASSERT_TRUE(log.wait_for("Device connection changed done"));
  auto lines = log.lines();
  const std::string uuid = uuid_string(pad.device.uuid);
  const std::vector<std::string> expected = {
      "CONNECTION_CALLBACK called: " + uuid + " true",
      "on_connection_changed called from CONNECTION_CALLBACK: " + uuid + " true",
      "Device connection changed " + uuid + " true",
      "Adding report listener for device " + uuid,
      "Device connection changed done"};
  // Other lines may stand between the expected ones. Each search starts at the previous match, so
  // a line that came too early is not found.
  auto pos = lines.begin();
  for (const auto& line : expected) {
    pos = std::find(pos, lines.end(), line);
    ASSERT_NE(pos, lines.end()) << line;
  }

  // The device stays plugged in, but requests to it end empty until active_mode attaches it again.
  EXPECT_TRUE(pad.device.passiv_mode().get());
  EXPECT_FALSE(pad.device.is_active_mode().get());
  EXPECT_FALSE(ask(0x10, 0));
  EXPECT_TRUE(ZuviDevice{12345}.passiv_mode().get());

  EXPECT_TRUE(pad.device.active_mode().get());
  EXPECT_EQ(bytes_of(*ask(0x10, 0, {1, 2})), (Bytes{2, 1}));
  EXPECT_TRUE(pad.device.active_mode().get());  // attaching twice keeps one listener
  EXPECT_EQ(bytes_of(*ask(0x10, 0, {3, 4})), (Bytes{4, 3}));
  // A second listener would pass each reply to the decoder twice, and the spare copy would log
  // this line.
  EXPECT_FALSE(log.contains("No waiter found"));

  auto keyboard_only = device_with("E3", keyboard_descriptor());
  backend->plug(keyboard_only);
  EXPECT_FALSE(ZuviDevice{99}.active_mode().get());
}

TEST_F(Engine, BroadcastsUpdateTheStatusAndItsSubscriber) {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<api::zuvi_device::DeviceStatus> heard, heard_by_first;
  // A device has one subscriber at a time: the next subscription replaces this one, so its list
  // must stay empty.
  pad.device.sub_device_status_changed(api::utility::create_safe_callback_device_status(
      [&](api::zuvi_device::DeviceStatus) { heard_by_first.emplace_back(); return true; })).get();
  pad.device.sub_device_status_changed(api::utility::create_safe_callback_device_status(
      [&](api::zuvi_device::DeviceStatus s) {
        std::lock_guard lock(mutex);
        heard.push_back(s);
        changed.notify_all();
        return true;
      })).get();
  // Reading the flag clears it. It starts out set, as in a new status, so only the first call
  // returns true.
  EXPECT_TRUE(pad.device.levels_updated());
  EXPECT_FALSE(pad.device.levels_updated());

  // Two items in one broadcast change the status together and lead to one call of the subscriber,
  // as the count at the end confirms.
  pad.firmware->broadcast({0x03, 0x02, 0x10, 0x07});
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return !heard.empty(); }));
  }
  EXPECT_EQ(heard[0].fn_layer, 2);
  EXPECT_EQ(pad.device.get_status().key_status.at(7), true);
  EXPECT_TRUE(heard_by_first.empty());

  pad.device.unsub_device_status_changed().get();
  pad.firmware->broadcast({0x03, 0x01});
  // Without a subscription nothing signals the change, so the status is polled, up to 1000 times.
  for (int i = 0; i < 1000 && pad.device.get_status().fn_layer != 1; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(pad.device.get_status().fn_layer, 1);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(ZuviDevice{4242}.get_status().levels_index, 0u);
}

}  // namespace
}  // namespace zuvi::testing

namespace zuvi::testing {
namespace {

class Concurrency : public Engine {};

// Two callers send long requests with one key at once: the device receives
// every message whole, and each caller gets its own answer.
TEST_F(Concurrency, MessagesOfTwoCallersNeverInterleaveOnTheWire) {
  auto slow = plug_and_attach(*backend, device_with("C2", protocol_descriptor_64()));
  std::atomic<int> garbled{0};
  slow.firmware->on(0x20, [&](const FirmwareRequest& r) {
    // 600 bytes take eleven 64-byte reports, which leaves many places for another caller's report
    // to slip in. A message has one fill value, so a foreign part shows as a second value or a
    // wrong size.
    const bool whole = r.payload.size() == 600 &&
                       std::all_of(r.payload.begin(), r.payload.end(), [&](auto b) { return b == r.payload[0]; });
    if (!whole) ++garbled;
    return FirmwareReply{0, Bytes{r.payload.empty() ? std::uint8_t{0} : r.payload[0]}};
  });
  std::atomic<int> wrong_answers{0};
  auto caller = [&](std::uint8_t fill) {
    for (int i = 0; i < 40; ++i) {
      // Both callers use the same command and index, so replies are matched by order alone. The
      // returned first byte shows whose message was answered.
      auto reply = slow.device.request(0x21, 0x13, 0x20, 0, bytes(Bytes(600, fill))).get();
      if (!reply || bytes_of(*reply) != Bytes{fill}) ++wrong_answers;
    }
  };
  std::thread a(caller, 0xA1), b(caller, 0xB2);
  a.join();
  b.join();
  EXPECT_EQ(garbled, 0);
  EXPECT_EQ(wrong_answers, 0);
  EXPECT_EQ(slow.firmware->checksum_failures(), 0);
}

// Requests nobody waits for still end (with their reply or without one after
// the time limit), so nothing of them stays behind.
TEST_F(Concurrency, RequestsNobodyWaitsForStillEnd) {
  pad.firmware->on(0x30, [](const FirmwareRequest&) { return std::nullopt; });
  std::atomic<int> ended{0};
  for (int i = 0; i < 200; ++i) {
    // Even numbers go to the silent 0x30 and odd ones to 0x10, so 100 requests time out and 100
    // are answered. `then` counts both kinds.
    pad.device.request(0x22, 0x13, i % 2 ? 0x10 : 0x30, static_cast<std::uint8_t>(i), bytes({1}))
        .then([&](const std::optional<Record>&) { ++ended; });
  }
  // Two seconds are enough only if the silent requests time out side by side; 100 in a row would
  // take 50 seconds.
  const auto deadline = std::chrono::steady_clock::now() + kReplyLimit * 4;
  while (ended < 200 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(ended, 200);
  EXPECT_EQ(bytes_of(*ask(0x10, 0, {1, 2})), (Bytes{2, 1}));  // the device still answers
}

// A thread that must not wait for a device (the UI thread) never writes to
// one itself; any other caller writes its request at once.
TEST_F(Concurrency, AThreadThatMustNotWaitLeavesTheWritingToAWorker) {
  std::mutex mutex;
  std::vector<std::thread::id> writers;
  // Runs on the thread that writes the request, so the id it notes is the writer's.
  pad.firmware->on(0x40, [&](const FirmwareRequest&) {
    std::lock_guard lock(mutex);
    writers.push_back(std::this_thread::get_id());
    return FirmwareReply{0, {1}};
  });
  // This test's own thread asks first, while nothing else writes: a request
  // made while another thread writes goes out after that thread's, from it,
  // and the worker below can still be finishing its write when its reply
  // has already come.
  ASSERT_TRUE(ask(0x40, 0));
  std::thread::id marked;
  std::thread([&] {
    runtime::avoid_device_waits_on_this_thread();
    marked = std::this_thread::get_id();
    auto first = pad.device.request(0x22, 0x13, 0x40, 0, bytes({}));
    auto second = pad.device.get_device_info();  // a whole operation
    EXPECT_TRUE(first.get());
    second.get();
  }).join();
  std::lock_guard lock(mutex);
  // Only 0x40 notes its writer, so get_device_info adds no entry. One entry is from the test's own
  // request, the other from the marked thread's.
  ASSERT_EQ(writers.size(), 2u);
  EXPECT_EQ(writers[0], std::this_thread::get_id());
  EXPECT_NE(writers[1], marked);
}

// The thread that reads the device writes a request it starts itself (the
// next step of a transfer, where a reply is handled), but a request another
// caller queued behind it goes out from a worker: while the reader wrote, a
// device answering that one at length would overflow the input unread, and
// the answer's end would be lost.
TEST_F(Concurrency, ARequestQueuedBehindOneTheReaderWritesGoesOutFromAWorker) {
  const std::uint8_t id = pad.device.get_report_id();
  runtime::Promise<std::optional<Record>> long_answer;
  auto answered = long_answer.task();
  // Command 0x41 answers after more reports than the input buffer holds.
  pad.firmware->on(0x41, [&](const FirmwareRequest&) {
    // If the reader were writing this request, nobody would empty the input queue meanwhile. Three
    // times its capacity would overflow it, and the reply that follows these reports would be
    // lost.
    for (std::size_t i = 0; i < 3 * InputQueue::kCapacity; ++i) pad.firmware->broadcast({0x03, 0x01});
    return FirmwareReply{0, {7}};
  });
  // While command 0x42 is being written another caller asks for 0x41.
  pad.firmware->on(0x42, [&](const FirmwareRequest&) {
    // Joining inside the handler keeps the write of 0x42 open until 0x41 is queued behind it. This
    // relies on request returning without waiting for that write; if it blocked, the two would
    // wait for each other.
    std::thread([&, long_answer]() mutable {
      pad.device.request(id, 0x13, 0x41, 0, bytes({})).then([long_answer](const std::optional<Record>& reply) mutable {
        long_answer.set(reply);
      });
    }).join();
    return FirmwareReply{0, {1}};
  });
  // 0x42 is asked where the reply of 0x10 is handled: on the reader.
  pad.device.request(id, 0x13, 0x10, 0, bytes({1})).then([&](const std::optional<Record>&) {
    pad.device.request(id, 0x13, 0x42, 0, bytes({}));
  });
  const auto reply = answered.get();
  // A lost answer would still end the request at the time limit, with nothing, so get returns and
  // the failure shows here.
  ASSERT_TRUE(reply);
  EXPECT_EQ(bytes_of(*reply), Bytes{7});
}

}  // namespace
}  // namespace zuvi::testing
