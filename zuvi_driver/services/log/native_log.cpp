/*
 * Turns Qt's messages into lines of the program's log. The installed handler maps each message's
 * type to a log level and a letter, builds the text with nativeLogLine and hands it to logLine. A
 * fatal message holds its thread for up to two seconds more.
 */
#include "services/log/native_log.hpp"

#include <QtGlobal>
#include <chrono>
#include <cstring>

#include "services/log/log.hpp"

QString nativeLogLine(const std::optional<QString>& level, const std::optional<QString>& tag,
                      const std::optional<QString>& message) {
  return QStringLiteral("[K/") + level.value_or(QStringLiteral("d")) + QStringLiteral("][") +
         tag.value_or(QStringLiteral("Native")) + QStringLiteral("] ") + message.value_or(QString());
}

namespace {

QString levelOf(QtMsgType type) {
  switch (type) {
    case QtDebugMsg:
      return QStringLiteral("d");
    case QtInfoMsg:
      return QStringLiteral("i");
    case QtWarningMsg:
      return QStringLiteral("w");
    case QtCriticalMsg:
      return QStringLiteral("e");
    case QtFatalMsg:
      return QStringLiteral("f");
  }
  return QStringLiteral("d");
}

// Critical and fatal share the error level; the letter from levelOf still tells them apart in the
// text, "[K/e]" against "[K/f]".
LogLevel logLevelOf(QtMsgType type) {
  switch (type) {
    case QtDebugMsg:
      return LogLevel::debug;
    case QtInfoMsg:
      return LogLevel::info;
    case QtWarningMsg:
      return LogLevel::warning;
    case QtCriticalMsg:
    case QtFatalMsg:
      return LogLevel::error;
  }
  return LogLevel::debug;
}

// Runs on whatever thread logs; it only logs.
void logNativeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const LogLevel level = logLevelOf(type);
  // Checked before the line is built, so a dropped debug message costs no formatting.
  if (level == LogLevel::debug && !debugLogOn()) return;
  std::optional<QString> tag;
  // Qt names the category of plain qWarning calls "default"; leaving the tag unset makes such a
  // line "[K/w][Native] text".
  if (context.category && std::strcmp(context.category, "default") != 0)
    tag = QString::fromUtf8(context.category);
  logLine(level, nativeLogLine(levelOf(type), tag, message));
  // The toolkit ends the process once a fatal message is handled: its line
  // must be printed first.
  if (type == QtFatalMsg) zuvi::api::log::wait_until_delivered(std::chrono::seconds(2));
}

}  // namespace

void installNativeLogChannel() { qInstallMessageHandler(logNativeMessage); }
