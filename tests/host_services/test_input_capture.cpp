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

#include "host_services/xvfb_server.hpp"
#include "support/call_recorder.hpp"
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

using Events = zuvi::testing::CallRecorder<InputEvent>;

std::vector<InputEvent> values(const Events& events) {
  std::vector<InputEvent> out;
  for (const auto& [event] : events.calls()) out.push_back(event);
  return out;
}

// Waits until at least `count` events arrived; false on time-out.
bool arrived(Events& events, std::size_t count, std::chrono::milliseconds limit = kLimit) {
  return events.wait_for(count, limit).size() >= count;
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

  void start(SafeCallbackInputEvent callback) {
    auto started = start_input_record(std::move(callback)).wait_for(kLimit);
    ASSERT_TRUE(started.has_value()) << "start_input_record did not answer";
    ASSERT_TRUE(started->ok()) << started->error();
  }

  // Events that arrive within a short while after the expected ones.
  static void expect_nothing_more(Events& events, std::size_t count) {
    EXPECT_FALSE(arrived(events, count + 1, 300ms)) << "an unexpected event arrived";
  }

  std::unique_ptr<XvfbServer> server_;
  Display* input_ = nullptr;
  // What the callbacks reach lives as long as the fixture, which stops the
  // capture first.
  Events events_;
  Events second_;
  std::mutex stop_mutex_;
  std::optional<zuvi::runtime::Task<void>> stop_task_;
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

TEST_F(InputCapture, CapturesKeysWithoutTheirAutoRepeatInOrder) {
  start(events_.handle());

  std::uint64_t before = now_ns();
  press(kKeyA, true);
  std::this_thread::sleep_for(600ms);  // well past the repeat delay
  press(kKeyA, false);
  press(kKeyA, true);
  press(kKeyA, false);
  press(kLeftShift, true);
  press(kLeftShift, false);
  move_to(100, 200);
  std::uint64_t after = now_ns();

  const std::size_t expected = 7;
  ASSERT_TRUE(arrived(events_, expected)) << values(events_).size() << " events";
  expect_nothing_more(events_, expected);

  InputEvent move{InputEventType::mouseMove};
  move.mouse_x = 100;
  move.mouse_y = 200;
  auto got = values(events_);
  expect_events(got, {key(InputEventType::keyPress, 0x04), key(InputEventType::keyRelease, 0x04),
                      key(InputEventType::keyPress, 0x04), key(InputEventType::keyRelease, 0x04),
                      key(InputEventType::keyPress, 0xE1), key(InputEventType::keyRelease, 0xE1),
                      move});

  // Times are on the system clock's scale (set when the capture started, so
  // a busy machine may shift them a little) and keep the server's spacing of
  // the events to the millisecond: A was held for 600 ms.
  const std::uint64_t ms = 1'000'000;
  EXPECT_GE(got.front().time_nanosec + 2 * ms, before);
  EXPECT_LE(got.back().time_nanosec, after + 250 * ms);
  for (std::size_t i = 1; i < got.size(); ++i)
    EXPECT_GE(got[i].time_nanosec, got[i - 1].time_nanosec) << "event " << i;
  EXPECT_GE(got[1].time_nanosec - got[0].time_nanosec, 590 * ms);
}

TEST_F(InputCapture, ButtonsGiveTheirCodesAndWheelButtonsOneStep) {
  struct Case {
    int x_button;
    std::optional<std::int32_t> code;  // absent: a wheel step
    std::int32_t scroll_x = 0, scroll_y = 0;
  };
  // The test server's pointer has 10 buttons; the codes of further extra
  // buttons are covered by the conversion's own tests.
  const Case cases[] = {
      {1, 1},  {3, 2},  {2, 4},  {8, 8},  {9, 16},  {10, 32},
      {4, std::nullopt, 0, 1}, {5, std::nullopt, 0, -1},
      {6, std::nullopt, -1, 0}, {7, std::nullopt, 1, 0},
  };
  start(events_.handle());

  std::vector<InputEvent> want;
  for (const auto& c : cases) {
    button(c.x_button, true);
    button(c.x_button, false);
    if (c.code) {
      want.push_back(key(InputEventType::buttonPress, *c.code));
      want.push_back(key(InputEventType::buttonRelease, *c.code));
    } else {
      InputEvent wheel{InputEventType::mouseWheel};
      wheel.scroll_x = c.scroll_x;
      wheel.scroll_y = c.scroll_y;
      want.push_back(wheel);
    }
  }
  ASSERT_TRUE(arrived(events_, want.size())) << values(events_).size() << " events";
  expect_nothing_more(events_, want.size());
  expect_events(values(events_), want);
}

TEST_F(InputCapture, AKeyHeldAtTheStartIsReportedByItsReleaseOnly) {
  press(kKeyA, true);
  start(events_.handle());
  std::this_thread::sleep_for(400ms);  // auto-repeat goes on meanwhile
  press(kKeyA, false);

  ASSERT_TRUE(arrived(events_, 1));
  expect_nothing_more(events_, 1);
  expect_events(values(events_), {key(InputEventType::keyRelease, 0x04)});
}

TEST_F(InputCapture, AStopKeyEndsTheCaptureAndTheNextStartSeesThatKeyAgain) {
  // As the script recorder does: its stop key stops the capture from the
  // event's own callback, and the key's release is never captured.
  start(create_safe_callback_input_event([this](InputEvent e) {
    if (e.event_type == InputEventType::keyPress && e.key_code == 0x16) {
      std::lock_guard lock(stop_mutex_);
      stop_task_ = stop_input_record();
    }
    events_.handle().invoke_blocking(e);
    return true;
  }));

  press(kKeyS, true);
  ASSERT_TRUE(arrived(events_, 1));
  std::optional<zuvi::runtime::Task<void>> stopped;
  {
    std::lock_guard lock(stop_mutex_);
    stopped = stop_task_;
  }
  ASSERT_TRUE(stopped.has_value());
  ASSERT_TRUE(stopped->wait_for(kLimit).has_value()) << "the capture thread did not end";

  press(kKeyS, false);
  press(kKeyA, true);
  press(kKeyA, false);
  expect_nothing_more(events_, 1);

  start(second_.handle());
  press(kKeyS, true);
  press(kKeyS, false);
  ASSERT_TRUE(arrived(second_, 2));
  expect_events(values(second_),
                {key(InputEventType::keyPress, 0x16), key(InputEventType::keyRelease, 0x16)});
}

TEST_F(InputCapture, ASecondStartReplacesTheFirstCapture) {
  start(events_.handle());
  start(second_.handle());
  press(kKeyA, true);
  press(kKeyA, false);

  ASSERT_TRUE(arrived(second_, 2));
  expect_nothing_more(second_, 2);
  EXPECT_TRUE(values(events_).empty());
}

TEST_F(InputCapture, AVanishedXServerEndsTheCaptureNotTheProgram) {
  start(events_.handle());
  XCloseDisplay(input_);
  input_ = nullptr;
  server_.reset();  // the X server goes away under the running capture

  // Xlib's default would end the process here; the capture just ends.
  EXPECT_TRUE(stop_input_record().wait_for(kLimit).has_value());
  auto restarted = start_input_record(events_.handle()).wait_for(kLimit);
  ASSERT_TRUE(restarted.has_value());
  EXPECT_FALSE(restarted->ok());
}

TEST(InputCaptureWithoutDisplay, StartFailsWithAMessage) {
  unsetenv("DISPLAY");
  auto started =
      start_input_record(create_safe_callback_input_event([](InputEvent) { return true; }))
          .wait_for(kLimit);
  ASSERT_TRUE(started.has_value());
  ASSERT_FALSE(started->ok());
  EXPECT_EQ(started->error(),
            "Input recording needs X11 or XWayland. No X display: DISPLAY is not set");
  EXPECT_TRUE(stop_input_record().wait_for(kLimit).has_value());
}
