#pragma once
// Diagnostic trace of the script tools (look-ups, decoder failures, data
// blocks, jump labels). The tools run on every keystroke of the editor, so
// the trace is off unless the logging category "zuvi.scripts" is enabled for
// debug output (QT_LOGGING_RULES="zuvi.scripts.debug=true"); its lines then
// go to standard output like the program's other diagnostics.
#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcScripts)

inline bool scriptTraceEnabled() { return lcScripts().isDebugEnabled(); }
// Writes one line; callers test scriptTraceEnabled() first so that a
// disabled trace costs no formatting.
void scriptTrace(const QString& line);
