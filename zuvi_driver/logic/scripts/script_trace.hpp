#pragma once
// Diagnostic trace of the script tools (look-ups, decoder failures, data
// blocks, jump labels): debug lines of the program's log. The tools run on
// every keystroke of the editor, so beyond debug lines being on the trace
// needs the logging category "zuvi.scripts" enabled for debug output
// (QT_LOGGING_RULES="zuvi.scripts.debug=true").
#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcScripts)

bool scriptTraceEnabled();
// Writes one line; callers test scriptTraceEnabled() first so that a
// disabled trace costs no formatting.
void scriptTrace(const QString& line);
