#pragma once
// Callback handles: a program function the library may call from any of its
// threads. Copies share one function; it is released with the last copy.
//
// The program function gets a Promise<bool> to answer with, so it may answer
// later (for example after hopping to its UI thread). A blocking invocation
// waits for the answer at most kCallbackTimeLimit, so a slow or stuck program
// can never stall a library thread for long; a function that throws counts as
// answering false.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "zuvi/runtime/task.hpp"
#include "zuvi/u128.hpp"

namespace zuvi::api::utility {

inline constexpr std::chrono::seconds kCallbackTimeLimit{5};

namespace detail {
// Hands a call to the callback dispatcher: one library thread that delivers
// non-blocking calls in order from a bounded queue (calls beyond it are
// dropped and counted in the log).
void dispatch(std::function<void()> call);
}  // namespace detail

template <typename... Args>
class SafeCallback {
 public:
  using AsyncFunction = std::function<void(runtime::Promise<bool>, Args...)>;
  using SyncFunction = std::function<bool(Args...)>;

  explicit SafeCallback(AsyncFunction fn)
      : fn_(std::make_shared<const AsyncFunction>(std::move(fn))) {}

  static SafeCallback from_sync(SyncFunction fn) {
    return SafeCallback([fn = std::move(fn)](runtime::Promise<bool> answer, Args... args) {
      answer.set(fn(std::move(args)...));
    });
  }

  // Calls the function on this thread and waits for its answer (false when it
  // throws or does not answer within kCallbackTimeLimit).
  bool invoke_blocking(Args... args) const {
    runtime::Promise<bool> answer;
    try {
      (*fn_)(answer, std::move(args)...);
    } catch (...) {
      return false;
    }
    return answer.task().wait_for(kCallbackTimeLimit).value_or(false);
  }

  // Delivers the call on the dispatcher thread and returns at once.
  void call_nonblocking(Args... args) const {
    detail::dispatch([fn = fn_, tuple = std::make_tuple(std::move(args)...)]() mutable {
      std::apply(
          [&](auto&... a) { SafeCallback(fn).invoke_blocking(std::move(a)...); }, tuple);
    });
  }

  // Two handles match when they are copies of one another (share the function).
  bool operator==(const SafeCallback& other) const { return fn_ == other.fn_; }

 private:
  explicit SafeCallback(std::shared_ptr<const AsyncFunction> fn) : fn_(std::move(fn)) {}
  std::shared_ptr<const AsyncFunction> fn_;
};

using Bytes = std::vector<std::uint8_t>;

using SafeCallbackString = SafeCallback<std::string>;
using SafeCallbackVecU8 = SafeCallback<Bytes>;
using SafeCallbackF64 = SafeCallback<double>;
using SafeCallback2U128Bool = SafeCallback<u128, bool>;
using SafeCallback2U128VecU8 = SafeCallback<u128, Bytes>;
using SafeCallback2U8Bool = SafeCallback<std::uint8_t, bool>;

// Creators, one per handle kind. Each takes either a function that answers at
// once, or one that answers through the Promise it is given.
SafeCallbackString create_safe_callback_str(SafeCallbackString::SyncFunction fn);
SafeCallbackString create_safe_callback_str(SafeCallbackString::AsyncFunction fn);
SafeCallbackVecU8 create_safe_callback_vecu8(SafeCallbackVecU8::SyncFunction fn);
SafeCallbackVecU8 create_safe_callback_vecu8(SafeCallbackVecU8::AsyncFunction fn);
SafeCallback2U128Bool create_safe_callback_u128_bool(SafeCallback2U128Bool::SyncFunction fn);
SafeCallback2U128Bool create_safe_callback_u128_bool(SafeCallback2U128Bool::AsyncFunction fn);
SafeCallback2U128VecU8 create_safe_callback_u128_vecu8(SafeCallback2U128VecU8::SyncFunction fn);
SafeCallback2U128VecU8 create_safe_callback_u128_vecu8(SafeCallback2U128VecU8::AsyncFunction fn);
SafeCallbackF64 create_safe_callback_f64(SafeCallbackF64::SyncFunction fn);
SafeCallback2U8Bool create_safe_callback_u8_bool(SafeCallback2U8Bool::SyncFunction fn);

}  // namespace zuvi::api::utility
