/*
 * Checks how a log line is built from optional parts, and that Qt messages reach standard output
 * through the installed channel at a matching level.
 */
#include "services/log/native_log.hpp"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <cstdlib>

#include "zuvi/api/log.hpp"

namespace {

TEST(NativeLog, LineFormat) {
  struct Case {
    std::optional<QString> level, tag, message;
    QString expected;
  };
  // A missing level becomes d and a missing tag becomes Native; a missing message leaves the line
  // ending in its space.
  const std::vector<Case> cases = {
      {"w", "Runner", "window made", "[K/w][Runner] window made"},
      {std::nullopt, std::nullopt, "only a message", "[K/d][Native] only a message"},
      {"e", std::nullopt, std::nullopt, "[K/e][Native] "},
      {std::nullopt, "Tag", "", "[K/d][Tag] "},
  };
  for (const auto& c : cases) EXPECT_EQ(nativeLogLine(c.level, c.tag, c.message), c.expected);
}

Q_LOGGING_CATEGORY(platformCategory, "qt.qpa.test")

TEST(NativeLog, ToolkitMessagesGoThroughTheChannelAtTheirLevel) {
  ::unsetenv("ZUVI_DEBUG");
  installNativeLogChannel();
  ::testing::internal::CaptureStdout();
  qDebug("dropped");
  qWarning("plain warning");
  qCInfo(platformCategory, "from a category");
  qCritical("broken");
  {
    // Debug lines pass only while this object lives, so "kept" is printed although the earlier
    // "dropped" was not.
    const zuvi::api::log::DebugLinesOn debug;
    qDebug("kept");
  }
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed,
            "[warning] [K/w][Native] plain warning\n"
            "[info] [K/i][qt.qpa.test] from a category\n"
            "[error] [K/e][Native] broken\n"
            "[debug] [K/d][Native] kept\n");
}

}  // namespace
