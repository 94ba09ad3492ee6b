#pragma once
// Which drawn keys a tap, a key request or a drag box selects, within the
// limits a screen sets per key mode. Pure rules over the owner's selected
// list, tested without a window.
#include <cstdint>
#include <functional>
#include <map>

#include "widgets/keyboard/key_holders.hpp"

// How many keys of one mode may be selected.
struct SelectionLimit {
  int min = 0;
  int max = 0;
  bool operator==(const SelectionLimit&) const = default;
};
using SelectionLimits = std::map<std::int64_t, SelectionLimit>;

class KeySelectionRules {
 public:
  // An entry whose min is above its max or below 0 throws
  // std::invalid_argument "Invalid selection limit <min> <max>".
  //
  // With `needCtrlToMultiSelect` a plain tap selects one key and a tap with
  // Ctrl adds or removes one. With `allowOverride` a key beyond its mode's
  // maximum pushes out the oldest selected key of that mode; without, it is
  // refused.
  KeySelectionRules(SelectionLimits limits = {}, bool needCtrlToMultiSelect = false, bool allowOverride = true);

  const SelectionLimits& limits() const { return limits_; }

  // A tap on `key` (or a request to act as one). True when the owner redraws
  // and reports the selection, which it does also when nothing changed; false
  // when the tap is ignored.
  //
  // Single selection (Ctrl needed and not held): a mode without a limit, or
  // whose minimum is 0, ignores the tap; otherwise the key alone is selected.
  // Multiple selection: a selected key is dropped only while its mode keeps
  // more than its minimum (never without a limit); an unselected key is
  // added, pushing out the oldest of its mode when the mode is full, or
  // refused when it is full and overriding is off. A mode of maximum 0 keeps
  // no key.
  bool select(const KeyHolder& key, KeyHolders& selected, bool ctrlHeld) const;

  // A drag box over `boxed` (in key-list order); `report` is called for
  // each step the owner redraws and reports. Nothing happens without boxed
  // keys. With Ctrl every boxed key not yet selected is tapped. Without, the
  // selection becomes the boxed keys whose mode has a limit with a maximum
  // above 0 (limits are not counted here) when there is any, and is reported
  // once in any case.
  void selectBoxed(const KeyHolders& boxed, KeyHolders& selected, bool ctrlHeld,
                   const std::function<void()>& report) const;

 private:
  const SelectionLimit* limitOf(std::int64_t mode) const;

  SelectionLimits limits_;
  bool needCtrlToMultiSelect_;
  bool allowOverride_;
};
