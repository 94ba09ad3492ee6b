#pragma once
// The byte view that every device record wraps.
//
// A device record is kept as the bytes the device sent and is read and edited
// in place. `RwBytes` is a window (offset, len) onto a byte buffer that every
// view over it shares; the buffer is freed with its last view and guarded by
// one lock. A buffer's length is fixed when it is made: nothing ever grows or
// shrinks it, writes only overwrite bytes.
//
// Reach: a field at view offset o of width w is within reach when
// offset + o + w does not pass the end of the *buffer*. The view's `len` does
// not bound field access (a sub-view's fields reach into the bytes after it);
// it bounds only `into_vec` and the length of the view.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zuvi::api::zuvi_device::byte_converter {

using Bytes = std::vector<std::uint8_t>;

// Encoding bytes of the device's texts.
inline constexpr std::uint8_t kEncodingGb18030 = 2;
inline constexpr std::uint8_t kEncodingUtf16le = 3;
inline constexpr std::uint8_t kEncodingUtf8 = 4;

// Little-endian load and store of an integer, without alignment needs.
template <typename T>
T load_le(std::span<const std::uint8_t> bytes) {
  using U = std::make_unsigned_t<T>;
  U value = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<U>((value << 8) | bytes[i]);
  return static_cast<T>(value);
}
template <typename T>
void store_le(std::span<std::uint8_t> bytes, T value) {
  auto bits = static_cast<std::make_unsigned_t<T>>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    bytes[i] = static_cast<std::uint8_t>(bits & 0xFF);
    bits = static_cast<decltype(bits)>(bits >> 8);
  }
}

// "10": one byte as two upper-case hex digits.
std::string hex2(std::uint8_t value);
// "[21, 13, 00]": bytes as two upper-case hex digits each.
std::string hex_list(std::span<const std::uint8_t> bytes);

// The lock of one shared buffer: a mutex that can tell whether it is held and
// whether threads wait for it (shown in a view's debug text).
class BufferMutex {
 public:
  void lock();
  void unlock();
  bool is_locked() const { return locked_.load(); }
  bool has_waiters() const { return waiters_.load() > 0; }

 private:
  std::mutex mutex_;
  std::atomic<bool> locked_{false};
  std::atomic<std::uint32_t> waiters_{0};
};

// A byte buffer shared by views. Its bytes are reachable only through a view,
// and its length never changes after it is made.
class SharedBuffer {
 public:
  explicit SharedBuffer(Bytes data) : data_(std::move(data)) {}
  const BufferMutex& mutex() const { return mutex_; }

 private:
  friend class RwBytes;
  mutable BufferMutex mutex_;
  Bytes data_;
};

class RwBytes {
 public:
  // A new buffer holding `bytes`, viewed whole (`new` of the record API).
  static RwBytes new_(Bytes bytes);
  // A new buffer holding `text` encoded with `encoding` and its terminator,
  // viewed whole. Like every text operation it logs nothing of the text.
  static RwBytes from_str(std::uint8_t encoding, std::string_view text);

  const std::shared_ptr<SharedBuffer>& bytes() const { return buffer_; }
  std::size_t offset() const { return offset_; }
  std::size_t len() const { return len_; }

  // Single-field rule: absent (and nothing written) when out of reach; with a
  // value, store it little-endian; return what the field now holds.
  std::optional<std::uint8_t> u8(std::size_t offset, std::optional<std::uint8_t> value = std::nullopt) const {
    return field(offset, value);
  }
  std::optional<std::int16_t> i16(std::size_t offset, std::optional<std::int16_t> value = std::nullopt) const {
    return field(offset, value);
  }
  std::optional<std::uint16_t> u16(std::size_t offset, std::optional<std::uint16_t> value = std::nullopt) const {
    return field(offset, value);
  }
  std::optional<std::uint32_t> u32(std::size_t offset, std::optional<std::uint32_t> value = std::nullopt) const {
    return field(offset, value);
  }
  std::optional<std::uint8_t> read_u8(std::size_t offset) const { return u8(offset); }
  std::optional<std::int16_t> read_i16(std::size_t offset) const { return i16(offset); }
  std::optional<std::uint16_t> read_u16(std::size_t offset) const { return u16(offset); }
  std::optional<std::uint32_t> read_u32(std::size_t offset) const { return u32(offset); }

  // Byte-sequence rule. Reading: `length` bytes, or up to the buffer's end
  // without a length; absent when they pass the end. Writing: the first
  // `length` bytes of `value` (all of it without a length); absent and
  // nothing written when `value` is shorter or they pass the end; otherwise
  // the given value, whole.
  std::optional<Bytes> vec(std::size_t offset, std::optional<std::size_t> length = std::nullopt,
                           std::optional<Bytes> value = std::nullopt) const;

  // A device text at `offset` in `encoding` (2 GB18030, 3 UTF-16LE, 4 UTF-8;
  // any other value is absent). Reading: the text up to its terminator,
  // absent when empty or undecodable. Writing: the text and its terminator,
  // absent and nothing written when it does not fit; otherwise the given text.
  std::optional<std::string> str(std::uint8_t encoding, std::size_t offset,
                                 std::optional<std::string_view> text = std::nullopt) const;

  // A window of `length` bytes at `offset` onto the same buffer; absent (and
  // logged) when it would pass the buffer's end.
  std::optional<RwBytes> ref_at(std::size_t offset, std::size_t length) const;

  // Copy of the viewed bytes.
  Bytes into_vec() const;
  // A view with the same offset and len onto a copy of the whole buffer.
  RwBytes deep_clone() const;

  // "RwBytes { bytes: Mutex { is_locked: false, has_waiters: false }, offset: 0, len: 56 }"
  std::string debug_string() const;

  // Runs `fn` on the `width` bytes at view offset `offset` within one hold of
  // the buffer's lock; absent when they are out of reach. The building block
  // of fields with a coding of their own (bit fields, read-modify-write).
  // `fn` must not call back into a view of the same buffer.
  template <typename Fn>
  auto with_field(std::size_t offset, std::size_t width, Fn&& fn) const
      -> std::optional<std::invoke_result_t<Fn, std::span<std::uint8_t>>> {
    std::lock_guard lock(buffer_->mutex_);
    auto start = reach(offset, width);
    if (!start) return std::nullopt;
    return fn(std::span<std::uint8_t>(buffer_->data_.data() + *start, width));
  }

  // Runs `fn` on every byte from view offset `offset` to the end of the
  // buffer within one hold of the lock (an empty span at the very end);
  // absent when `offset` lies beyond the end. For fields whose width the
  // record itself tells (a length field, a terminated text). `fn` must not
  // call back into a view of the same buffer.
  template <typename Fn>
  auto with_rest(std::size_t offset, Fn&& fn) const
      -> std::optional<std::invoke_result_t<Fn, std::span<std::uint8_t>>> {
    std::lock_guard lock(buffer_->mutex_);
    auto start = reach(offset, 0);
    if (!start) return std::nullopt;
    return fn(std::span<std::uint8_t>(buffer_->data_.data() + *start, buffer_->data_.size() - *start));
  }

 private:
  RwBytes(std::shared_ptr<SharedBuffer> buffer, std::size_t offset, std::size_t len)
      : buffer_(std::move(buffer)), offset_(offset), len_(len) {}

  // Buffer position of view offset `offset` when `width` bytes from it lie
  // within the buffer. Call with the lock held.
  std::optional<std::size_t> reach(std::size_t offset, std::size_t width) const;

  template <typename T>
  std::optional<T> field(std::size_t offset, std::optional<T> value) const {
    return with_field(offset, sizeof(T), [&](std::span<std::uint8_t> bytes) {
      if (value) store_le(bytes, *value);
      return load_le<T>(bytes);
    });
  }

  std::shared_ptr<SharedBuffer> buffer_;
  std::size_t offset_;
  std::size_t len_;
};

}  // namespace zuvi::api::zuvi_device::byte_converter
