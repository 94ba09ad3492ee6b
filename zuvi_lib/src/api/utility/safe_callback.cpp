/*
 * Turns plain functions into the callback wrappers used by the rest of the library. A SyncFunction
 * goes through the wrapper's from_sync, while an AsyncFunction goes straight to its constructor;
 * where both overloads exist, the argument's type picks the way. Functions are taken by value and
 * moved on, so nothing here keeps a reference to the caller's object.
 */
#include "zuvi/api/utility/safe_callback.hpp"

namespace zuvi::api::utility {

SafeCallbackString create_safe_callback_str(SafeCallbackString::SyncFunction fn) {
  return SafeCallbackString::from_sync(std::move(fn));
}
SafeCallbackString create_safe_callback_str(SafeCallbackString::AsyncFunction fn) {
  return SafeCallbackString(std::move(fn));
}
SafeCallbackVecU8 create_safe_callback_vecu8(SafeCallbackVecU8::SyncFunction fn) {
  return SafeCallbackVecU8::from_sync(std::move(fn));
}
SafeCallbackVecU8 create_safe_callback_vecu8(SafeCallbackVecU8::AsyncFunction fn) {
  return SafeCallbackVecU8(std::move(fn));
}
SafeCallback2U128Bool create_safe_callback_u128_bool(SafeCallback2U128Bool::SyncFunction fn) {
  return SafeCallback2U128Bool::from_sync(std::move(fn));
}
SafeCallback2U128Bool create_safe_callback_u128_bool(SafeCallback2U128Bool::AsyncFunction fn) {
  return SafeCallback2U128Bool(std::move(fn));
}
SafeCallback2U128VecU8 create_safe_callback_u128_vecu8(SafeCallback2U128VecU8::SyncFunction fn) {
  return SafeCallback2U128VecU8::from_sync(std::move(fn));
}
SafeCallback2U128VecU8 create_safe_callback_u128_vecu8(
    SafeCallback2U128VecU8::AsyncFunction fn) {
  return SafeCallback2U128VecU8(std::move(fn));
}
// Unlike the four signatures above, this one and the u8_bool one below take a SyncFunction only.
SafeCallbackF64 create_safe_callback_f64(SafeCallbackF64::SyncFunction fn) {
  return SafeCallbackF64::from_sync(std::move(fn));
}
SafeCallback2U8Bool create_safe_callback_u8_bool(SafeCallback2U8Bool::SyncFunction fn) {
  return SafeCallback2U8Bool::from_sync(std::move(fn));
}

}  // namespace zuvi::api::utility
