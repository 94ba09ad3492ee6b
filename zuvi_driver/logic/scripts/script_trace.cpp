#include "logic/scripts/script_trace.hpp"

#include <cstdio>

Q_LOGGING_CATEGORY(lcScripts, "zuvi.scripts", QtInfoMsg)

void scriptTrace(const QString& line) {
  const QByteArray text = line.toUtf8() + '\n';
  std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
}
