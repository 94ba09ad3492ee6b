/*
 * Joins the category's debug level and the log's own switch into one test; scriptTrace() itself
 * tests neither.
 */
#include "logic/scripts/script_trace.hpp"

#include "services/log/log.hpp"

Q_LOGGING_CATEGORY(lcScripts, "zuvi.scripts", QtInfoMsg)

bool scriptTraceEnabled() { return lcScripts().isDebugEnabled() && debugLogOn(); }

void scriptTrace(const QString& line) { logDebug(line); }
