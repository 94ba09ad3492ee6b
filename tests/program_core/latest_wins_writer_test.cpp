#include "services/ui_thread/latest_wins_writer.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "program_core/ui_test_support.hpp"
#include "services/device_list/device_list.hpp"

namespace {

using program_test::processUntil;
using program_test::settle;
using zuvi::runtime::Promise;
using zuvi::runtime::Task;
using ZuviDevice = DeviceList::ZuviDevice;

// A device that takes each write when the test answers it.
struct Writes : ::testing::Test {
  int argc = 0;
  QCoreApplication app{argc, nullptr};
  const ZuviDevice device{7};
  std::deque<std::pair<std::string, Promise<bool>>> inFlight;
  std::vector<std::string> sent;
  std::size_t mostInFlight = 0;

  Writes() { DeviceList::onDeviceConnectonChanged(device.uuid, true); }
  ~Writes() override {
    while (!inFlight.empty()) answerNext();
    settle();
    DeviceList::dispose();
  }

  LatestWinsWriter::Send send(std::string name) {
    return [this, name] {
      sent.push_back(name);
      Promise<bool> answer;
      inFlight.emplace_back(name, answer);
      mostInFlight = std::max(mostInFlight, inFlight.size());
      return answer.task();
    };
  }
  // Answers the oldest write in flight and lets the writer go on.
  void answerNext() {
    auto [name, answer] = inFlight.front();
    inFlight.pop_front();
    answer.set(true);
    settle();
  }
  bool answered(const Task<void>& wait) {
    settle();
    return wait.is_ready();
  }
};

// A writer fed faster than its device answers (a meter, a slider still
// dragged) is never idle: a save or a load waits for the writes asked before
// it, whatever is asked after.
TEST_F(Writes, AWaitEndsOnceTheWritesAskedBeforeItAreAnsweredWhileTheWriterKeepsWriting) {
  LatestWinsWriter writer(nullptr, device);
  writer.write(send("a"));
  writer.write(send("b"));
  const Task<void> save = DeviceList::work(device)->earlierWorkDone();
  writer.write(send("c"));  // takes b's place: what b asked for goes with it
  EXPECT_FALSE(answered(save));

  answerNext();  // a
  EXPECT_EQ(sent, (std::vector<std::string>{"a", "c"}));
  writer.write(send("d"));
  EXPECT_FALSE(answered(save)) << "c, in b's place, is still on its way";
  answerNext();  // c
  EXPECT_TRUE(answered(save)) << "d was asked for after the wait";
  EXPECT_FALSE(writer.idle());
  EXPECT_FALSE(answered(DeviceList::work(device)->earlierWorkDone())) << "a later wait waits for d";
}

// Records keyed apart keep their places: a wait asked between two records'
// writes waits for the first record only.
TEST_F(Writes, AWaitDoesNotWaitForARecordFirstWrittenAfterIt) {
  LatestWinsWriter writer(nullptr, device);
  writer.write(1, send("key 1"));
  writer.write(2, send("key 2, first"));
  const Task<void> load = DeviceList::work(device)->earlierWorkDone();
  writer.write(3, send("key 3"));
  writer.write(2, send("key 2, last"));
  answerNext();
  EXPECT_FALSE(answered(load));
  answerNext();
  EXPECT_TRUE(answered(load));
  EXPECT_EQ(sent, (std::vector<std::string>{"key 1", "key 2, last", "key 3"}));
}

// Writes dropped after a failure count as answered for a wait.
TEST_F(Writes, DroppedWritesEndTheWaitForThem) {
  LatestWinsWriter writer(nullptr, device);
  writer.append(send("a"));
  writer.append(send("b"));
  const Task<void> wait = DeviceList::work(device)->earlierWorkDone();
  writer.dropWaiting();
  EXPECT_FALSE(answered(wait));
  answerNext();
  EXPECT_TRUE(answered(wait));
  EXPECT_EQ(sent, (std::vector<std::string>{"a"}));
}

// A writer deleted in its own answer hands its waiting writes on; the write
// it sends as it goes is the only one in flight.
TEST_F(Writes, AWriterDeletedInItsAnswerStillSendsOneWriteAtATime) {
  LatestWinsWriter* writer = nullptr;
  writer = new LatestWinsWriter(nullptr, device, {}, [&](bool) { delete std::exchange(writer, nullptr); });
  writer->append(send("a"));
  writer->append(send("b"));
  writer->append(send("c"));
  answerNext();  // a: the answer deletes the writer
  EXPECT_EQ(writer, nullptr);
  EXPECT_EQ(sent, (std::vector<std::string>{"a", "b"}));
  answerNext();
  answerNext();
  EXPECT_EQ(sent, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(mostInFlight, 1u);
  EXPECT_TRUE(answered(DeviceList::work(device)->earlierWorkDone()));
}

}  // namespace
