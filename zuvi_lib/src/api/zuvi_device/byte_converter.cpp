/*
 * Gives several holders guarded access to one byte buffer. An RwBytes is a window, an offset and a
 * length, onto a shared buffer: ref_at makes a narrower window on the same bytes, so a write
 * through one shows in the others, while deep_clone starts separate storage. Reads and writes of
 * the bytes hold the buffer's mutex, and reach does the bounds check under that same lock.
 */
#include "zuvi/api/zuvi_device/byte_converter.hpp"

#include <algorithm>
#include <string>

#include "zuvi/api/log.hpp"

namespace zuvi::api::zuvi_device::byte_converter {

void BufferMutex::lock() {
  // Trying first means that waiters_ counts only threads that found the mutex taken.
  if (!mutex_.try_lock()) {
    waiters_.fetch_add(1);
    mutex_.lock();
    waiters_.fetch_sub(1);
  }
  locked_.store(true);
}

void BufferMutex::unlock() {
  // Cleared while the mutex is still held; done afterwards, it could overwrite the true set by the
  // next owner.
  locked_.store(false);
  mutex_.unlock();
}

RwBytes RwBytes::new_(Bytes bytes) {
  auto len = bytes.size();
  return RwBytes(std::make_shared<SharedBuffer>(std::move(bytes)), 0, len);
}

// The caller must hold the buffer's lock. With 10 bytes, offset_ 4 and offset 3, a width of 3
// gives start 7, while a width of 4 gives nothing.
std::optional<std::size_t> RwBytes::reach(std::size_t offset, std::size_t width) const {
  const std::size_t size = buffer_->data_.size();
  // offset_ never exceeds size; the comparisons are arranged not to overflow.
  if (offset > size - offset_) return std::nullopt;
  const std::size_t start = offset_ + offset;
  if (width > size - start) return std::nullopt;
  return start;
}

std::optional<Bytes> RwBytes::vec(std::size_t offset, std::optional<std::size_t> length,
                                  std::optional<Bytes> value) const {
  std::lock_guard lock(buffer_->mutex_);
  auto& data = buffer_->data_;
  if (!value) {
    // Stays 0 when the offset lies past the end, so the subtraction below cannot wrap; reach then
    // rejects the offset.
    std::size_t count = 0;
    if (length) {
      count = *length;
    } else if (offset <= data.size() - offset_) {
      count = data.size() - offset_ - offset;
    }
    auto start = reach(offset, count);
    if (!start) return std::nullopt;
    return Bytes(data.begin() + *start, data.begin() + *start + count);
  }
  // A given length may shorten the write but not exceed the value. The whole value is returned
  // even when only part of it was stored.
  const std::size_t count = length.value_or(value->size());
  if (count > value->size()) return std::nullopt;
  auto start = reach(offset, count);
  if (!start) return std::nullopt;
  std::copy_n(value->begin(), count, data.begin() + *start);
  return value;
}

std::optional<RwBytes> RwBytes::ref_at(std::size_t offset, std::size_t length) const {
  std::optional<std::size_t> start;
  std::size_t size = 0;
  {
    std::lock_guard lock(buffer_->mutex_);
    start = reach(offset, length);
    size = buffer_->data_.size();
  }
  if (!start) {
    if (log::debug_enabled())
      log::debug_log("Index out of bounds for bytes: " + std::to_string(offset_ + offset) + " + " +
                     std::to_string(length) + " > " + std::to_string(size));
    return std::nullopt;
  }
  return RwBytes(buffer_, *start, length);
}

Bytes RwBytes::into_vec() const {
  std::lock_guard lock(buffer_->mutex_);
  auto first = buffer_->data_.begin() + static_cast<std::ptrdiff_t>(offset_);
  return Bytes(first, first + static_cast<std::ptrdiff_t>(len_));
}

RwBytes RwBytes::deep_clone() const {
  Bytes copy;
  {
    std::lock_guard lock(buffer_->mutex_);
    // The whole buffer is copied, not just the window, so offset_ stays valid in the clone.
    copy = buffer_->data_;
  }
  return RwBytes(std::make_shared<SharedBuffer>(std::move(copy)), offset_, len_);
}

std::string RwBytes::debug_string() const {
  // Takes no lock, so it can report on a buffer that is in use, even by the calling thread.
  const auto& mutex = buffer_->mutex();
  auto flag = [](bool value) { return value ? "true" : "false"; };
  return std::string("RwBytes { bytes: Mutex { is_locked: ") + flag(mutex.is_locked()) +
         ", has_waiters: " + flag(mutex.has_waiters()) + " }, offset: " + std::to_string(offset_) +
         ", len: " + std::to_string(len_) + " }";
}

}  // namespace zuvi::api::zuvi_device::byte_converter
