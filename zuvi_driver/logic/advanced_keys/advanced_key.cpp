/*
 * Builds the advanced-key objects by following key bindings of mode 31 to the slots they name, and
 * puts keys' functions back when an advanced key is removed. getAllBindings takes a slot's record
 * out of the free map and moves it into the new object, so the map must hold the table's slots
 * before the call and afterwards holds what can still be handed out. An SOCD needs two keys, so
 * its first key waits in a local list until the walk meets the second.
 */
#include "logic/advanced_keys/advanced_key.hpp"

#include <QString>
#include <algorithm>

#include "logic/advanced_keys/dynamic_keystroke.hpp"
#include "logic/advanced_keys/mod_tap.hpp"
#include "logic/advanced_keys/socd.hpp"
#include "logic/advanced_keys/toggle_key.hpp"
#include "services/log/log.hpp"

namespace {

using zuvi::api::zuvi_device::structures::KeyData;

// The first key of an SOCD slot, waiting for the second.
struct SocdHalf {
  int slot;
  int key;
  int layer;
};

// The slot a binding of key mode 31 points at: its first value byte.
int slotOf(const KeyData& binding) {
  const auto value = binding.key_val();
  // A binding without value bytes counts as pointing at slot 0.
  return value && !value->empty() ? value->front() : 0;
}

double strokeOf(std::span<const std::optional<int>> strokes, int key) {
  const std::size_t index = std::size_t(key);
  // An index past the end and an empty entry both take the default, 80 * 0.05 = 4.0 mm; a stored
  // 70 gives 3.5 mm.
  const int steps = index < strokes.size() && strokes[index] ? *strokes[index] : AdvancedKey::kDefaultStrokeSteps;
  return steps * AdvancedKey::kStrokeStep;
}

// The key's binding on `layer` takes all 8 bytes of `source`; nothing
// happens when either is absent.
void restore(std::span<const AdvancedKey::KeyInfo> keyRecords, int key, int layer,
             const std::optional<KeyData>& source) {
  // The signs are tested before the casts, because a negative int would become a huge std::size_t.
  if (!source || key < 0 || std::size_t(key) >= keyRecords.size() || layer < 0) return;
  const std::vector<KeyData> bindings = keyRecords[std::size_t(key)].key_fn();
  if (std::size_t(layer) >= bindings.size()) return;
  // `bindings` is a local list, so this relies on its elements sharing their bytes with the key
  // record.
  bindings[std::size_t(layer)].bytes().vec(0, KeyData::kSize, source->into_vec());
}

}  // namespace

std::vector<std::shared_ptr<AdvancedKeyInfo>> AdvancedKey::getAllBindings(
    std::span<const KeyInfo> keyRecords, FreeSlotMap& freeSlots, std::span<const std::optional<int>> strokes) {
  std::vector<std::shared_ptr<AdvancedKeyInfo>> bindings;
  std::vector<SocdHalf> pending;
  for (std::size_t keyIndex = 0; keyIndex < keyRecords.size(); ++keyIndex) {
    const int key = int(keyIndex);
    const std::vector<KeyData> layers = keyRecords[keyIndex].key_fn();
    for (std::size_t layerIndex = 0; layerIndex < layers.size(); ++layerIndex) {
      const int layer = int(layerIndex);
      if (layers[layerIndex].key_mode() != AdvancedKeyInfo::kKeyMode) continue;
      const int slot = slotOf(layers[layerIndex]);
      logDebug(QStringLiteral("key %1 linked to adv key index %2").arg(key).arg(slot));

      // Taking the record out also stops double use: a second key that points at the slot of a
      // finished ModTap finds nothing here and is skipped.
      auto record = freeSlots.take(slot);
      if (!record) {
        logWarning(QStringLiteral("invalid adv key index %1").arg(slot));
        continue;
      }
      // A record without a mode byte is treated as mode 0.
      switch (const int mode = record->mode().value_or(0)) {
        case DynamicKeystroke::kMode:
          bindings.push_back(
              std::make_shared<DynamicKeystroke>(slot, std::move(*record), key, layer, strokeOf(strokes, key)));
          break;
        case ModTap::kMode:
          bindings.push_back(std::make_shared<ModTap>(slot, std::move(*record), key, layer));
          break;
        case ToggleKey::kMode:
          bindings.push_back(std::make_shared<ToggleKey>(slot, std::move(*record), key, layer));
          break;
        case SOCD::kMode: {
          const auto half = std::find_if(pending.begin(), pending.end(),
                                         [slot](const SocdHalf& half) { return half.slot == slot; });
          if (half == pending.end()) {
            // The second key must find the slot free too.
            pending.push_back({slot, key, layer});
            // put() appends, so a slot that is taken and put back moves to the end of the free
            // order: 0, 1, 2 becomes 1, 2, 0 when slot 0 is put back.
            freeSlots.put(slot, std::move(*record));
            break;
          }
          // Copied first, because erase invalidates the iterator.
          const SocdHalf first = *half;
          pending.erase(half);
          if (first.layer == layer) {
            // The lower key index goes in first: keys 12 and 30 on one layer are passed as 12, 30.
            bindings.push_back(std::make_shared<SOCD>(slot, std::move(*record), std::min(key, first.key),
                                                      std::max(key, first.key), layer));
          } else {
            // One key that points at the slot from two layers also ends here, since each of its
            // bindings counts as a half. The record is dropped with this round, so a third binding
            // to the slot is logged as invalid.
            logWarning(QStringLiteral("invalid adv key binding! pair fn is not same. adv: %1, key: %2 %3, fn: %4 %5")
                           .arg(slot)
                           .arg(key)
                           .arg(first.key)
                           .arg(layer)
                           .arg(first.layer));
          }
          break;
        }
        default:
          logWarning(QStringLiteral("unknown adv key mode %1").arg(mode));
          freeSlots.put(slot, std::move(*record));
      }
    }
  }
  // The records of these slots went back to the free map when their one key was met, so only the
  // warning remains.
  for (const SocdHalf& half : pending) {
    logWarning(QStringLiteral("invalid quick tap adv key binding! no pair key. adv: %1, key: %2, fn: %3")
                   .arg(half.slot)
                   .arg(half.key)
                   .arg(half.layer));
  }
  return bindings;
}

std::vector<int> AdvancedKey::removeBinding(const AdvancedKeyInfo& info, std::span<const KeyInfo> keyRecords) {
  // The index is reported even when restore leaves the key alone, for example because the record
  // lacks that function.
  std::vector<int> changed{info.srcKeyId};
  restore(keyRecords, info.srcKeyId, info.fnLayer, info.binding.key_data(0));
  // The slot's second function belongs to another key only for an SOCD; other kinds restore the
  // source key alone.
  if (const auto* socd = dynamic_cast<const SOCD*>(&info)) {
    changed.push_back(socd->pairKeyId);
    restore(keyRecords, socd->pairKeyId, info.fnLayer, info.binding.key_data(1));
  }
  return changed;
}
