#pragma once
// The observable value shared between screens, timers and device callbacks.
//
// A StateData holds one value (or none) and its listeners in subscription
// order. `set` stores a value and notifies; `notify` calls the listeners again
// with the present value (after a held collection was changed in place).
// `set` has no equality test: every set or notify calls every listener not in
// `except`; `setIfChanged` notifies only when the value changed (for polls,
// whose answer is mostly the last one again). A writer passes its own
// StateListener in `except` so that it does not hear its own change.
//
// Listeners must not be added or removed while the same holder notifies: the
// notification then stops after that callback and the caller of set/notify
// gets a StateModifiedDuringNotification; the value stays stored.
//
// UI thread only, no locks. A handle may outlive its holder (a page's child
// element is often destroyed after the page's own holders): cancelling it
// then does nothing.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class StateModifiedDuringNotification : public std::logic_error {
 public:
  StateModifiedDuringNotification()
      : std::logic_error("Concurrent modification during iteration: the listeners of a StateData "
                         "changed while it notified") {}
};

template <typename T>
class StateData;

// One subscription. Cancelling it more than once, or after the holder let it
// go, does nothing.
template <typename T>
class StateListener {
 public:
  using Callback = std::function<void(const std::optional<T>&)>;

  StateListener(std::weak_ptr<StateData<T>*> owner, Callback callback)
      : owner_(std::move(owner)), callback_(std::move(callback)) {}

  void cancel() {
    if (auto owner = owner_.lock()) (*owner)->cancel(this);
  }
  // False once the holder is gone.
  bool holderAlive() const { return !owner_.expired(); }

 private:
  friend class StateData<T>;
  std::weak_ptr<StateData<T>*> owner_;
  Callback callback_;
};

template <typename T>
class StateData {
 public:
  using Listener = std::shared_ptr<StateListener<T>>;
  using Callback = typename StateListener<T>::Callback;

  StateData() = default;
  explicit StateData(std::optional<T> value) : value_(std::move(value)) {}
  StateData(const StateData&) = delete;
  StateData& operator=(const StateData&) = delete;

  const std::optional<T>& value() const { return value_; }
  // The value for in-place changes by its owner, who calls notify() after.
  std::optional<T>& value() { return value_; }

  // Subscribes `callback`. With `invokeNow` it is called at once with a
  // present value, before the new handle joins the listeners.
  Listener listen(Callback callback, bool invokeNow = true) {
    auto handle = std::make_shared<StateListener<T>>(anchor_, std::move(callback));
    if (invokeNow && value_) handle->callback_(value_);
    listeners_.push_back(handle);
    if (depth_ > 0) modified_ = true;
    return handle;
  }

  void set(std::optional<T> value, const std::vector<Listener>& except = {}) {
    value_ = std::move(value);
    notify(except);
  }

  // Like set, but stores and notifies only when `value` differs from the
  // value held.
  void setIfChanged(std::optional<T> value, const std::vector<Listener>& except = {}) {
    if (value == value_) return;
    set(std::move(value), except);
  }

  // Calls every listener not in `except`, in subscription order, with the
  // value at the moment of its call.
  void notify(const std::vector<Listener>& except = {}) {
    // A nested notification (a callback set the holder again) has a flag of
    // its own; a change made by the outer callback still counts afterwards.
    const bool outerModified = modified_;
    modified_ = false;
    ++depth_;
    struct Leave {
      StateData* self;
      bool outer;
      ~Leave() {
        --self->depth_;
        self->modified_ = self->modified_ || outer;
      }
    } leave{this, outerModified};
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
      // Keeps the handle alive even if its callback cancels it.
      const Listener listener = listeners_[i];
      if (std::find(except.begin(), except.end(), listener) != except.end()) continue;
      listener->callback_(value_);
      if (modified_) throw StateModifiedDuringNotification();
    }
  }

  // Removes the first occurrence of `handle`; nothing when it is not there.
  void cancel(const Listener& handle) { cancel(handle.get()); }

  std::size_t listenerCount() const { return listeners_.size(); }

 private:
  friend class StateListener<T>;

  void cancel(const StateListener<T>* handle) {
    auto found = std::find_if(listeners_.begin(), listeners_.end(),
                              [&](const Listener& l) { return l.get() == handle; });
    if (found == listeners_.end()) return;
    listeners_.erase(found);
    if (depth_ > 0) modified_ = true;
  }

  std::shared_ptr<StateData<T>*> anchor_ = std::make_shared<StateData<T>*>(this);
  std::optional<T> value_;
  std::vector<Listener> listeners_;
  int depth_ = 0;  // notifications running (a callback may set again)
  bool modified_ = false;
};
