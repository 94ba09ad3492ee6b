#pragma once
// Drawn keys from the device's key and LED records: one KeyLayout per
// record, in the record's own units, its index as `value`.
#include <QList>
#include <QStringList>
#include <span>

#include "logic/keys/key_layout.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"
#include "zuvi/api/zuvi_device/structures/led_info.hpp"

class KeyLayoutsBuilder {
 public:
  KeyLayoutsBuilder() = delete;

  // Key i is labelled keyNames[i] (empty past the list's end). A record too
  // short for its place, size or outline throws std::invalid_argument: the
  // loading screen stops there.
  static QList<KeyLayout> fromKeyInfos(std::span<const zuvi::api::zuvi_device::structures::KeyInfo> records,
                                       const QStringList& keyNames = {});

  // LED i has its class as `mode` and the label "test"; a short record
  // throws as above.
  static QList<KeyLayout> fromLedInfos(std::span<const zuvi::api::zuvi_device::structures::LEDInfo> records);
};
