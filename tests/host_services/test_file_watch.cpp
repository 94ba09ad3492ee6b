// Watching one file: direct writes, truncation, rename-over, deletion,
// quick and slow changes, replacement of the watch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/call_recorder.hpp"
#include "support/log_capture.hpp"
#include "zuvi/api/utility/file_watch.hpp"

using namespace zuvi::api;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr auto kLimit = 5s;
// Long enough for a second delivery of one change to show.
constexpr auto kQuietWindow = 600ms;

// The texts handed to a watch's callback. The library keeps the last watch,
// and its callback, until the process ends: the handle shares what it fills.
using Texts = zuvi::testing::CallRecorder<std::string>;

std::vector<std::string> values(const Texts& texts) {
  std::vector<std::string> out;
  for (const auto& [text] : texts.calls()) out.push_back(text);
  return out;
}

// Waits until at least `count` texts arrived; false on time-out.
bool wait_for_count(Texts& texts, std::size_t count, std::chrono::milliseconds limit) {
  return texts.wait_for(count, limit).size() >= count;
}

// Waits until `text` arrived.
bool wait_for_text(Texts& texts, const std::string& text) {
  return texts.wait_until(
      [&](const auto& calls) {
        return std::any_of(calls.begin(), calls.end(),
                           [&](const auto& call) { return std::get<0>(call) == text; });
      },
      kLimit);
}

void write_file(const fs::path& path, const std::string& content,
                std::ios::openmode mode = std::ios::trunc) {
  std::ofstream(path, std::ios::binary | mode) << content;
}

class FileWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zuvi-watch-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "custom.json";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Watches `path` and waits until the watch stands.
  void watch(const fs::path& path, utility::SafeCallbackString callback) {
    const std::string started = "Started watching path: " + path.string();
    std::size_t started_before = log_.count(started);
    utility::sub_file_change(path.string(), std::move(callback));
    ASSERT_TRUE(log_.wait_for_count(started, started_before + 1, kLimit))
        << "the watch of " << path << " did not start";
  }

  // Waits for delivery number `count` and checks that no other follows.
  static void expect_deliveries(Texts& texts, const std::vector<std::string>& expected) {
    ASSERT_TRUE(wait_for_count(texts, expected.size(), kLimit))
        << "only " << texts.calls().size() << " deliveries";
    EXPECT_FALSE(wait_for_count(texts, expected.size() + 1, kQuietWindow))
        << "an extra delivery: \"" << values(texts).back() << "\"";
    EXPECT_EQ(values(texts), expected);
  }

  zuvi::testing::LogCapture log_;
  fs::path dir_;
  fs::path file_;
};

}  // namespace

TEST_F(FileWatch, DirectWritesAndTruncationAreDeliveredWholeOncePerChange) {
  write_file(file_, "{}");
  Texts texts;
  watch(file_, texts.handle());

  write_file(file_, "one");
  expect_deliveries(texts, {"one"});
  write_file(file_, " two", std::ios::app);
  expect_deliveries(texts, {"one", "one two"});
  ASSERT_EQ(truncate(file_.c_str(), 0), 0);  // a bare truncation, no close
  expect_deliveries(texts, {"one", "one two", ""});
}

TEST_F(FileWatch, AFileWrittenInPiecesIsDeliveredOnceComplete) {
  write_file(file_, "{}");
  Texts texts;
  watch(file_, texts.handle());

  std::ofstream out(file_, std::ios::binary | std::ios::trunc);
  out << "{\"first\": 1," << std::flush;
  std::this_thread::sleep_for(100ms);  // a writer that takes its time
  out << " \"second\": 2}" << std::flush;
  out.close();
  expect_deliveries(texts, {"{\"first\": 1, \"second\": 2}"});
}

TEST_F(FileWatch, AFileReplacedByRenameIsFollowed) {
  write_file(file_, "first");
  Texts texts;
  watch(file_, texts.handle());

  // As editors save: write a new file beside it and rename it over the old.
  for (const char* content : {"second", "third"}) {
    fs::path temp = dir_ / ".custom.json.swp";
    write_file(temp, content);
    fs::rename(temp, file_);
  }
  // Both saves may be seen as one change; the last state always arrives.
  ASSERT_TRUE(wait_for_text(texts, "third"));
  std::this_thread::sleep_for(kQuietWindow);
  std::size_t seen = texts.calls().size();

  write_file(file_, "fourth");  // written in place into the renamed file
  ASSERT_TRUE(wait_for_count(texts, seen + 1, kLimit));
  EXPECT_FALSE(wait_for_count(texts, seen + 2, kQuietWindow));
  EXPECT_EQ(values(texts).back(), "fourth");
}

TEST_F(FileWatch, ADeletedFileDeliversNothingAndIsFollowedWhenItReturns) {
  write_file(file_, "here");
  Texts texts;
  watch(file_, texts.handle());

  fs::remove(file_);
  EXPECT_FALSE(wait_for_count(texts, 1, kQuietWindow));
  write_file(file_, "back");
  expect_deliveries(texts, {"back"});
  write_file(file_, "again");
  expect_deliveries(texts, {"back", "again"});
}

TEST_F(FileWatch, TheLastOfManyQuickChangesIsNeverLost) {
  write_file(file_, "start");
  Texts texts;
  watch(file_, texts.handle());

  for (int i = 0; i < 50; ++i) write_file(file_, "v" + std::to_string(i));
  ASSERT_TRUE(wait_for_text(texts, "v49"));
  std::this_thread::sleep_for(kQuietWindow);
  EXPECT_EQ(values(texts).back(), "v49");
}

TEST_F(FileWatch, ASlowProgramGetsTheLatestTextAndNoBacklog) {
  write_file(file_, "start");
  Texts texts;
  zuvi::runtime::Promise<void> release;
  watch(file_, utility::create_safe_callback_str(
                   [record = texts.handle(), release](zuvi::runtime::Promise<bool> answer,
                                                      std::string text) {
                     record.invoke_blocking(text);
                     std::thread([answer, release_task = release.task()]() mutable {
                       release_task.wait_for(kLimit);  // the program is busy until released
                       answer.set(true);
                     }).detach();
                   }));

  write_file(file_, "a");
  ASSERT_TRUE(wait_for_count(texts, 1, kLimit));
  write_file(file_, "b");
  std::this_thread::sleep_for(300ms);
  write_file(file_, "c");
  std::this_thread::sleep_for(300ms);
  release.set();
  expect_deliveries(texts, {"a", "c"});
}

TEST_F(FileWatch, TextThatIsNotUtf8IsNotDelivered) {
  write_file(file_, "ok");
  Texts texts;
  watch(file_, texts.handle());

  write_file(file_, "bad \xff\xfe");
  EXPECT_FALSE(wait_for_count(texts, 1, kQuietWindow));
  write_file(file_, "gut \xc3\xbc");
  expect_deliveries(texts, {"gut \xc3\xbc"});
}

TEST_F(FileWatch, ANewWatchReplacesTheOldOne) {
  fs::path other = dir_ / "other.json";
  write_file(file_, "1");
  write_file(other, "2");
  Texts first;
  Texts second;
  watch(file_, first.handle());
  watch(other, second.handle());
  EXPECT_EQ(log_.count("Stop watching old path: " + file_.string()), 1u);

  write_file(file_, "old file changed");
  write_file(other, "new file changed");
  expect_deliveries(second, {"new file changed"});
  EXPECT_TRUE(first.calls().empty());
}

TEST_F(FileWatch, AMissingFileIsRetriedUntilItExists) {
  Texts texts;
  utility::sub_file_change(file_.string(), texts.handle());
  ASSERT_TRUE(log_.wait_for_count("Failed to watch path: No such file or directory", 2, kLimit))
      << "no retry once a second";

  write_file(file_, "created");
  ASSERT_TRUE(log_.wait_for("Started watching path: " + file_.string(), kLimit));
  write_file(file_, "changed");
  expect_deliveries(texts, {"changed"});
}
