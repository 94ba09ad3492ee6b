#include "services/log/native_log.hpp"

#include <QtGlobal>
#include <cstring>

#include "services/log/print_line.hpp"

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

// Runs on whatever thread logs; it only prints.
void printNativeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  std::optional<QString> tag;
  if (context.category && std::strcmp(context.category, "default") != 0)
    tag = QString::fromUtf8(context.category);
  printLine(nativeLogLine(levelOf(type), tag, message));
}

}  // namespace

void installNativeLogChannel() { qInstallMessageHandler(printNativeMessage); }
