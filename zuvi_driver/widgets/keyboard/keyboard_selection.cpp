/*
 * Decides how a list of selected keys changes on a tap or a drag box. The caller owns the list;
 * the rules hold just the limits and two switches, so the order of the list is the sole record of
 * which key is oldest and gives way first. A box with Ctrl goes through select() key by key, while
 * a box without it builds a new list and bypasses the counting there.
 */
#include "widgets/keyboard/keyboard_selection.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// A null holder or one without a value counts as mode 0 and so falls under the limit of that mode,
// if there is one.
std::int64_t modeOf(const KeyHolder& key) { return key && key->value() ? key->value()->mode : 0; }

bool holds(const KeyHolders& list, const KeyHolder& key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

}  // namespace

KeySelectionRules::KeySelectionRules(SelectionLimits limits, bool needCtrlToMultiSelect, bool allowOverride)
    : limits_(std::move(limits)), needCtrlToMultiSelect_(needCtrlToMultiSelect), allowOverride_(allowOverride) {
  for (const auto& [mode, limit] : limits_)
    if (limit.min > limit.max || limit.min < 0)
      throw std::invalid_argument("Invalid selection limit " + std::to_string(limit.min) + " " +
                                  std::to_string(limit.max));
}

const SelectionLimit* KeySelectionRules::limitOf(std::int64_t mode) const {
  const auto found = limits_.find(mode);
  return found == limits_.end() ? nullptr : &found->second;
}

bool KeySelectionRules::select(const KeyHolder& key, KeyHolders& selected, bool ctrlHeld) const {
  const std::int64_t mode = modeOf(key);
  const SelectionLimit* limit = limitOf(mode);

  if (needCtrlToMultiSelect_ && !ctrlHeld) {
    if (!limit || limit->min <= 0) return false;
    selected = {key};
    return true;
  }

  const auto sameMode = [mode](const KeyHolder& k) { return modeOf(k) == mode; };
  const auto count = std::count_if(selected.begin(), selected.end(), sameMode);
  if (holds(selected, key)) {
    // At the minimum the key stays selected, yet the tap still counts as handled.
    if (limit && count > limit->min) selected.erase(std::find(selected.begin(), selected.end(), key));
    return true;
  }
  const bool full = limit && count >= limit->max;
  if (full && !allowOverride_) return false;
  selected.push_back(key);
  // With a maximum of 2, tapping c on [a, b] gives [a, b, c] and then [b, c]. Because the new key
  // is appended first, the search finds an entry even at a maximum of 0, where it removes the new
  // key itself.
  if (full) selected.erase(std::find_if(selected.begin(), selected.end(), sameMode));
  return true;
}

void KeySelectionRules::selectBoxed(const KeyHolders& boxed, KeyHolders& selected, bool ctrlHeld,
                                    const std::function<void()>& report) const {
  if (boxed.empty()) return;
  if (ctrlHeld) {
    // Each step works on the list the previous one left. Keys already selected are skipped because
    // select() would take them out again.
    for (const KeyHolder& key : boxed)
      if (!holds(selected, key) && select(key, selected, true)) report();
    return;
  }
  KeyHolders collected;
  for (const KeyHolder& key : boxed) {
    const SelectionLimit* limit = limitOf(modeOf(key));
    if (limit && limit->max > 0) collected.push_back(key);
  }
  // When no boxed key qualifies, the earlier selection stays as it was.
  if (!collected.empty()) selected = std::move(collected);
  report();
}
