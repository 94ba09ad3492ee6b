/*
 * Splits a broadcast record into its packed items and gives access to the type, length and payload
 * of each. The type byte alone fixes the length below 0xE0; from there on a count byte follows it.
 * BroadCast::data() walks the items, and the BroadCastData methods apply the same length rules to
 * a single one.
 */
#include "zuvi/api/zuvi_device/structures/broadcast.hpp"

#include "zuvi/api/log.hpp"

namespace zuvi::api::zuvi_device::structures {

using log::debug_log;

namespace {

constexpr std::uint8_t kTypeStop = 0x00;
constexpr std::uint8_t kTypeKeyPressLen = 0xE1;
constexpr std::uint8_t kFirstSizedType = 0xE0;

// Length of an item of fixed-size type `t`, or 0 for sized types.
std::size_t fixed_item_length(std::uint8_t t) {
  if (t < 0x80) return 2;
  if (t < 0xC0) return 3;
  if (t < 0xE0) return 5;
  return 0;
}

}  // namespace

const char* broadcast_type_name(std::uint8_t type) {
  switch (type) {
    case 0x00: return "BRD_STOP";
    case 0x01: return "BRD_TYPE_SYS_CMD";
    case 0x02: return "BRD_TYPE_SYS_KB_LED";
    case 0x03: return "BRD_TYPE_SYS_KEY_LAY";
    case 0x04: return "BRD_TYPE_SYS_CPU_LOAD";
    case 0x05: return "BRD_TYPE_SYS_PROFILE";
    case 0x10: return "BRD_TYPE_KB_KEY_PRESS";
    case 0x11: return "BRD_TYPE_KB_KEY_RELEASE";
    case 0x12: return "BRD_TYPE_KB_VALUE_SK_ADD";
    case 0x13: return "BRD_TYPE_KB_VALUE_SK_DEL";
    case 0x14: return "BRD_TYPE_KB_VALUE_GK_ADD";
    case 0x15: return "BRD_TYPE_KB_VALUE_GK_DEL";
    case 0x16: return "BRD_TYPE_KB_VALUE_JOYSTICK_ADD";
    case 0x17: return "BRD_TYPE_KB_VALUE_JOYSTICK_DEL";
    case 0x18: return "BRD_TYPE_KB_VALUE_JOYSTICK_HAT";
    case 0x80: return "BRD_TYPE_SYS_TIME_MS";
    case 0x81: return "BRD_TYPE_MU_DATA";
    case 0xC0: return "BRD_TYPE_SYS_TIME";
    case 0xC1: return "BRD_TYPE_SYS_CON";
    case 0xC2: return "BRD_TYPE_MO_DATA";
    case 0xC3: return "BRD_TYPE_POINT";
    case 0xE0: return "BRD_TYPE_EX";
    case 0xE1: return "BRD_TYPE_KEY_PRESS_LEN_UM";
    default: return "Unknown";
  }
}

OptU8 BroadCastData::len() const {
  auto t = type_();
  if (!t) return std::nullopt;
  if (auto fixed = fixed_item_length(*t)) return static_cast<std::uint8_t>(fixed);
  auto length = bytes_.u8(1);
  if (!length) return std::nullopt;
  // The count covers itself but not the type byte: a count of 5 means an item of 6 bytes.
  return static_cast<std::uint8_t>(*length + 1);
}

OptBytes BroadCastData::data(OptBytes value) const {
  auto t = type_();
  if (!t) {
    debug_log("BroadCastData::data: len is None");
    return std::nullopt;
  }
  std::size_t offset = 1;
  // For sized types this wraps around, since their fixed length is 0, but the branch below
  // replaces it before use.
  std::size_t length = fixed_item_length(*t) - 1;
  if (*t >= kFirstSizedType) {
    auto counted = bytes_.u8(1);
    if (!counted) {
      debug_log("BroadCastData::data: len is None");
      return std::nullopt;
    }
    // A count of 0 does not even cover the count byte, and subtracting 1 below would wrap.
    if (*counted == 0) return std::nullopt;
    offset = 2;
    // With a count of 5, four data bytes start at offset 2.
    length = *counted - 1u;
  }
  return bytes_.vec(offset, length, std::move(value));
}

std::optional<bool> BroadCastData::should_skip_first_byte() const {
  auto t = type_();
  if (!t) return std::nullopt;
  return *t >= kFirstSizedType;
}

Result<std::string> BroadCastData::type_str() const {
  auto t = type_();
  if (!t) return err(std::string("Can not get type in BroadCastData::type_str"));
  return std::string(broadcast_type_name(*t));
}

// The bytes 10 04 80 01 02 00 00 give an item of two bytes and one of three, then the stop item
// ends the walk. Where the walk breaks off early, the items found so far are returned.
std::vector<BroadCastData> BroadCast::data() const {
  std::vector<BroadCastData> items;
  const std::size_t n = bytes_.len();
  std::size_t position = 0;
  while (position < n) {
    auto rest = bytes_.ref_at(position, n - position);
    if (!rest) {
      debug_log("BroadCast::data: ref bytes is None");
      return items;
    }
    auto t = rest->u8(0);
    if (!t) {
      debug_log("BroadCast::data: len is None");
      return items;
    }
    std::size_t item_length = fixed_item_length(*t);
    if (item_length == 0) {
      auto counted = rest->u8(1);
      if (!counted) {
        debug_log("BroadCast::data: len is None");
        return items;
      }
      // Even a count of 0 gives a length of 1, so the position always advances and the loop ends.
      item_length = static_cast<std::size_t>(*counted) + 1;  // 255 counts as 256
    }
    auto item = bytes_.ref_at(position, item_length);
    if (!item) {
      debug_log("BroadCast::data: ref bytes is None");
      return items;
    }
    // The stop item is not part of the result.
    if (*t == kTypeStop) {
      debug_log("BroadCast::data: end");
      return items;
    }
    items.emplace_back(std::move(*item));
    // This item is returned as the last one; bytes after it are not split further.
    if (*t == kTypeKeyPressLen) return items;
    position += item_length;
  }
  return items;
}

}  // namespace zuvi::api::zuvi_device::structures
