#include "services/log/native_log.hpp"

#include <gtest/gtest.h>

#include <QLoggingCategory>

namespace {

TEST(NativeLog, LineFormat) {
  struct Case {
    std::optional<QString> level, tag, message;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"w", "Runner", "window made", "[K/w][Runner] window made"},
      {std::nullopt, std::nullopt, "only a message", "[K/d][Native] only a message"},
      {"e", std::nullopt, std::nullopt, "[K/e][Native] "},
      {std::nullopt, "Tag", "", "[K/d][Tag] "},
  };
  for (const auto& c : cases) EXPECT_EQ(nativeLogLine(c.level, c.tag, c.message), c.expected);
}

Q_LOGGING_CATEGORY(platformCategory, "qt.qpa.test")

TEST(NativeLog, ToolkitMessagesGoThroughTheChannel) {
  installNativeLogChannel();
  ::testing::internal::CaptureStdout();
  qWarning("plain warning");
  qCInfo(platformCategory, "from a category");
  qCritical("broken");
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed,
            "[K/w][Native] plain warning\n"
            "[K/i][qt.qpa.test] from a category\n"
            "[K/e][Native] broken\n");
}

}  // namespace
