// Global input capture against a private X server, driven with XTest.
// gtest comes before Xlib, whose macros (None, Bool) it would trip over.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "host_services/collector.hpp"
#include "host_services/xvfb_server.hpp"
#include "zuvi/api/input_recorder.hpp"

using namespace zuvi::api::input_recorder;
using namespace std::chrono_literals;

namespace {

constexpr auto kLimit = 10s;
constexpr int kKeyA = 38, kKeyS = 39, kLeftShift = 50;

std::uint64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

InputEvent key(InputEventType type, std::int32_t code) {
  InputEvent e;
  e.event_type = type;
  e.key_code = code;
  return e;
}

class InputCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why_not;
    server_ = XvfbServer::start(why_not);
    if (!server_) GTEST_SKIP() << why_not;
    input_ = XOpenDisplay(nullptr);
    ASSERT_NE(input_, nullptr);
    // Auto-repeat starts soon, so holding a key briefly yields repeats.
    XkbSetAutoRepeatRate(input_, XkbUseCoreKbd, 100, 20);
    XSync(input_, False);
  }

  void TearDown() override {
    if (server_) stop_input_record().wait_for(kLimit);
    if (input_) XCloseDisplay(input_);
  }

  void press(int keycode, bool down) {
    XTestFakeKeyEvent(input_, keycode, down, CurrentTime);
    XSync(input_, False);
  }
  void button(int number, bool down) {
    XTestFakeButtonEvent(input_, number, down, CurrentTime);
    XSync(input_, False);
  }
  void move_to(int x, int y) {
    XTestFakeMotionEvent(input_, 0, x, y, CurrentTime);
    XSync(input_, False);
  }

  SafeCallbackInputEvent collect_into(Collector<InputEvent>& events) {
    return create_safe_callback_input_event([&events](InputEvent e) {
      events.add(e);
      return true;
    });
  }

  void start(SafeCallbackInputEvent callback) {
    auto started = start_input_record(std::move(callback)).wait_for(kLimit);
    ASSERT_TRUE(started.has_value()) << "start_input_record did not answer";
    ASSERT_TRUE(started->ok()) << started->error();
  }

  // Events that arrive within a short while after the expected ones.
  static void expect_nothing_more(const Collector<InputEvent>& events, std::size_t count) {
    EXPECT_FALSE(events.wait_for_count(count + 1, 300ms)) << "an unexpected event arrived";
  }

  std::unique_ptr<XvfbServer> server_;
  Display* input_ = nullptr;
};

// Type and code of every event, and the pointer and wheel fields.
void expect_events(const std::vector<InputEvent>& got, const std::vector<InputEvent>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    InputEvent g = got[i];
    g.time_nanosec = 0;
    EXPECT_EQ(g, want[i]) << "event " << i << " of type " << int(got[i].event_type);
  }
}

}  // namespace

TEST_F(InputCapture, CapturesKeysButtonsWheelAndMovesInOrder) {
  Collector<InputEvent> events;
  start(collect_into(events));

  std::uint64_t before = now_ns();
  press(kKeyA, true);
  std::this_thread::sleep_for(600ms);  // well past the repeat delay
  press(kKeyA, false);
  press(kKeyA, true);
  press(kKeyA, false);
  press(kLeftShift, true);
  press(kLeftShift, false);
  button(2, true);
  button(2, false);
  button(9, true);  // the second extra button
  button(9, false);
  button(4, true);  // one wheel step up
  button(4, false);
  move_to(100, 200);
  std::uint64_t after = now_ns();

  const std::size_t expected = 12;
  ASSERT_TRUE(events.wait_for_count(expected, kLimit)) << events.values().size() << " events";
  expect_nothing_more(events, expected);

  InputEvent wheel{InputEventType::mouseWheel};
  wheel.scroll_x = 0;
  wheel.scroll_y = 1;
  InputEvent move{InputEventType::mouseMove};
  move.mouse_x = 100;
  move.mouse_y = 200;
  auto got = events.values();
  expect_events(got, {key(InputEventType::keyPress, 0x04), key(InputEventType::keyRelease, 0x04),
                      key(InputEventType::keyPress, 0x04), key(InputEventType::keyRelease, 0x04),
                      key(InputEventType::keyPress, 0xE1), key(InputEventType::keyRelease, 0xE1),
                      key(InputEventType::buttonPress, 4), key(InputEventType::buttonRelease, 4),
                      key(InputEventType::buttonPress, 16), key(InputEventType::buttonRelease, 16),
                      wheel, move});

  // Times follow the system clock (to the server's millisecond) and keep the
  // spacing of the events: A was held for 600 ms.
  const std::uint64_t ms = 1'000'000;
  EXPECT_GE(got.front().time_nanosec + 2 * ms, before);
  EXPECT_LE(got.back().time_nanosec, after + 2 * ms);
  for (std::size_t i = 1; i < got.size(); ++i)
    EXPECT_GE(got[i].time_nanosec, got[i - 1].time_nanosec) << "event " << i;
  EXPECT_GE(got[1].time_nanosec - got[0].time_nanosec, 590 * ms);
}

TEST_F(InputCapture, AKeyHeldAtTheStartIsReportedByItsReleaseOnly) {
  press(kKeyA, true);
  Collector<InputEvent> events;
  start(collect_into(events));
  std::this_thread::sleep_for(400ms);  // auto-repeat goes on meanwhile
  press(kKeyA, false);

  ASSERT_TRUE(events.wait_for_count(1, kLimit));
  expect_nothing_more(events, 1);
  expect_events(events.values(), {key(InputEventType::keyRelease, 0x04)});
}

TEST_F(InputCapture, AStopKeyEndsTheCaptureAndTheNextStartSeesThatKeyAgain) {
  // As the script recorder does: its stop key stops the capture from the
  // event's own callback, and the key's release is never captured.
  Collector<InputEvent> events;
  std::optional<zuvi::runtime::Task<void>> stopped;
  std::mutex stopped_mutex;
  start(create_safe_callback_input_event([&](InputEvent e) {
    events.add(e);
    if (e.event_type == InputEventType::keyPress && e.key_code == 0x16) {
      std::lock_guard lock(stopped_mutex);
      stopped = stop_input_record();
    }
    return true;
  }));

  press(kKeyS, true);
  ASSERT_TRUE(events.wait_for_count(1, kLimit));
  std::optional<zuvi::runtime::Task<void>> stop_task;
  {
    std::lock_guard lock(stopped_mutex);
    stop_task = stopped;
  }
  ASSERT_TRUE(stop_task.has_value());
  ASSERT_TRUE(stop_task->wait_for(kLimit).has_value()) << "the capture thread did not end";

  press(kKeyS, false);
  press(kKeyA, true);
  press(kKeyA, false);
  expect_nothing_more(events, 1);

  Collector<InputEvent> again;
  start(collect_into(again));
  press(kKeyS, true);
  press(kKeyS, false);
  ASSERT_TRUE(again.wait_for_count(2, kLimit));
  expect_events(again.values(),
                {key(InputEventType::keyPress, 0x16), key(InputEventType::keyRelease, 0x16)});
}

TEST_F(InputCapture, ASecondStartReplacesTheFirstCapture) {
  Collector<InputEvent> first, second;
  start(collect_into(first));
  start(collect_into(second));
  press(kKeyA, true);
  press(kKeyA, false);

  ASSERT_TRUE(second.wait_for_count(2, kLimit));
  expect_nothing_more(second, 2);
  EXPECT_TRUE(first.values().empty());
}

TEST(InputCaptureWithoutDisplay, StartFailsWithAMessage) {
  unsetenv("DISPLAY");
  Collector<InputEvent> events;
  auto started = start_input_record(create_safe_callback_input_event([&](InputEvent e) {
                   events.add(e);
                   return true;
                 })).wait_for(kLimit);
  ASSERT_TRUE(started.has_value());
  ASSERT_FALSE(started->ok());
  EXPECT_EQ(started->error(),
            "Input recording needs X11 or XWayland. No X display: DISPLAY is not set");
  EXPECT_TRUE(stop_input_record().wait_for(kLimit).has_value());
}
