/*
 * Converts between slot records and the texts shown for them. The record's own str() decides
 * whether a text can be stored; fits() runs the same store() on a deep clone, so the test and the
 * real write follow one rule.
 */
#include "logic/text_slots/text_slots.hpp"

#include <string>

namespace text_slots {

// Index 0 gives "01" and index 99 gives "100".
QString slotNumber(int index) { return QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0')); }

QString counter(const StringContent& record) {
  return QStringLiteral("%1/%2").arg(record.len()).arg(record.bytes_len());
}

QString textOf(const StringContent& record) { return QString::fromStdString(record.str().value_or(std::string())); }

QStringList textsOf(const std::vector<StringContent>& records) {
  QStringList texts;
  for (const auto& record : records) texts << textOf(record);
  return texts;
}

bool fits(const StringContent& record, const QString& text) {
  StringContent trial = record.deep_clone();
  return store(trial, text);
}

bool store(StringContent& record, const QString& text) { return record.str(text.toStdString()).has_value(); }

// An empty text passes.
bool isAsciiOnly(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 127; });
}

// A move from 4 to 2 gives 2, 3, 4, since the slots in between shift by one place.
std::vector<int> slotsMoved(int from, int to) {
  std::vector<int> moved;
  if (from == to) return moved;
  for (int slot = std::min(from, to); slot <= std::max(from, to); ++slot) moved.push_back(slot);
  return moved;
}

}  // namespace text_slots
