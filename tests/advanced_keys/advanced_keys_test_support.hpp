#pragma once
// Key records and advanced-key slots laid out byte by byte as the device
// sends them, and reading bytes back out of them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/log_capture.hpp"
#include "zuvi/api/log.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

namespace advanced_keys_test {

using zuvi::api::zuvi_device::structures::AdvancedKeyBinding;
using zuvi::api::zuvi_device::structures::Bytes;
using zuvi::api::zuvi_device::structures::KeyData;
using zuvi::api::zuvi_device::structures::KeyInfo;
using zuvi::api::zuvi_device::structures::RwBytes;

constexpr std::size_t kKeyHead = 16;       // a key record's head before its bindings
constexpr std::size_t kBinding = 8;        // one binding
constexpr std::size_t kSlotFunctions = 4;  // a slot's head before its four bindings
constexpr std::size_t kSlotOptions = 36;   // a slot's twelve option bytes start here
constexpr std::size_t kSlotSize = 48;

// One binding's 8 bytes: mode, three reserved bytes, four value bytes.
struct Fn {
  std::uint8_t mode = 0;
  std::array<std::uint8_t, 4> value{};
  std::uint8_t reserved = 0;

  Bytes bytes() const {
    return {mode, reserved, reserved, reserved, value[0], value[1], value[2], value[3]};
  }
};

// A standard key (mode 0) sending HID usage `usage`.
inline Fn key(std::uint8_t usage, std::uint8_t reserved = 0) { return {0, {0, usage, 0, 0}, reserved}; }
// A binding that points at advanced-key slot `slot`.
inline Fn advanced(std::uint8_t slot, std::uint8_t reserved = 0) { return {31, {slot, 0, 0, 0}, reserved}; }

// A binding over its own 8 bytes.
inline KeyData keyData(const Fn& fn) { return KeyData::new_(RwBytes::new_(fn.bytes())); }

// A key record: a head of a valid key, then one binding per layer.
inline KeyInfo keyRecord(const std::vector<Fn>& layers) {
  Bytes bytes(kKeyHead, 0);
  bytes[0] = 1;
  for (const Fn& fn : layers) {
    const Bytes entry = fn.bytes();
    bytes.insert(bytes.end(), entry.begin(), entry.end());
  }
  return KeyInfo::new_(RwBytes::new_(std::move(bytes)));
}

// `count` keys with `layers` layers each; key k sends usage 4 + k on layer 0
// and usage 30 + layer on the others.
inline std::vector<std::vector<Fn>> board(int count, int layers) {
  std::vector<std::vector<Fn>> keys;
  for (int k = 0; k < count; ++k) {
    std::vector<Fn> fns;
    for (int layer = 0; layer < layers; ++layer)
      fns.push_back(key(std::uint8_t(layer == 0 ? 4 + k : 30 + layer)));
    keys.push_back(fns);
  }
  return keys;
}

inline std::vector<KeyInfo> records(const std::vector<std::vector<Fn>>& keys) {
  std::vector<KeyInfo> list;
  for (const auto& layers : keys) list.push_back(keyRecord(layers));
  return list;
}

// A slot record: kind, bind_key, two reserved bytes, four bindings, twelve
// options; the two reserved bytes are 0.
struct Slot {
  std::uint8_t mode = 0;
  std::uint8_t bindKey = 0;
  std::array<Fn, 4> functions{};
  std::array<std::uint8_t, 12> options{};

  Bytes bytes() const {
    Bytes bytes{mode, bindKey, 0, 0};
    for (const Fn& fn : functions) {
      const Bytes entry = fn.bytes();
      bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    bytes.insert(bytes.end(), options.begin(), options.end());
    return bytes;
  }
};

inline AdvancedKeyBinding slotRecord(const Slot& slot) {
  return AdvancedKeyBinding::new_(RwBytes::new_(slot.bytes()));
}
inline AdvancedKeyBinding slotRecord(Bytes bytes) { return AdvancedKeyBinding::new_(RwBytes::new_(std::move(bytes))); }

// The 8 bytes of a key's binding on `layer`, as the device would get them.
inline Bytes bindingBytes(const KeyInfo& record, int layer) {
  const Bytes all = record.into_vec();
  const auto at = all.begin() + std::ptrdiff_t(kKeyHead + std::size_t(layer) * kBinding);
  return Bytes(at, at + std::ptrdiff_t(kBinding));
}

// Log lines of the model, once all are delivered.
inline std::vector<std::string> deliveredLines(const zuvi::testing::LogCapture& log) {
  EXPECT_TRUE(zuvi::api::log::wait_until_delivered(std::chrono::seconds(5)));
  return log.lines();
}

}  // namespace advanced_keys_test
