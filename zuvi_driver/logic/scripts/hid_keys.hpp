#pragma once
// The names script text uses for keyboard usages, media keys, mouse buttons
// and modifier bits, in both directions. Names are case-sensitive and
// iteration follows table order.
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>
#include <span>
#include <unordered_map>

#include "logic/scripts/ascii_key.hpp"

struct HidNameRow {
  int value;
  const char* name;
};

struct HidName {
  int value;
  QString name;
};

class HidNameTable {
 public:
  explicit HidNameTable(std::span<const HidNameRow> rows);
  std::optional<QString> name(int value) const;
  std::optional<int> value(QStringView name) const;
  const QList<HidName>& entries() const { return entries_; }

 private:
  QList<HidName> entries_;
  std::unordered_map<int, qsizetype> byValue_;
  AsciiNameIndex<int> byName_{false};
};

class HIDKeys {
 public:
  // Keyboard usages (usage page 0x07), 159 rows.
  static const HidNameTable& keys();
  // The device's media-key numbers 1 to 30.
  static const HidNameTable& media();
  // Mouse-button bits 1 to 16.
  static const HidNameTable& mouse();
  // Bits of the modifier byte of a keyboard report.
  static const HidNameTable& modifiers();

  static std::optional<QString> key2Label(int usage) { return keys().name(usage); }
  static std::optional<int> label2Key(QStringView name) { return keys().value(name); }
  static std::optional<QString> media2Label(int number) { return media().name(number); }
  static std::optional<int> label2Media(QStringView name) { return media().value(name); }
  static std::optional<QString> mouse2Label(int bit) { return mouse().name(bit); }
  static std::optional<int> label2Mouse(QStringView name) { return mouse().value(name); }
  static std::optional<QString> modifier2Label(int bit) { return modifiers().name(bit); }
  static std::optional<int> label2Modifier(QStringView name) { return modifiers().value(name); }
};
