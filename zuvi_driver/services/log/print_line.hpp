#pragma once
// The program's diagnostics: one line on standard output, written in one
// piece so that lines of different threads never interleave.
#include <QString>
#include <string_view>

void printLine(std::string_view line);
void printLine(const QString& line);
inline void printLine(const char* line) { printLine(std::string_view(line)); }
