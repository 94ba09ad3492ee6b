#pragma once
// How to write a device record.
//
// A record is a class over one `RwBytes` view (its only state), so two
// records over the same buffer see each other's writes at once.
//
//   class TouchSensitivity : public FullRecord<TouchSensitivity> {
//    public:
//     using FullRecord::FullRecord;
//     OptU16 trigger_value(OptU16 value = {}) const { return bytes_.u16(0, value); }
//   };
//
// Kinds of record:
// - Full records derive from FullRecord<Self> and so offer `new_` (`new` is a
//   C++ keyword), `empty`, `deep_clone`, `into_vec` and `bytes`.
// - Sub-view records (entries that only a parent hands out) derive from
//   RecordBase: `bytes` and their fields only.
//
// Field accessors: one member per field, named as the field, const, taking
// an optional value (absent: read; present: write) and returning an optional
// value that is absent, with nothing written, when the field lies beyond the
// buffer. Pick the helper by what a write must return:
// - read back (plain fields): `bytes_.u8/i16/u16/u32(offset, value)`; the
//   result is what the field now holds.
// - the value given (fields stored in a coding of their own: bit fields,
//   level bytes, ...): coded_field(); reading decodes, writing stores the
//   encoding and returns the caller's value unchanged, not what it reads back
//   as. Read, encode and store happen within one hold of the lock.
// - byte sequences: `bytes_.vec(offset, length, value)`; a write returns the
//   given sequence whole.
// - indexed byte fields (`func_opt(i)`, `map(i)`): indexed_field(); an index
//   at or beyond the count is absent and writes nothing.
// - entries handed out as records: entry() and entries() make windows onto
//   the parent's buffer; copy_entry() writes a given record's bytes into one.
// - accessors that fail with a fixed text instead of yielding absent return
//   zuvi::Result<T> through required(optional, "text").
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "zuvi/api/zuvi_device/byte_converter.hpp"
#include "zuvi/result.hpp"

namespace zuvi::api::zuvi_device::structures {

using byte_converter::Bytes;
using byte_converter::RwBytes;

using OptU8 = std::optional<std::uint8_t>;
using OptI16 = std::optional<std::int16_t>;
using OptU16 = std::optional<std::uint16_t>;
using OptU32 = std::optional<std::uint32_t>;
using OptBytes = std::optional<Bytes>;

// The view every record holds, with reading and replacing it.
class RecordBase {
 public:
  explicit RecordBase(RwBytes view) : bytes_(std::move(view)) {}
  RwBytes bytes() const { return bytes_; }
  void bytes(RwBytes view) { bytes_ = std::move(view); }

 protected:
  RwBytes bytes_;
};

// The common operations of a full record type `Self`.
template <typename Self>
class FullRecord : public RecordBase {
 public:
  using RecordBase::RecordBase;
  // Wraps `view` without copying: the record shares the caller's buffer.
  static Self new_(RwBytes view) { return Self(std::move(view)); }
  // A record over a new empty buffer: every field is absent.
  static Self empty() { return Self(RwBytes::new_({})); }
  // A record over a copy of the whole buffer; later writes do not cross.
  Self deep_clone() const { return Self(bytes_.deep_clone()); }
  Bytes into_vec() const { return bytes_.into_vec(); }
};

// A field stored as `Raw` at `offset` in a coding of its own. `decode(raw)`
// gives the value; `encode(value, raw)` gives what to store, `raw` being the
// bytes' current content (for bit fields that keep the other bits). A write
// returns `value` itself.
template <typename Raw, typename Value, typename Decode, typename Encode>
std::optional<Value> coded_field(const RwBytes& view, std::size_t offset, std::optional<Value> value,
                                 Decode&& decode, Encode&& encode) {
  return view.with_field(offset, sizeof(Raw), [&](std::span<std::uint8_t> bytes) -> Value {
    Raw current = byte_converter::load_le<Raw>(bytes);
    if (!value) return static_cast<Value>(decode(current));
    byte_converter::store_le<Raw>(bytes, static_cast<Raw>(encode(*value, current)));
    return *value;
  });
}

// Byte i of `count` consecutive bytes from `base`: the single-field rule at
// base + i; absent, with nothing written, for i >= count.
inline OptU8 indexed_field(const RwBytes& view, std::size_t base, std::uint64_t index, std::size_t count,
                           OptU8 value) {
  return index < count ? view.u8(base + static_cast<std::size_t>(index), value) : std::nullopt;
}

// The `width`-byte window at `offset` as an `Entry` record sharing the
// parent's buffer; absent (and logged by ref_at) when it does not fit.
template <typename Entry>
std::optional<Entry> entry(const RwBytes& view, std::size_t offset, std::size_t width) {
  auto window = view.ref_at(offset, width);
  if (!window) return std::nullopt;
  return Entry(std::move(*window));
}

// Up to `count` consecutive `width`-byte windows from `base`, stopping at
// the first that cannot be made.
template <typename Entry>
std::vector<Entry> entries(const RwBytes& view, std::size_t base, std::size_t width, std::size_t count) {
  std::vector<Entry> list;
  for (std::size_t i = 0; i < count; ++i) {
    auto item = entry<Entry>(view, base + i * width, width);
    if (!item) break;
    list.push_back(std::move(*item));
  }
  return list;
}

// Copies the first `width` bytes of `source`'s view to `offset`; nothing is
// written when the source is shorter or the bytes do not fit. The source is
// read before the target is locked, so both may share one buffer.
inline bool copy_entry(const RwBytes& view, std::size_t offset, std::size_t width, const RwBytes& source) {
  return view.vec(offset, width, source.into_vec()).has_value();
}

// An accessor that fails with `error` where a plain one yields absent.
template <typename T>
Result<T> required(std::optional<T> value, const char* error) {
  if (!value) return err(std::string(error));
  return std::move(*value);
}

}  // namespace zuvi::api::zuvi_device::structures
