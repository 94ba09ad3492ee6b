#pragma once
// Key records: a physical key (KeyInfo) with one binding (KeyData) per
// function layer, and an advanced-key slot (AdvancedKeyBinding). Bindings
// handed out by a parent are windows onto the parent's bytes: editing them
// edits the parent.
#include <cstdint>
#include <optional>
#include <vector>

#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace zuvi::api::zuvi_device::structures {

// One key binding, 8 bytes: key mode, three reserved bytes, four argument bytes.
class KeyData : public FullRecord<KeyData> {
 public:
  using FullRecord::FullRecord;
  static constexpr std::size_t kSize = 8;

  OptU8 key_mode(OptU8 value = std::nullopt) const { return bytes_.u8(0, value); }
  OptU8 reserve0(OptU8 value = std::nullopt) const { return bytes_.u8(1, value); }
  OptU8 reserve1(OptU8 value = std::nullopt) const { return bytes_.u8(2, value); }
  OptU8 reserve2(OptU8 value = std::nullopt) const { return bytes_.u8(3, value); }
  // The four argument bytes at 4 to 7; a write needs at least 4 bytes, stores
  // the first 4 and returns the given sequence whole.
  OptBytes key_val(OptBytes value = std::nullopt) const { return bytes_.vec(4, 4, std::move(value)); }
};

// One physical key: a 16-byte head, then one 8-byte KeyData per function layer.
class KeyInfo : public FullRecord<KeyInfo> {
 public:
  using FullRecord::FullRecord;

  OptU8 valid(OptU8 value = std::nullopt) const { return bytes_.u8(0, value); }
  OptU8 key_class(OptU8 value = std::nullopt) const { return bytes_.u8(1, value); }
  OptU16 reserve0(OptU16 value = std::nullopt) const { return bytes_.u16(2, value); }
  OptU16 key_site_x(OptU16 value = std::nullopt) const { return bytes_.u16(4, value); }
  OptU16 key_site_y(OptU16 value = std::nullopt) const { return bytes_.u16(6, value); }
  OptU16 key_width(OptU16 value = std::nullopt) const { return bytes_.u16(8, value); }
  OptU16 key_height(OptU16 value = std::nullopt) const { return bytes_.u16(10, value); }
  OptU16 fillet_angle(OptU16 value = std::nullopt) const { return bytes_.u16(12, value); }
  OptU16 reserve1(OptU16 value = std::nullopt) const { return bytes_.u16(14, value); }

  // Every binding the record holds, layer 0 first, as windows onto it.
  std::vector<KeyData> key_fn() const;
  // Layers 0 to 3 only. Without a value the layer's window; with one, its 8
  // bytes are copied in (when it has 8 and the entry fits) and the given
  // binding itself is returned.
  std::optional<KeyData> key_data(std::uint32_t index, std::optional<KeyData> value = std::nullopt) const;
};

// One advanced-key slot, 48 bytes: kind, key, four bindings, twelve options.
class AdvancedKeyBinding : public FullRecord<AdvancedKeyBinding> {
 public:
  using FullRecord::FullRecord;

  OptU8 mode(OptU8 value = std::nullopt) const { return bytes_.u8(0, value); }
  OptU8 bind_key(OptU8 value = std::nullopt) const { return bytes_.u8(1, value); }
  OptU8 res0(OptU8 value = std::nullopt) const { return bytes_.u8(2, value); }
  OptU8 res1(OptU8 value = std::nullopt) const { return bytes_.u8(3, value); }

  // Binding 0 to 3, as KeyInfo::key_data.
  std::optional<KeyData> key_data(std::uint32_t index, std::optional<KeyData> value = std::nullopt) const;
  // Without a value the windows of the bindings that fit. With a list, its
  // first four are written as key_data does; the list is returned whole.
  std::vector<KeyData> key_datas(std::optional<std::vector<KeyData>> value = std::nullopt) const;
  // Option byte 0 to 11 (at 36 + index).
  OptU8 func_opt(std::uint64_t index, OptU8 value = std::nullopt) const {
    return indexed_field(bytes_, 36, index, 12, value);
  }
};

}  // namespace zuvi::api::zuvi_device::structures
