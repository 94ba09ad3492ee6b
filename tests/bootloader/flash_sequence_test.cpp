/*
 * Flashes firmware images into an emulated bootloader over an emulated HID device and checks the
 * result, the requests the device saw and what the observer was told. The fixture plugs in a fresh
 * device per run, waits for its arrival event and opens a channel to it. The dialect used by the
 * host is derived from the conventions given to that device, so both sides speak alike. Faults,
 * unplugging and the stop flag then interrupt the erase, write and verify steps, and the last
 * tests probe for the model code.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "support/connection_recorder.hpp"
#include "support/emulated_bootloader/emulated_bootloader.hpp"
#include "support/emulated_bootloader/firmware_image.hpp"
#include "support/emulated_hid/descriptors.hpp"
#include "zuvi/api/bootloader/bootloader_probe.hpp"
#include "zuvi/api/bootloader/flash_sequence.hpp"

namespace zuvi::testing {
namespace {

using namespace std::chrono_literals;
using api::bootloader::BootloaderDialect;
using api::bootloader::FlashObserver;
using api::bootloader::FlashRequest;
using api::bootloader::FlashResult;
using api::bootloader::FlashStep;
using api::bootloader::HidPassiveRW;
using api::hid::hid_api::HidDevice;

constexpr std::uint16_t kModel = 0x1A2B;

// How the host speaks to a bootloader with the device's conventions.
BootloaderDialect dialect_of(const BootloaderConventions& c) {
  // erase_first has no counterpart here; whether to erase is passed in FlashRequest::erase.
  BootloaderDialect d;
  d.check_firmware = c.check_firmware;
  d.write_data = c.write_data;
  d.execute_app = c.execute_app;
  d.verify = c.verify;
  d.addr_len = c.addr_len;
  d.big_endian = c.big_endian;
  d.encrypt_flag = c.encrypt_flag;
  d.write_checksum = c.write_checksum;
  d.status_in_byte2 = c.status_in_byte2;
  return d;
}

// Collects what the observer reports. The mutex covers callbacks from another thread; tests read
// the fields without it, once the flash has returned.
struct Told {
  std::mutex mutex;
  std::vector<std::string> log;
  std::vector<std::pair<std::size_t, std::size_t>> progress;
  std::vector<std::string> steps;
};

// The callbacks hold a reference to told, which therefore has to outlive the flash.
FlashObserver observe(Told& told) {
  FlashObserver o;
  auto add = [&told](std::vector<std::string>& to, std::string line) {
    std::lock_guard lock(told.mutex);
    to.push_back(std::move(line));
  };
  o.log = [&told, add](const std::string& line) { add(told.log, line); };
  o.log_overwrite = [&told, add](const std::string& line) {
    std::lock_guard lock(told.mutex);
    // Replaces the newest line, whatever it is; with an empty log the line is simply added.
    if (!told.log.empty()) told.log.pop_back();
    told.log.push_back(line);
  };
  o.started = [&told, add](FlashStep s) { add(told.steps, "start " + std::to_string(int(s))); };
  o.succeeded = [&told, add](FlashStep s) { add(told.steps, "done " + std::to_string(int(s))); };
  o.progress = [&told](std::size_t written, std::size_t total) {
    std::lock_guard lock(told.mutex);
    told.progress.emplace_back(written, total);
  };
  return o;
}

class FlashSequence : public ::testing::Test {
 protected:
  // The recorder has to be subscribed before the first plug(), which waits for its events.
  void SetUp() override {
    backend = EmulatedHidBackend::install();
    ASSERT_TRUE(api::hid::hid_api::sub_connection_changed(recorder.handle()).get());
  }
  void TearDown() override {
    // A test may have disposed its last channel already, so dispose can run twice on the same one.
    if (channel) channel->dispose();
  }

  // Replaces the device with a new one that follows the given conventions. Request counts and
  // armed faults live in the bootloader, so they start afresh here and faults must be set after
  // this call.
  void plug(BootloaderConventions conventions = {}) {
    this->conventions = conventions;
    // A device unplugged by the test itself is skipped; its departure has already been recorded.
    if (device && device->plugged()) backend->unplug(device);
    EmulatedDevice::Config config;
    // A new serial number per plug keeps the devices apart.
    config.serial_number = "BL" + std::to_string(++plugged);
    config.interfaces = {{"", bootloader_descriptor(), {}}};
    device = std::make_shared<EmulatedDevice>(config);
    EmulatedBootloader::Identity identity;
    identity.model_code = kModel;
    bootloader = std::make_unique<EmulatedBootloader>(device, identity, conventions);
    backend->plug(device);
    // One pass may see the old device leave after the new one came.
    const auto events = recorder.wait_for(static_cast<std::size_t>(2 * plugged - 1));
    // After n plugs there are n arrivals and n - 1 departures, 2n - 1 events: one at first, three
    // after the second plug. Searching from the end for an arrival finds the new device even if
    // the old one's departure came last.
    const auto arrived = std::find_if(events.rbegin(), events.rend(), [](const auto& e) { return e.second; });
    channel = *HidPassiveRW::create(HidDevice{arrived->first}).get();
  }

  // Blocks until the sequence ends. The reports are added to told, which is not cleared between
  // calls.
  FlashResult flash(const Bytes& image, bool erase = true) {
    FlashRequest request;
    request.image = image;
    request.dialect = dialect_of(conventions);
    request.erase = erase;
    return api::bootloader::flash_image(channel, request, observe(told)).get();
  }

  std::shared_ptr<EmulatedHidBackend> backend;
  ConnectionRecorder recorder;
  // Feeds both the serial number and the number of events to wait for.
  int plugged = 0;
  BootloaderConventions conventions;
  std::shared_ptr<EmulatedDevice> device;
  std::unique_ptr<EmulatedBootloader> bootloader;
  std::shared_ptr<HidPassiveRW> channel;
  Told told;
};

TEST_F(FlashSequence, EveryConventionFlashesTheImageItVerifies) {
  BootloaderConventions big;
  big.big_endian = true;
  big.encrypt_flag = true;
  big.write_checksum = false;
  big.status_in_byte2 = true;
  big.write_data = 0x12;
  big.verify = 0x15;
  // Turns erase_first off for the device; its case passes erase = false so that the host leaves
  // out the erase too.
  BootloaderConventions narrow;
  narrow.addr_len = 3;
  narrow.erase_first = false;
  struct Case {
    const char* what;
    BootloaderConventions conventions;
    bool erase;
  };
  for (const auto& c : std::vector<Case>{{"defaults", {}, true},
                                         {"big-endian, flag, no checksum, status in byte 2", big, true},
                                         {"three-byte address, no erase", narrow, false}}) {
    SCOPED_TRACE(c.what);
    plug(c.conventions);
    // 4100 bytes: 128 full chunks and one of 4 bytes.
    const Bytes image = make_firmware_image(4100, 7);
    const auto result = flash(image, c.erase);
    EXPECT_TRUE(result.ok()) << result.message;
    const Bytes flashed = bootloader->flash();
    // Compares just the image's length, as the flash memory may be longer than the image.
    EXPECT_EQ(Bytes(flashed.begin(), flashed.begin() + 4100), image);
    // The short last chunk takes a request of its own: 128 * 32 = 4096, and 4 bytes remain.
    EXPECT_EQ(bootloader->requests(BootloaderStep::write), 129);
    EXPECT_EQ(bootloader->requests(BootloaderStep::erase), c.erase ? 1 : 0);
    EXPECT_EQ(bootloader->requests(BootloaderStep::verify), 1);
    EXPECT_EQ(bootloader->requests(BootloaderStep::execute), 0);  // the caller starts it
    channel->dispose();
  }
}

TEST_F(FlashSequence, ProgressAndLogFollowTheWrite) {
  plug();
  // 6400 bytes are 200 chunks of 32, so the report after chunk 101 reads 101 * 32 = 3232.
  const auto result = flash(make_firmware_image(6400));
  ASSERT_TRUE(result.ok()) << result.message;
  // After the 1st and the 101st chunk, and the last.
  EXPECT_EQ(told.progress, (std::vector<std::pair<std::size_t, std::size_t>>{{32, 6400}, {3232, 6400}, {6400, 6400}}));
  // Progress lines replace "Writing flash..." and one another.
  const std::vector<std::string> tail(told.log.end() - 4, told.log.end());
  // One progress line is left of the three, since each replaced the line before. In the verify
  // answer the last byte is the sum of the others modulo 256: 2 + 5 + 4 + 240 + 24 = 275, less 256
  // is 19.
  EXPECT_EQ(tail, (std::vector<std::string>{"Write flash progress: 6400/6400", "Firmware upload completed",
                                            "Verifying firmware... [2, 5, 4, 240, 24, 0, 0, 19]", "Firmware verified"}));
  // A step is reported done before the next one starts.
  EXPECT_EQ(told.steps, (std::vector<std::string>{"start 0", "done 0", "start 1", "done 1", "start 2", "done 2"}));
}

// A fault at one step fails that step, and nothing is sent after it.
TEST_F(FlashSequence, FaultsFailTheirStepAndStopTheSequence) {
  struct Case {
    const char* what;
    BootloaderStep step;
    EmulatedBootloader::Fault fault;
    int nth;
    FlashStep failed;
    const char* message;
  };
  // A number is the status the device answers with; nullopt means it does not answer. Status 3
  // shows up as the second byte of 02 03 00 05, whose last byte is again the sum 2 + 3 + 0. Write
  // faults hit request 40, so 39 chunks go through first.
  const std::vector<Case> cases = {
      {"erase refused", BootloaderStep::erase, {std::uint8_t{3}}, 1, FlashStep::erase,
       "Failed to erase flash: 02 03 00 05"},
      {"erase unanswered", BootloaderStep::erase, {std::nullopt}, 1, FlashStep::erase,
       "Failed to erase flash: no response"},
      {"write refused", BootloaderStep::write, {std::uint8_t{5}}, 40, FlashStep::write,
       "Failed to write flash, res == 5"},
      {"write unanswered", BootloaderStep::write, {std::nullopt}, 40, FlashStep::write,
       "Failed to write flash, res == null"},
      {"verify refused", BootloaderStep::verify, {std::uint8_t{4}}, 1, FlashStep::verify,
       "Failed to verify firmware [2, 4, 0, 6]"},
      {"verify unanswered", BootloaderStep::verify, {std::nullopt}, 1, FlashStep::verify,
       "Failed to verify firmware null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    plug();
    // Has to follow plug(), which creates the bootloader that carries the fault.
    bootloader->fail(c.step, c.fault, c.nth);
    const auto result = flash(make_firmware_image(4096));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(*result.failed, c.failed);
    EXPECT_EQ(result.message, c.message);
    // The failing write counts as sent, so the total is 40. An erase fault stops before the first
    // write, and a verify fault comes after all 4096 / 32 = 128 chunks.
    EXPECT_EQ(bootloader->requests(BootloaderStep::write), c.step == BootloaderStep::write ? c.nth
                                                           : c.step == BootloaderStep::erase ? 0 : 128);
    if (c.step != BootloaderStep::verify) {
      EXPECT_EQ(bootloader->requests(BootloaderStep::verify), 0);
    }
    channel->dispose();
  }
}

TEST_F(FlashSequence, ImageThatDoesNotCheckOutFailsVerify) {
  plug();
  Bytes image = make_firmware_image(4096);
  // Changed after the image was made, so its contents no longer match its own check. Erase and
  // write still succeed, and verify is the step that notices.
  image[100] ^= 0xFF;  // damaged on the way
  const auto result = flash(image);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(*result.failed, FlashStep::verify);
}

TEST_F(FlashSequence, UnplugAtEachStepFailsThatStep) {
  for (const auto& [step, failed] : std::vector<std::pair<BootloaderStep, FlashStep>>{
           {BootloaderStep::erase, FlashStep::erase},
           {BootloaderStep::write, FlashStep::write},
           {BootloaderStep::verify, FlashStep::verify}}) {
    SCOPED_TRACE(int(step));
    plug();
    // The callback keeps its own pointer, so it unplugs the device of this pass whatever the
    // fixture's member points at later.
    auto gone = device;
    bootloader->on_request([this, step, gone](BootloaderStep at, int nth) {
      // The device leaves during the 10th write, with nine chunks done, or during the single erase
      // or verify request.
      if (at == step && nth == (step == BootloaderStep::write ? 10 : 1)) backend->unplug(gone);
    });
    const auto result = flash(make_firmware_image(4096));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(*result.failed, failed);
    channel->dispose();
  }
}

TEST_F(FlashSequence, StopEndsTheSequenceAtTheNextRequest) {
  plug();
  // Built by hand because flash() keeps its request to itself, and the stop flag is needed here.
  FlashRequest request;
  request.image = make_firmware_image(8192);
  request.dialect = dialect_of(conventions);
  // The captured pointer shares the flag with the request, so setting it in the callback reaches
  // the running sequence.
  bootloader->on_request([stop = request.stop](BootloaderStep at, int nth) {
    if (at == BootloaderStep::write && nth == 20) stop->store(true);
  });
  // The observer is left empty, so the sequence has to run without callbacks.
  const auto result = api::bootloader::flash_image(channel, request, {}).get();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(*result.failed, FlashStep::write);
  // The flag is set during request 20 of 256. That request is still counted, and the 21st is not
  // sent.
  EXPECT_EQ(bootloader->requests(BootloaderStep::write), 20);
}

TEST_F(FlashSequence, ProbeFindsTheBootloadersModelCode) {
  BootloaderConventions coded;
  // Differs from the default, so the probe finds the model code through the command byte it is
  // given.
  coded.check_firmware = 0x31;
  plug(coded);
  std::vector<std::string> log;
  const auto say = [&log](const std::string& l) { log.push_back(l); };
  ASSERT_TRUE(api::bootloader::identifies_as_bootloader(channel, say).get());
  EXPECT_EQ(api::bootloader::bootloader_model_code(channel, coded.check_firmware, say).get(), kModel);
  // The log shows the code in decimal: 0x1A2B is 6699.
  EXPECT_EQ(log.back(), "bootloader model code: " + std::to_string(kModel));
  // Both calls together cost one check request.
  EXPECT_EQ(bootloader->requests(BootloaderStep::check_firmware), 1);
  // An application identity is not what a bootloader gives.
  EXPECT_FALSE(api::bootloader::application_identity(channel, {}).get());
}

TEST_F(FlashSequence, ProbeRefusesABootloaderWhoseCheckFails) {
  BootloaderConventions coded;
  coded.check_firmware = 0x31;
  plug(coded);
  // The device answers with status 2. The probe then has to return nothing and not a model code
  // read from a refusal.
  bootloader->fail(BootloaderStep::check_firmware, {std::uint8_t{2}});
  EXPECT_FALSE(api::bootloader::bootloader_model_code(channel, coded.check_firmware, {}).get());
}

}  // namespace
}  // namespace zuvi::testing
