/*
 * Splits a button byte into ticked choices and joins the ticks into one number again on every
 * change.
 */
#include "widgets/key_options/mouse_keys.hpp"

#include "l10n/l10n_wrap.hpp"
#include "logic/keys/mouse_key.hpp"

namespace {

std::vector<DropdownOption> buttonChoices() {
  const AppL10n l10n = AppL10n::of();
  std::vector<DropdownOption> choices;
  for (int bit : MouseKey::keys()) choices.emplace_back(bit, MouseKey::keyName(l10n, bit));
  return choices;
}

// Gives only bits that MouseKey::keys() lists: with 1, 2 and 4 listed, 5 becomes {1, 4}.
std::vector<int> bitsSetIn(int value) {
  std::vector<int> bits;
  for (int bit : MouseKey::keys())
    if (value & bit) bits.push_back(bit);
  return bits;
}

}  // namespace

MouseKeyOptions::MouseKeyOptions(const QString& label, int value,
                                 std::function<void(const std::vector<int>&)> onChanged, QWidget* parent)
    : DropdownMultiSelection(
          label, buttonChoices(), bitsSetIn(value),
          [onChanged = std::move(onChanged)](const std::vector<int>& ticked) {
            // Starting from 0, no ticks report {0}, not an empty list.
            int buttons = 0;
            for (int bit : ticked) buttons |= bit;
            if (onChanged) onChanged({buttons});
          },
          parent) {}
