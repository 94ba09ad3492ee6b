/*
 * Turns device records into drawable keys, one pass per record kind. Both functions read each
 * optional field through required(), so a missing one ends the whole conversion with an exception
 * and no partial list is returned. The position in the span becomes the key's `value`, so the
 * order of the records must be kept.
 */
#include "widgets/keyboard/key_layouts_builder.hpp"

#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Unwraps one field, whatever its number type, as a double. The error names the record and field,
// as in "key record 3 has no key_width".
template <typename T>
double required(std::optional<T> field, const char* record, qsizetype index, const char* name) {
  if (!field)
    throw std::invalid_argument(std::string(record) + " " + std::to_string(index) + " has no " + name);
  return double(*field);
}

}  // namespace

QList<KeyLayout> KeyLayoutsBuilder::fromKeyInfos(std::span<const zuvi::api::zuvi_device::structures::KeyInfo> records,
                                                 const QStringList& keyNames) {
  QList<KeyLayout> keys;
  keys.reserve(qsizetype(records.size()));
  for (qsizetype i = 0; i < qsizetype(records.size()); ++i) {
    const auto& record = records[std::size_t(i)];
    KeyLayout key;
    key.value = i;
    // The class passes through double and back, which is exact for whole numbers up to 2^53.
    key.keyClass = std::int64_t(required(record.key_class(), "key record", i, "key_class"));
    // If both coordinates are missing, C++ does not fix which argument is evaluated first, so
    // either may be the one named in the error.
    key.center = QPointF(required(record.key_site_x(), "key record", i, "key_site_x"),
                         required(record.key_site_y(), "key record", i, "key_site_y"));
    key.size = QSizeF(required(record.key_width(), "key record", i, "key_width"),
                      required(record.key_height(), "key record", i, "key_height"));
    key.fillet = required(record.fillet_angle(), "key record", i, "fillet_angle");
    // A short name list is no error: with 60 names and 61 records, key 60 gets an empty label.
    key.label = i < keyNames.size() ? keyNames[i] : QString();
    keys.append(std::move(key));
  }
  return keys;
}

QList<KeyLayout> KeyLayoutsBuilder::fromLedInfos(std::span<const zuvi::api::zuvi_device::structures::LEDInfo> records) {
  QList<KeyLayout> keys;
  keys.reserve(qsizetype(records.size()));
  for (qsizetype i = 0; i < qsizetype(records.size()); ++i) {
    const auto& record = records[std::size_t(i)];
    KeyLayout key;
    key.value = i;
    key.center = QPointF(required(record.led_site_x(), "LED record", i, "led_site_x"),
                         required(record.led_site_y(), "LED record", i, "led_site_y"));
    key.size = QSizeF(required(record.led_width(), "LED record", i, "led_width"),
                      required(record.led_height(), "LED record", i, "led_height"));
    key.fillet = required(record.fillet_angle(), "LED record", i, "fillet_angle");
    // The LED class goes into `mode`, and keyClass keeps its default, unlike in fromKeyInfos().
    key.mode = std::int64_t(required(record.led_class(), "LED record", i, "led_class"));
    key.label = QStringLiteral("test");
    keys.append(std::move(key));
  }
  return keys;
}
