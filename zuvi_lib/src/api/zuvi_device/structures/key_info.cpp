/*
 * Gives access to key bindings stored back to back inside two kinds of record, from byte 16 in one
 * and from byte 4 in the other. Indexed access in both goes through binding_at, which turns an
 * index into an offset and then reads or writes there. The list getters build their entries
 * straight from the buffer instead.
 */
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

namespace zuvi::api::zuvi_device::structures {
namespace {

constexpr std::size_t kKeyInfoBindingsAt = 16;
constexpr std::size_t kAdvancedKeyBindingsAt = 4;
constexpr std::uint32_t kAddressableBindings = 4;  // key_data reaches bindings 0 to 3

// Binding `index` of the entries at `base`: its window, or with a value the
// given binding copied in and returned.
std::optional<KeyData> binding_at(const RwBytes& view, std::size_t base, std::uint32_t index,
                                  std::optional<KeyData> value) {
  if (index >= kAddressableBindings) return std::nullopt;
  const std::size_t offset = base + index * KeyData::kSize;
  if (!value) return entry<KeyData>(view, offset, KeyData::kSize);
  copy_entry(view, offset, KeyData::kSize, value->bytes());
  return value;
}

}  // namespace

std::vector<KeyData> KeyInfo::key_fn() const {
  const std::size_t len = bytes_.len();
  // Testing the length first keeps the unsigned subtraction from wrapping; the division drops a
  // partial last entry.
  const std::size_t count = len < kKeyInfoBindingsAt ? 0 : (len - kKeyInfoBindingsAt) / KeyData::kSize;
  return entries<KeyData>(bytes_, kKeyInfoBindingsAt, KeyData::kSize, count);
}

std::optional<KeyData> KeyInfo::key_data(std::uint32_t index, std::optional<KeyData> value) const {
  return binding_at(bytes_, kKeyInfoBindingsAt, index, std::move(value));
}

std::optional<KeyData> AdvancedKeyBinding::key_data(std::uint32_t index, std::optional<KeyData> value) const {
  return binding_at(bytes_, kAdvancedKeyBindingsAt, index, std::move(value));
}

std::vector<KeyData> AdvancedKeyBinding::key_datas(std::optional<std::vector<KeyData>> value) const {
  if (!value) return entries<KeyData>(bytes_, kAdvancedKeyBindingsAt, KeyData::kSize, kAddressableBindings);
  // Bindings past the fourth are not stored, though the returned list still holds them, and a
  // shorter list leaves the remaining stored ones untouched.
  for (std::uint32_t i = 0; i < value->size() && i < kAddressableBindings; ++i) {
    binding_at(bytes_, kAdvancedKeyBindingsAt, i, (*value)[i]);
  }
  return std::move(*value);
}

}  // namespace zuvi::api::zuvi_device::structures
