/*
 * Checks how a task gets its result: from a Promise set by hand, from a job given to spawn, or
 * from a coroutine that awaits another task. The tests read results through get or wait_for. Two
 * of them also capture the log, because a thrown exception reaches the waiter as a failure value
 * and its text is expected in a log line.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "support/log_capture.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace zuvi::runtime {
namespace {

using namespace std::chrono_literals;

TEST(Task, EveryContinuationRunsOnceInTheOrderAttached) {
  Promise<int> promise;
  auto task = promise.task();
  std::vector<int> seen;
  task.then([&](int v) { seen.push_back(v); });
  task.then([&](int v) { seen.push_back(v * 10); });
  promise.set(4);
  promise.set(5);  // the first result stays
  task.then([&](int v) { seen.push_back(v * 100); });  // already done: runs at once
  EXPECT_EQ(seen, (std::vector<int>{4, 40, 400}));
  EXPECT_EQ(task.get(), 4);
}

// A job that throws completes its task with the operation's failure result.
TEST(Task, AThrowingJobCompletesWithTheFailureResultAndALogLine) {
  testing::LogCapture log;
  auto boom = [] { throw std::runtime_error("boom"); };
  // wait_for puts its own optional around the job's result. The outer one being set shows that the
  // job finished in time; the empty inner one is the failure value.
  auto absent = spawn([&]() -> std::optional<int> { boom(); return 1; }).wait_for(5s);
  ASSERT_TRUE(absent);
  EXPECT_FALSE(*absent);
  EXPECT_EQ(spawn([&]() -> bool { boom(); return true; }).wait_for(5s), std::optional<bool>(false));
  EXPECT_EQ(spawn([&]() -> std::vector<int> { boom(); return {1}; }).wait_for(5s)->size(), 0u);
  auto text_error = spawn([&]() -> Result<void> { boom(); return {}; }).wait_for(5s);
  ASSERT_TRUE(text_error);
  EXPECT_FALSE(*text_error);
  EXPECT_TRUE(spawn([&] { boom(); }).wait_for(5s).has_value());
  EXPECT_TRUE(log.wait_for("Worker pool: job failed: boom"));
}

// Taking the task by value keeps it in the coroutine frame during a suspension, where a reference
// to a caller's temporary would dangle.
Task<int> doubled(Task<int> input) {
  const int value = co_await input;
  co_return value * 2;
}

Task<std::optional<int>> failing(Task<int> input) {
  co_await input;
  throw std::runtime_error("no luck");
}

TEST(Task, CoroutinesContinueOnTheCompletingThreadOrAtOnce) {
  EXPECT_EQ(doubled(Task<int>::ready(21)).get(), 42);

  Promise<int> later;
  auto result = doubled(later.task());
  EXPECT_FALSE(result.is_ready());
  // The join ensures that set(5) has returned before the result is read, which is then 5 * 2 = 10.
  std::thread([later]() mutable { later.set(5); }).join();
  EXPECT_EQ(result.wait_for(5s), 10);
}

TEST(Task, ACoroutineThatThrowsCompletesWithTheFailureResult) {
  testing::LogCapture log;
  auto absent = failing(Task<int>::ready(1)).wait_for(5s);
  ASSERT_TRUE(absent);
  EXPECT_FALSE(*absent);
  EXPECT_TRUE(log.wait_for("Worker pool: job failed: no luck"));
}

}  // namespace
}  // namespace zuvi::runtime
