/*
 * Carries an operation's outcome to its caller: a plain value converts implicitly to success,
 * while err() wraps an error in Err, which converts to a Result of whatever value type the
 * function returns. Callers test ok() before reading value() or error().
 */
#pragma once
// A value or an error, for operations that fail with a message rather than
// throwing. Result<void, E> carries only the error case.
#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace zuvi {

template <typename E>
struct Err {
  E error;
};
// Decay makes err("x") an Err<const char*>; the Result constructor then builds its std::string
// from that pointer.
template <typename E>
Err<std::decay_t<E>> err(E&& error) {
  return Err<std::decay_t<E>>{std::forward<E>(error)};
}

template <typename T, typename E = std::string>
class Result {
 public:
  // Choosing the alternative by index keeps success and error apart even when T and E are the same
  // type.
  Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}
  template <typename F, typename = std::enable_if_t<std::is_constructible_v<E, F>>>
  Result(Err<F> e) : data_(std::in_place_index<1>, E(std::move(e.error))) {}

  bool ok() const { return data_.index() == 0; }
  explicit operator bool() const { return ok(); }

  const T& value() const& { assert(ok()); return std::get<0>(data_); }
  T& value() & { assert(ok()); return std::get<0>(data_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(data_)); }
  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }

  const E& error() const { assert(!ok()); return std::get<1>(data_); }

  // Copies the stored value, so T must be copyable here.
  T value_or(T fallback) const { return ok() ? value() : std::move(fallback); }

 private:
  std::variant<T, E> data_;
};

template <typename E>
class Result<void, E> {
 public:
  // A default-constructed result is success, as no error is stored.
  Result() = default;
  template <typename F, typename = std::enable_if_t<std::is_constructible_v<E, F>>>
  Result(Err<F> e) : error_(E(std::move(e.error))) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const E& error() const { assert(!ok()); return *error_; }

 private:
  std::optional<E> error_;
};

}  // namespace zuvi
