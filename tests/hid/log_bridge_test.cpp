/*
 * Tests the way of a log line from the call to its output: printed at once while no sink is
 * installed, afterwards handed to the sink by a dispatcher on another thread, which waits for an
 * answer before it passes on the next line. Whether debug lines are kept depends on the
 * environment and on living DebugLinesOn holders. The sink and the debug setting belong to the
 * whole process, so a test relies on starting with a log nobody has used.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <thread>

#include "support/event_limit.hpp"
#include "zuvi/api/log.hpp"

namespace zuvi::api::log {
namespace {

// The defaulted comparison lets whole vectors of lines be checked at once, level and text
// together.
struct Line {
  Level level;
  std::string text;
  bool operator==(const Line&) const = default;
};

// The handle captures this object, so a Sink has to outlive every delivery made to it. Tests wait
// for the lines they expect before they let it go.
class Sink {
 public:
  LogSink handle() {
    // from_sync turns the returned value into the answer the dispatcher waits for, so the next
    // line can follow at once.
    return LogSink::from_sync([this](Level level, std::string text) {
      std::lock_guard lock(mutex_);
      lines_.push_back({level, std::move(text)});
      // Both vectors grow under the same lock, so an index means the same line in each.
      threads_.push_back(std::this_thread::get_id());
      changed_.notify_all();
      return true;
    });
  }
  std::vector<Line> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    // When the time runs out, the lines so far are returned all the same, so callers must check
    // the size or compare the whole content.
    changed_.wait_for(lock, testing::kEventLimit, [&] { return lines_.size() >= count; });
    return lines_;
  }
  // Does not wait; call it after wait_for has seen the line in question.
  std::vector<std::thread::id> threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Line> lines_;
  std::vector<std::thread::id> threads_;
};

// What one log call of each level prints while no sink is installed.
std::string printed_by_each_level() {
  ::testing::internal::CaptureStdout();
  // The first line of the result tells whether debug lines are on: "[debug] d" when they are,
  // "[info] i" when they are dropped.
  debug_log("d");
  info_log("i");
  warning_log("w");
  error_log("e");
  return ::testing::internal::GetCapturedStdout();
}

// Each test runs in a process of its own, so the environment set here is the
// one the log reads at its first call.
class FreshLog : public ::testing::Test {
 protected:
  // A value inherited from the calling shell would otherwise switch debug lines on before the
  // first log call.
  void SetUp() override { ::unsetenv("ZUVI_DEBUG"); }
};

TEST_F(FreshLog, LinesGoToStandardOutputWithTheirLevelUntilASinkIsInstalled) {
  ::testing::internal::CaptureStdout();
  info_log("abc");
  warning_log("");
  // An empty text still gives a full line, with the space after the level.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[info] abc\n[warning] \n");

  Sink sink;
  set_ui_log_sink(sink.handle());
  ::testing::internal::CaptureStdout();
  error_log("abc");
  // The capture stays open until the line has arrived, so printing it on the dispatcher's side
  // would be noticed too.
  auto lines = sink.wait_for(1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(lines, (std::vector<Line>{{Level::error, "abc"}}));
  EXPECT_NE(sink.threads().at(0), std::this_thread::get_id());
}

// The holders overlap: the end of the inner one must not switch debug lines off while the outer
// one lives.
TEST_F(FreshLog, DebugLinesAreOffUntilSomethingKeepsThemOn) {
  EXPECT_FALSE(debug_enabled());
  EXPECT_EQ(printed_by_each_level(), "[info] i\n[warning] w\n[error] e\n");
  {
    DebugLinesOn first;
    {
      DebugLinesOn second;
      EXPECT_TRUE(debug_enabled());
    }
    // The first still keeps them on.
    EXPECT_TRUE(debug_enabled());
    EXPECT_EQ(printed_by_each_level(), "[debug] d\n[info] i\n[warning] w\n[error] e\n");
  }
  EXPECT_FALSE(debug_enabled());
  EXPECT_EQ(printed_by_each_level(), "[info] i\n[warning] w\n[error] e\n");
}

TEST_F(FreshLog, ADroppedDebugLineNeverReachesTheSink) {
  Sink sink;
  set_ui_log_sink(sink.handle());
  debug_log("dropped");
  // Lines keep their order, so a debug line that got through would arrive before this one and
  // spoil the comparison.
  log(Level::info, "kept");
  EXPECT_EQ(sink.wait_for(1), (std::vector<Line>{{Level::info, "kept"}}));
}

struct EnvironmentCase {
  const char* value;  // nullptr: not set
  bool debug;
};

class DebugFromEnvironment : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(DebugFromEnvironment, IsReadOnceAtTheFirstLogCall) {
  const EnvironmentCase& c = GetParam();
  if (c.value)
    ::setenv("ZUVI_DEBUG", c.value, 1);
  else
    ::unsetenv("ZUVI_DEBUG");
  // This is the first use of the log in the process, so the environment is read here and the
  // result stays fixed.
  EXPECT_EQ(debug_enabled(), c.debug);
  EXPECT_EQ(printed_by_each_level().starts_with("[debug] d\n"), c.debug);
  // Changed later, it changes nothing.
  ::setenv("ZUVI_DEBUG", c.debug ? "0" : "1", 1);
  EXPECT_EQ(debug_enabled(), c.debug);
  {
    DebugLinesOn on;
    EXPECT_TRUE(debug_enabled());
  }
  EXPECT_EQ(debug_enabled(), c.debug) << "the environment's wish outlives every holder";
}

// Not set, empty and exactly "0" mean off, anything else means on. "00" shows that the value is
// compared as text, not read as a number.
INSTANTIATE_TEST_SUITE_P(Values, DebugFromEnvironment,
                         ::testing::Values(EnvironmentCase{nullptr, false}, EnvironmentCase{"", false},
                                           EnvironmentCase{"0", false}, EnvironmentCase{"1", true},
                                           EnvironmentCase{"yes", true}, EnvironmentCase{"00", true}));

TEST_F(FreshLog, ASecondSinkReplacesTheFirstAndOrderIsKept) {
  Sink first, second;
  set_ui_log_sink(first.handle());
  info_log("one");
  // Waits until the first sink has its line, so the result does not depend on where a line still
  // queued during the change would go.
  first.wait_for(1);
  set_ui_log_sink(second.handle());
  for (int i = 0; i < 100; ++i) info_log(std::to_string(i));
  auto lines = second.wait_for(100);
  ASSERT_EQ(lines.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)].text, std::to_string(i));
  EXPECT_EQ(first.wait_for(1).size(), 1u);
}

TEST_F(FreshLog, ASinkThatNeverAnswersDoesNotDelayTheCaller) {
  std::atomic<int> calls{0};
  // This constructor hands over the promise itself instead of answering with a return value, so
  // the call can stay unanswered.
  set_ui_log_sink(LogSink([&](runtime::Promise<bool>, Level, std::string) { ++calls; }));  // never answers
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10000; ++i) warning_log("line");
  // Far below one callback time limit: logging never waits for the program.
  EXPECT_LT(std::chrono::steady_clock::now() - start, utility::kCallbackTimeLimit);
  const auto give_up = std::chrono::steady_clock::now() + testing::kEventLimit;
  // Polled, because this sink only counts and signals nothing.
  while (calls.load() == 0 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Of 10000 lines just one has been handed over.
  EXPECT_EQ(calls.load(), 1);  // the dispatcher still waits for the first answer
}

TEST_F(FreshLog, WaitingForDeliveryEndsOnceTheSinkHasEveryLine) {
  EXPECT_TRUE(wait_until_delivered(std::chrono::milliseconds(0))) << "without a sink lines are printed at once";

  std::atomic<int> delivered{0};
  set_ui_log_sink(LogSink::from_sync([&](Level, std::string) {
    // Ten lines take at least 200 ms, so a wait that returned too early would find fewer than 10
    // delivered. The count goes up only after the pause, when the line is dealt with.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ++delivered;
    return true;
  }));
  for (int i = 0; i < 10; ++i) info_log("slow");
  EXPECT_TRUE(wait_until_delivered(testing::kEventLimit));
  EXPECT_EQ(delivered.load(), 10);

  // A sink that never answers holds each line for the callback time limit.
  set_ui_log_sink(LogSink([](runtime::Promise<bool>, Level, std::string) {}));
  info_log("stuck");
  // Holds only while these 100 ms are shorter than the callback time limit, after which the line
  // would be given up.
  EXPECT_FALSE(wait_until_delivered(std::chrono::milliseconds(100)));
}

TEST_F(FreshLog, ManyThreadsLogAtOnce) {
  Sink sink;
  set_ui_log_sink(sink.handle());
  // Held by the test's thread but effective for the lines of all eight others; it must live until
  // they are joined, or debug lines would be dropped.
  DebugLinesOn debug;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) debug_log("x");
    });
  for (auto& t : threads) t.join();
  // Eight threads with 100 lines each: none may be lost when they log at the same time.
  EXPECT_EQ(sink.wait_for(800).size(), 800u);
}

}  // namespace
}  // namespace zuvi::api::log
