// The device's work without a device behind it: what its waits wait for,
// a command that throws on its way, the profile track's count of changes,
// which only goes up, and a profile switch taken back while it waits.
#include "services/device_list/device_work.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "program_core/ui_test_support.hpp"
#include "services/device_list/device_list.hpp"
#include "services/device_list/scoped_job.hpp"

namespace {

using program_test::settle;
using zuvi::runtime::Task;
using ZuviDevice = DeviceList::ZuviDevice;

struct Work : ::testing::Test {
  int argc = 0;
  QCoreApplication app{argc, nullptr};
  const ZuviDevice device{9};

  Work() { DeviceList::onDeviceConnectonChanged(device.uuid, true); }
  ~Work() override {
    settle();
    DeviceList::dispose();
  }
  std::shared_ptr<DeviceWork> work() const { return DeviceList::work(device); }
};

// A command sent after the earlier work answers whatever its way of
// failing, and the work after it goes on.
TEST_F(Work, ACommandThatFailsOnItsWayAnswersAndHoldsNobody) {
  const auto before = std::make_shared<DeviceJob>();
  work()->add(before);
  const Task<bool> thrown = work()->sendAfterEarlierWork<bool>([]() -> Task<bool> {
    throw std::runtime_error("the device is gone");
  });
  bool sent = false;
  const Task<bool> refused = work()->sendAfterEarlierWork<bool>([&] {
    sent = true;
    return Task<bool>::ready(false);
  });
  settle();
  EXPECT_FALSE(thrown.is_ready()) << "it waits for the work before it";
  EXPECT_FALSE(sent);
  before->end();
  settle();
  ASSERT_TRUE(thrown.is_ready());
  EXPECT_FALSE(thrown.get());
  ASSERT_TRUE(refused.is_ready());
  EXPECT_TRUE(sent);
  EXPECT_TRUE(work()->earlierWorkDone().is_ready());
  EXPECT_TRUE(work()->lineIdle());
}

// A wait waits for the jobs added before it, not for those added after.
TEST_F(Work, AWaitEndsWithTheJobsBeforeIt) {
  auto first = std::make_unique<ScopedJob>(work(), JobKind::calibration);
  const Task<void> wait = work()->earlierWorkDone();
  auto later = std::make_unique<ScopedJob>(work(), JobKind::upload);
  EXPECT_EQ(work()->runningKinds(), (std::set<JobKind>{JobKind::calibration, JobKind::upload}));
  // The upload's transfer counts its own chunks (addTransfer).
  EXPECT_EQ(work()->changesLeft(), 1);
  first.reset();
  settle();
  EXPECT_TRUE(wait.is_ready());
  EXPECT_FALSE(work()->earlierWorkDone().is_ready());
  later.reset();
  EXPECT_TRUE(work()->lineIdle());
}

// A transfer counts the chunks it has left from the fractions the library
// tells after each (the first is 1/n of n), and hands each fraction on.
TEST_F(Work, ATransferCountsTheChunksItHasLeft) {
  zuvi::runtime::Promise<bool> answer;
  zuvi::api::zuvi_device::device::ProgressCallback progress;
  std::vector<float> handedOn;
  const Task<bool> transfer = work()->addTransfer(
      [&](auto counted) {
        progress = std::move(counted);
        return answer.task();
      },
      [&](float fraction) {
        handedOn.push_back(fraction);
        return true;
      });
  EXPECT_EQ(work()->changesLeft(), 1) << "as long as it has not told how many";
  std::vector<int> left;
  for (int done = 1; done <= 65; ++done) {
    ASSERT_TRUE(progress(float(done) / 65.0F));
    left.push_back(work()->changesLeft());
  }
  EXPECT_EQ(left.front(), 64);
  EXPECT_EQ(left.back(), 0);
  EXPECT_TRUE(std::is_sorted(left.rbegin(), left.rend()));
  EXPECT_EQ(handedOn.size(), 65U);
  EXPECT_FALSE(work()->lineIdle()) << "on the line until it answers";
  answer.set(true);
  settle();
  EXPECT_TRUE(transfer.is_ready());
  EXPECT_TRUE(work()->lineIdle());
}

// A switch that failed leaves the stamps taken before it stale, and a drop
// after it is told anew: the count of changes never goes back.
TEST_F(Work, AFailedSwitchCountsAsAChangeAndADropAfterItIsToldAnew) {
  ProfileTrack& track = *work()->profiles();
  track.opened(0);
  const ProfileStamp before = track.stamp();
  EXPECT_TRUE(track.firstToTellOfDrop());
  track.switchStarted();
  EXPECT_FALSE(before.current());
  track.switchEnded(std::nullopt, track.reports());
  EXPECT_FALSE(before.current()) << "a stamp taken before a switch stays stale";
  EXPECT_TRUE(track.stamp().current());
  EXPECT_TRUE(track.firstToTellOfDrop()) << "a drop after the failed switch is told";
  EXPECT_EQ(track.profile(), 0);
}

// A switch that waits for a calibration, taken back by a pick of the
// profile the device is on: it ends at once, off the line, so that a read
// asked after it waits for nothing; the stamps taken before it stay
// current (nothing was written), and the calibration's end switches
// nothing.
TEST_F(Work, ASwitchTakenBackWhileItWaitsEndsAtOnceAndWritesNothing) {
  using Switch = DeviceWork::ProfileSwitch;
  ProfileTrack& track = *work()->profiles();
  track.opened(0);
  const ProfileStamp before = track.stamp();
  auto calibration = std::make_unique<ScopedJob>(work(), JobKind::calibration);
  const Task<Switch> picked = work()->switchProfile(2);
  EXPECT_TRUE(work()->profileSwitch.value()->waitingForEarlierWork);
  settle();
  EXPECT_FALSE(work()->earlierChangesWritten().is_ready()) << "a read waits for the switch on the line";

  const Task<Switch> back = work()->switchProfile(0);
  for (const auto& answer : {picked, back}) {
    ASSERT_TRUE(answer.is_ready());
    EXPECT_EQ(answer.get(), Switch::unchanged);
  }
  EXPECT_EQ(*work()->profileSwitch.value(), ProfileSwitchState{});
  EXPECT_EQ(work()->jobs(), std::vector<std::shared_ptr<DeviceJob>>{calibration->job()});
  EXPECT_TRUE(work()->earlierChangesWritten().is_ready());
  EXPECT_TRUE(before.current());

  calibration.reset();
  settle();
  EXPECT_EQ(*work()->profileSwitch.value(), ProfileSwitchState{}) << "nothing switched, nothing refused";
  EXPECT_TRUE(work()->lineIdle());
  EXPECT_EQ(track.profile(), 0);
  EXPECT_TRUE(before.current());
}

}  // namespace
