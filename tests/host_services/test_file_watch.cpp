// Watching one file: direct writes, truncation, rename-over, deletion,
// quick and slow changes, replacement of the watch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host_services/collector.hpp"
#include "zuvi/api/log.hpp"
#include "zuvi/api/utility/file_watch.hpp"

using namespace zuvi::api;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr auto kLimit = 5s;
// Long enough for a second delivery of one change to show.
constexpr auto kQuietWindow = 600ms;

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
    log::set_ui_log_sink(utility::create_safe_callback_str([this](std::string line) {
      log_.add(std::move(line));
      return true;
    }));
  }
  void TearDown() override { fs::remove_all(dir_); }

  utility::SafeCallbackString collect_into(Collector<std::string>& texts) {
    return utility::create_safe_callback_str([&texts](std::string text) {
      texts.add(std::move(text));
      return true;
    });
  }

  // Watches `path` and waits until the watch stands.
  void watch(const fs::path& path, utility::SafeCallbackString callback) {
    std::size_t started_before = count_log("Started watching path: " + path.string());
    utility::sub_file_change(path.string(), std::move(callback));
    ASSERT_TRUE(wait_log_count("Started watching path: " + path.string(), started_before + 1))
        << "the watch of " << path << " did not start";
  }

  std::size_t count_log(const std::string& line) const {
    std::size_t n = 0;
    for (const auto& l : log_.values()) n += l == line;
    return n;
  }
  bool wait_log_count(const std::string& line, std::size_t count) const {
    auto deadline = std::chrono::steady_clock::now() + kLimit;
    while (count_log(line) < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }

  // Waits for delivery number `count` and checks that no other follows.
  static void expect_deliveries(const Collector<std::string>& texts,
                                const std::vector<std::string>& expected) {
    ASSERT_TRUE(texts.wait_for_count(expected.size(), kLimit))
        << "only " << texts.values().size() << " deliveries";
    EXPECT_FALSE(texts.wait_for_count(expected.size() + 1, kQuietWindow))
        << "an extra delivery: \"" << texts.values().back() << "\"";
    EXPECT_EQ(texts.values(), expected);
  }

  fs::path dir_;
  fs::path file_;
  Collector<std::string> log_;
};

}  // namespace

TEST_F(FileWatch, DirectWritesAndTruncationAreDeliveredWholeOncePerChange) {
  write_file(file_, "{}");
  Collector<std::string> texts;
  watch(file_, collect_into(texts));

  write_file(file_, "one");
  expect_deliveries(texts, {"one"});
  write_file(file_, " two", std::ios::app);
  expect_deliveries(texts, {"one", "one two"});
  ASSERT_EQ(truncate(file_.c_str(), 0), 0);  // a bare truncation, no close
  expect_deliveries(texts, {"one", "one two", ""});
}

TEST_F(FileWatch, AFileWrittenInPiecesIsDeliveredOnceComplete) {
  write_file(file_, "{}");
  Collector<std::string> texts;
  watch(file_, collect_into(texts));

  std::ofstream out(file_, std::ios::binary | std::ios::trunc);
  out << "{\"first\": 1," << std::flush;
  std::this_thread::sleep_for(100ms);  // a writer that takes its time
  out << " \"second\": 2}" << std::flush;
  out.close();
  expect_deliveries(texts, {"{\"first\": 1, \"second\": 2}"});
}

TEST_F(FileWatch, AFileReplacedByRenameIsFollowed) {
  write_file(file_, "first");
  Collector<std::string> texts;
  watch(file_, collect_into(texts));

  // As editors save: write a new file beside it and rename it over the old.
  for (const char* content : {"second", "third"}) {
    fs::path temp = dir_ / ".custom.json.swp";
    write_file(temp, content);
    fs::rename(temp, file_);
  }
  // Both saves may be seen as one change; the last state always arrives.
  ASSERT_TRUE(texts.wait_for([](const std::string& t) { return t == "third"; }, kLimit));
  std::this_thread::sleep_for(kQuietWindow);
  std::size_t seen = texts.values().size();

  write_file(file_, "fourth");  // written in place into the renamed file
  ASSERT_TRUE(texts.wait_for_count(seen + 1, kLimit));
  EXPECT_FALSE(texts.wait_for_count(seen + 2, kQuietWindow));
  EXPECT_EQ(texts.values().back(), "fourth");
}

TEST_F(FileWatch, ADeletedFileDeliversNothingAndIsFollowedWhenItReturns) {
  write_file(file_, "here");
  Collector<std::string> texts;
  watch(file_, collect_into(texts));

  fs::remove(file_);
  EXPECT_FALSE(texts.wait_for_count(1, kQuietWindow));
  write_file(file_, "back");
  expect_deliveries(texts, {"back"});
  write_file(file_, "again");
  expect_deliveries(texts, {"back", "again"});
}

TEST_F(FileWatch, TheLastOfManyQuickChangesIsNeverLost) {
  write_file(file_, "start");
  Collector<std::string> texts;
  watch(file_, collect_into(texts));

  for (int i = 0; i < 50; ++i) write_file(file_, "v" + std::to_string(i));
  ASSERT_TRUE(texts.wait_for([](const std::string& t) { return t == "v49"; }, kLimit));
  std::this_thread::sleep_for(kQuietWindow);
  EXPECT_EQ(texts.values().back(), "v49");
}

TEST_F(FileWatch, ASlowProgramGetsTheLatestTextAndNoBacklog) {
  write_file(file_, "start");
  Collector<std::string> texts;
  zuvi::runtime::Promise<void> release;
  watch(file_, utility::create_safe_callback_str(
                   [&](zuvi::runtime::Promise<bool> answer, std::string text) {
                     texts.add(text);
                     std::thread([answer, release_task = release.task()]() mutable {
                       release_task.wait_for(kLimit);  // the program is busy until released
                       answer.set(true);
                     }).detach();
                   }));

  write_file(file_, "a");
  ASSERT_TRUE(texts.wait_for_count(1, kLimit));
  write_file(file_, "b");
  std::this_thread::sleep_for(300ms);
  write_file(file_, "c");
  std::this_thread::sleep_for(300ms);
  release.set();
  expect_deliveries(texts, {"a", "c"});
}

TEST_F(FileWatch, TextThatIsNotUtf8IsNotDelivered) {
  write_file(file_, "ok");
  Collector<std::string> texts;
  watch(file_, collect_into(texts));

  write_file(file_, "bad \xff\xfe");
  EXPECT_FALSE(texts.wait_for_count(1, kQuietWindow));
  write_file(file_, "gut \xc3\xbc");
  expect_deliveries(texts, {"gut \xc3\xbc"});
}

TEST_F(FileWatch, ANewWatchReplacesTheOldOne) {
  fs::path other = dir_ / "other.json";
  write_file(file_, "1");
  write_file(other, "2");
  Collector<std::string> first, second;
  watch(file_, collect_into(first));
  watch(other, collect_into(second));
  EXPECT_EQ(count_log("Stop watching old path: " + file_.string()), 1u);

  write_file(file_, "old file changed");
  write_file(other, "new file changed");
  expect_deliveries(second, {"new file changed"});
  EXPECT_TRUE(first.values().empty());
}

TEST_F(FileWatch, AMissingFileIsRetriedUntilItExists) {
  Collector<std::string> texts;
  utility::sub_file_change(file_.string(), collect_into(texts));
  ASSERT_TRUE(wait_log_count("Failed to watch path: No such file or directory", 2))
      << "no retry once a second";

  write_file(file_, "created");
  ASSERT_TRUE(wait_log_count("Started watching path: " + file_.string(), 1));
  write_file(file_, "changed");
  expect_deliveries(texts, {"changed"});
}
