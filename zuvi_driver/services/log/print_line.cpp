/*
 * Copies the line, adds the newline and writes both with one fwrite, then flushes stdout.
 */
#include "services/log/print_line.hpp"

#include <cstdio>
#include <string>

void printLine(std::string_view line) {
  std::string text(line);
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void printLine(const QString& line) { printLine(std::string_view(line.toStdString())); }
