/*
 * Checks that a strand runs its jobs one after another, in posting order, on a thread other than
 * the poster's. Jobs are handed over with post, and drained returns a task that becomes ready once
 * the jobs posted before it have run. The tests wait on that task before reading results, because
 * the jobs write to locals captured by reference.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "zuvi/runtime/strand.hpp"

namespace zuvi::runtime {
namespace {

using namespace std::chrono_literals;

TEST(Strand, RunsJobsInOrderOneAtATimeAwayFromThePoster) {
  auto strand = Strand::create();
  std::mutex mutex;
  std::vector<int> order;
  int running = 0;
  bool overlapped = false;
  bool on_poster = false;
  const auto poster = std::this_thread::get_id();
  for (int i = 0; i < 200; ++i)
    strand->post([&, i] {
      std::lock_guard lock(mutex);
      overlapped = overlapped || running++ > 0;
      on_poster = on_poster || std::this_thread::get_id() == poster;
      order.push_back(i);
      --running;
    });
  ASSERT_TRUE(strand->drained().wait_for(5s));
  std::lock_guard lock(mutex);
  ASSERT_EQ(order.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  EXPECT_FALSE(overlapped);
  EXPECT_FALSE(on_poster);
}

TEST(Strand, DrainedWaitsForTheJobsPostedBeforeIt) {
  auto strand = Strand::create();
  EXPECT_TRUE(strand->drained().is_ready());  // nothing posted
  Promise<void> release;
  bool ran_last = false;
  // Holds up the strand until release is set, so the job behind it cannot run and drained must
  // time out first.
  strand->post([release] { release.task().get(); });
  strand->post([&] { ran_last = true; });
  auto drained = strand->drained();
  EXPECT_FALSE(drained.wait_for(20ms));
  release.set();
  ASSERT_TRUE(drained.wait_for(5s));
  EXPECT_TRUE(ran_last);
}

}  // namespace
}  // namespace zuvi::runtime
