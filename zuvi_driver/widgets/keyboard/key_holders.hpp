#pragma once
// The drawn keys as a screen and its keyboard share them: one observable
// holder per key. The screen changes a key's record in place (label, style,
// overlays, place) and notifies its holder; the keyboard redraws that key.
// A holder's identity is the key's identity: selections and taps compare
// holders, never records.
#include <QList>
#include <memory>
#include <vector>

#include "logic/keys/key_layout.hpp"
#include "services/state/state_data.hpp"

using KeyHolder = std::shared_ptr<StateData<KeyLayout>>;
using KeyHolders = std::vector<KeyHolder>;

// One new holder per record, in order.
inline KeyHolders holdKeys(const QList<KeyLayout>& keys) {
  KeyHolders holders;
  holders.reserve(std::size_t(keys.size()));
  for (const KeyLayout& key : keys) holders.push_back(std::make_shared<StateData<KeyLayout>>(key));
  return holders;
}
