// The program's end, run whole in this process against an emulated device
// whose replies are held: the window goes at once, what only serves it ends
// with it, and the writes and saves still on their way are answered before
// the program ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/app_startup.hpp"
#include "device_context/device_configuration.hpp"
#include "program_core/whole_program.hpp"
#include "services/device_list/device_list.hpp"
#include "services/ui_thread/latest_wins_writer.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "services/ui_thread/write_answer.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "support/emulated_firmware/named_products.hpp"

namespace {

using zuvi::api::zuvi_device::ZuviDevice;
namespace fw = zuvi::testing::fw_cmd;

// Tells that its flow has ended, as the flow's local variables go.
struct EndMark {
  std::function<void()> mark;
  ~EndMark() { mark(); }
};

// A look-up that only serves the window: it waits for the device with the
// window as its receiver.
UiFlow lookUp(ZuviDevice device, QObject* receiver, std::function<void()> ended) {
  const EndMark mark{std::move(ended)};
  co_await onUi(device.get_device_info(), receiver);
}

// A look-up of the program's own, that no window ends.
UiFlow lookUpForTheProgram(ZuviDevice device, std::function<void()> ended) {
  const EndMark mark{std::move(ended)};
  co_await onUi(device.get_device_info());
}

zuvi::testing::Bytes utf16Field(const std::string& text, std::size_t size) {
  zuvi::testing::Bytes field;
  for (char c : text) field.insert(field.end(), {std::uint8_t(c), 0});
  field.resize(size, 0);
  return field;
}

struct ProgramEnd : ::testing::Test {
  program_test::WholeProgram program;
  std::vector<zuvi::testing::EmulatedProduct> products = zuvi::testing::plug_products(*program.backend, "keypad");
  // What happened, in order; the device's answer comes on a library thread.
  std::mutex eventsLock;
  std::vector<std::string> events;

  zuvi::testing::EmulatedFirmware& firmware() { return *products.front().firmware; }
  zuvi::testing::FirmwareModel& model() { return *products.front().model; }

  void happened(const std::string& event) {
    const std::lock_guard lock(eventsLock);
    events.push_back(event);
  }

  // Runs the program until it ends. Once the start screen has read the
  // device and asked the firmware server, the device holds its replies, the
  // window looks the device up, `act` runs and the window is asked to close.
  // The replies are released once the event loop has stopped when
  // `releaseWhileEnding`, else once the program has ended. Its exit code.
  int run(const std::function<void(QWidget*, const ZuviDevice&)>& act, bool releaseWhileEnding) {
    int argc = 1;
    char name[] = "zuvi_driver";
    char* argv[] = {name, nullptr};
    const int exitCode = runZuviDriver(argc, argv, [&](QWidget* window) {
      QObject::connect(qApp, &QCoreApplication::aboutToQuit, [this, releaseWhileEnding] {
        happened("event loop stopped");
        if (releaseWhileEnding) QTimer::singleShot(0, [this] { firmware().release_replies(); });
      });
      auto* ready = new QTimer(window);
      QObject::connect(ready, &QTimer::timeout, ready, [this, ready, window, act] {
        const auto& devices = DeviceList::devices.value();
        if (!devices || devices->empty() || DeviceList::untilRemoteRetry(devices->front()).count() == 0) return;
        ready->stop();
        ready->deleteLater();
        const ZuviDevice device = devices->front();
        firmware().hold_replies();
        lookUp(device, window, [this] { happened("look-up ended"); });
        act(window, device);
        window->close();
        if (!window->isVisible()) happened("window hidden");
      });
      ready->start(10);
    });
    happened("program ended");
    if (!releaseWhileEnding) firmware().release_replies();
    return exitCode;
  }
};

TEST_F(ProgramEnd, WithNothingOnItsWayTheWindowGoesAtOnceAndWhatServesItEndsWithIt) {
  const int exitCode = run(
      [this](QWidget*, const ZuviDevice& device) {
        lookUpForTheProgram(device, [this] { happened("the program's look-up ended"); });
      },
      /*releaseWhileEnding=*/false);
  EXPECT_EQ(exitCode, 0);
  // The program ended while the device still held its replies: the window's
  // look-up ended once the window was wholly gone, the program's own as the
  // program ended.
  EXPECT_EQ(events, (std::vector<std::string>{"window hidden", "event loop stopped", "look-up ended",
                                              "the program's look-up ended", "program ended"}));
  EXPECT_EQ(waitingUiFlows(), 0);
}

TEST_F(ProgramEnd, AWriteAndASaveOnTheirWayAreAnsweredWithTheWindowGoneBeforeTheProgramEnds) {
  std::size_t nameField = 0;
  const int exitCode = run(
      [&](QWidget* window, const ZuviDevice& device) {
        nameField = model().record(fw::kDeviceName, 0).size();
        // A page writer of the window, as a page has, then Save.
        auto* writer = new LatestWinsWriter(window, device);
        writer->write([this, device, nameField] {
          auto written = answered(device.set_device_name("Desk pad", nameField));
          written.then([this](bool ok) { happened(ok ? "write answered" : "write failed"); });
          return written;
        });
        DeviceList::work(device)->save().then([this](bool ok) { happened(ok ? "save answered" : "save failed"); });
      },
      /*releaseWhileEnding=*/true);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"window hidden", "event loop stopped", "look-up ended",
                                              "write answered", "save answered", "program ended"}));
  EXPECT_EQ(model().stored_record(fw::kDeviceName, 0), utf16Field("Desk pad", nameField));
  EXPECT_EQ(waitingUiFlows(), 0);
}

// A write per key record, 68 of them, which the device answers one by one:
// together they take longer than the library's reply limit, but each answer
// comes well within it, so all of them are written before the program ends,
// and the small window tells how many are left meanwhile.
TEST_F(ProgramEnd, WritesThatTakeLongerThanTheReplyLimitAllArriveWhileTheDeviceKeepsAnswering) {
  auto timing = zuvi::api::zuvi_device::device::timing();
  timing.reply_limit = std::chrono::milliseconds(400);
  zuvi::api::zuvi_device::device::set_timing(timing);
  constexpr int kRecords = 68;
  program_test::EndingWindowTexts window;
  std::vector<zuvi::testing::Bytes> written;
  const int exitCode = run(
      [&](QWidget* parent, const ZuviDevice& device) {
        DeviceList::session(device)->name = "Board 68HE";
        firmware().delay_replies(std::chrono::milliseconds(15));
        auto* writer = new LatestWinsWriter(parent, device);
        for (int i = 0; i < kRecords; ++i) {
          auto record = model().record(fw::kKeys, std::uint8_t(i % 4));
          record.back() ^= 0x01;
          written.push_back(record);
          writer->append([device, record, i] {
            return answered(device.set_key_info(std::uint8_t(i % 4), zuvi::api::zuvi_device::structures::KeyInfo::new_(zuvi::api::zuvi_device::byte_converter::RwBytes::new_(record))));
          });
        }
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&window] { window.watch(); });
      },
      /*releaseWhileEnding=*/true);
  EXPECT_EQ(exitCode, 0);
  std::size_t keyWrites = 0;
  for (const auto& request : firmware().received())
    if (request.cmd == fw::kKeys && !request.payload.empty()) ++keyWrites;
  EXPECT_EQ(keyWrites, std::size_t(kRecords));
  ASSERT_FALSE(window.seen.empty());
  EXPECT_TRUE(window.seen.front().startsWith("Writing to Board 68HE: ")) << window.seen.front().toStdString();
  EXPECT_TRUE(window.seen.front().endsWith(" changes left")) << window.seen.front().toStdString();
  EXPECT_EQ(events.back(), "program ended");
  EXPECT_EQ(waitingUiFlows(), 0);
}

// A device that stops answering ends the wait a reply limit after its last
// answer, and the window says what it did not take before it goes.
TEST_F(ProgramEnd, ADeviceThatStopsAnsweringEndsTheWaitAndTheWindowSaysWhatWasNotWritten) {
  auto timing = zuvi::api::zuvi_device::device::timing();
  timing.reply_limit = std::chrono::milliseconds(300);
  zuvi::api::zuvi_device::device::set_timing(timing);
  program_test::EndingWindowTexts window;
  const int exitCode = run(
      [&](QWidget* parent, const ZuviDevice& device) {
        DeviceList::session(device)->name = "Desk pad";
        auto* writer = new LatestWinsWriter(parent, device);
        for (std::uint8_t key : {1, 2, 3})
          writer->append([device, key, record = model().record(fw::kKeys, key)] {
            return answered(device.set_key_info(key, zuvi::api::zuvi_device::structures::KeyInfo::new_(zuvi::api::zuvi_device::byte_converter::RwBytes::new_(record))));
          });
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&window] { window.watch(); });
      },
      /*releaseWhileEnding=*/false);
  EXPECT_EQ(exitCode, 0);
  ASSERT_FALSE(window.seen.empty());
  EXPECT_EQ(window.seen.back(), "Desk pad stopped answering: 3 changes were not written");
  EXPECT_EQ(events.back(), "program ended");
}

}  // namespace
