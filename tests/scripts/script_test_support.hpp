/*
 * Builds byte arrays from integer lists, splits text into lines, and lets GoogleTest print strings
 * as quoted text and byte arrays as spaced hex when an expectation fails.
 */
#pragma once
// Small helpers shared by the script tool tests.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <ostream>

inline QByteArray bytesOf(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int value : values) bytes.append(char(value));
  return bytes;
}

inline QStringList linesOf(const QString& text) { return text.split(u'\n'); }

inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
  *out << bytes.toHex(' ').toStdString();
}
