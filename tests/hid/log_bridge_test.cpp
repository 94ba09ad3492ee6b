#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

#include "support/event_limit.hpp"
#include "zuvi/api/log.hpp"

namespace zuvi::api::log {
namespace {

class Sink {
 public:
  utility::SafeCallbackString handle() {
    return utility::create_safe_callback_str([this](std::string line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(std::move(line));
      threads_.push_back(std::this_thread::get_id());
      changed_.notify_all();
      return true;
    });
  }
  std::vector<std::string> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, testing::kEventLimit, [&] { return lines_.size() >= count; });
    return lines_;
  }
  std::vector<std::thread::id> threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  std::vector<std::thread::id> threads_;
};

TEST(LogBridge, LinesGoToStandardOutputUntilASinkIsInstalled) {
  ::testing::internal::CaptureStdout();
  debug_log("abc");
  debug_log("");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "abc\n\n");

  Sink sink;
  set_ui_log_sink(sink.handle());
  ::testing::internal::CaptureStdout();
  debug_log("abc");
  auto lines = sink.wait_for(1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(lines, std::vector<std::string>{"abc"});
  EXPECT_NE(sink.threads().at(0), std::this_thread::get_id());
}

TEST(LogBridge, ASecondSinkReplacesTheFirstAndOrderIsKept) {
  Sink first, second;
  set_ui_log_sink(first.handle());
  debug_log("one");
  first.wait_for(1);
  set_ui_log_sink(second.handle());
  for (int i = 0; i < 100; ++i) debug_log(std::to_string(i));
  auto lines = second.wait_for(100);
  ASSERT_EQ(lines.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)], std::to_string(i));
  EXPECT_EQ(first.wait_for(1).size(), 1u);
}

TEST(LogBridge, ASinkThatNeverAnswersDoesNotDelayTheCaller) {
  std::atomic<int> calls{0};
  set_ui_log_sink(utility::create_safe_callback_str(
      [&](runtime::Promise<bool>, std::string) { ++calls; }));  // never answers
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10000; ++i) debug_log("line");
  // Far below one callback time limit: logging never waits for the program.
  EXPECT_LT(std::chrono::steady_clock::now() - start, utility::kCallbackTimeLimit);
  const auto give_up = std::chrono::steady_clock::now() + testing::kEventLimit;
  while (calls.load() == 0 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(calls.load(), 1);  // the dispatcher still waits for the first answer
}

TEST(LogBridge, ManyThreadsLogAtOnce) {
  Sink sink;
  set_ui_log_sink(sink.handle());
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) debug_log("x");
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(sink.wait_for(800).size(), 800u);
}

}  // namespace
}  // namespace zuvi::api::log
