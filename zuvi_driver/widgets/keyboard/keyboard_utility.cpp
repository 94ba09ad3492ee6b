/*
 * Writes labels, styles, overlays and tool tips into the records of drawn keys. For a function
 * layer, setKeyNames() first labels the keys from their bindings, then setKeyStyles() resets the
 * plain keys, marks those an advanced key uses and finally handles calibration. setGamepadKey() is
 * a separate path that wipes the records and fills them from a gamepad mapping. Styles and some
 * marks are built once per call and shared between keys, and holders are notified after their
 * record has changed.
 */
#include "widgets/keyboard/keyboard_utility.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "logic/advanced_keys/socd.hpp"
#include "logic/keys/key_names.hpp"
#include "widgets/keyboard/key_marks.hpp"
#include "widgets/keyboard/keyboard_key_style.hpp"

using zuvi::api::zuvi_device::structures::AnalogKeyInfo2;
using zuvi::api::zuvi_device::structures::Bytes;
using zuvi::api::zuvi_device::structures::GamePadCfg;
using zuvi::api::zuvi_device::structures::KeyData;
using zuvi::api::zuvi_device::structures::KeyInfo;
using zuvi::api::zuvi_device::structures::RwBytes;

namespace {

constexpr double kAdvancedKeyValue = 0.8;
constexpr int kGamepadInputs = 36;
constexpr std::uint8_t kNoKey = 255;

// The first key of each index.
class KeysByIndex {
 public:
  explicit KeysByIndex(const KeyHolders& keys) {
    // try_emplace() leaves an existing entry alone, so the first of several keys with the same
    // value wins and the later ones are not reachable by index.
    for (const KeyHolder& key : keys)
      if (key && key->value()) byIndex_.try_emplace(key->value()->value, key);
  }
  KeyHolder operator[](std::int64_t index) const {
    const auto found = byIndex_.find(index);
    return found == byIndex_.end() ? nullptr : found->second;
  }

 private:
  std::unordered_map<std::int64_t, KeyHolder> byIndex_;
};

KeyData unbound() { return KeyData::new_(RwBytes::new_(Bytes(KeyData::kSize, 0))); }

QString kindText(std::optional<std::uint8_t> mode) {
  switch (mode.value_or(0)) {
    case 1: return QStringLiteral("DKS");
    case 2: return QStringLiteral("MT");
    case 3: return QStringLiteral("SOCD");
    case 4: return QStringLiteral("TK");
    default: return {};
  }
}

template <typename Overlay>
bool isA(const std::shared_ptr<const KeyOverlay>& overlay) {
  // The cast of a null pointer gives null, so an empty entry in the list matches no type.
  return dynamic_cast<const Overlay*>(overlay.get()) != nullptr;
}

// Replaces every overlay of type `Overlay` by `fresh`, or appends it when
// there was none.
template <typename Overlay>
void replaceOrAppend(QList<std::shared_ptr<const KeyOverlay>>& overlays, const std::shared_ptr<const Overlay>& fresh) {
  // Calling this again with the same type swaps the mark in place, so repeated refreshes do not
  // pile up overlays.
  bool replaced = false;
  for (auto& overlay : overlays)
    if (isA<Overlay>(overlay)) {
      overlay = fresh;
      replaced = true;
    }
  if (!replaced) overlays.append(fresh);
}

}  // namespace

std::shared_ptr<const TintedIcon> KeyboardUtility::xboxInputIcon(const QString& label) {
  // Null comes back both for a label without an icon and for a picture that cannot be loaded, so a
  // caller needs one check for the two cases.
  const std::optional<QString> asset = KeyLayout::xboxIconAssetForLabel(label);
  if (!asset) return nullptr;
  // The icon table names each picture by an asset path ending in ".png";
  // the program ships it as an SVG of the same stem in its resources
  // ("assets/icons/menu.png" is ":/assets/icons/menu.svg"). This is the one
  // place that maps the names.
  const QString stem = asset->left(asset->lastIndexOf(QLatin1Char('.')));
  return TintedIcon::load(QStringLiteral(":/%1.svg").arg(stem));
}

KeyData KeyboardUtility::bindingOn(const KeyInfo& record, int layer) {
  if (layer < 0) return unbound();
  const std::vector<KeyData> bindings = record.key_fn();
  // A record with 4 bindings serves layers 0 to 3; layer 4 gives an unbound one.
  return std::size_t(layer) < bindings.size() ? bindings[std::size_t(layer)] : unbound();
}

QColor KeyboardUtility::advancedKeyColor(const ColorScheme& colors) {
  const QColor& primary = colors.primary;
  // A grey has no hue and hsvHueF() then reads -1; the lower bound turns that into hue 0, which is
  // red at full saturation. The alpha of the primary colour is kept.
  return QColor::fromHsvF(std::max(0.0f, primary.hsvHueF()), 1.0f, float(kAdvancedKeyValue), primary.alphaF());
}

void KeyboardUtility::setKeylayoutInfos(std::span<const AdvancedKeyMark> advancedKeys, int layer,
                                        std::span<const KeyInfo> keyRecords, const KeyHolders& keys,
                                        const KeyNaming& naming, const ColorScheme& colors,
                                        std::optional<std::span<const AnalogKeyInfo2>> analogKeyInfos) {
  // The names have to come first: setKeyStyles() replaces the labels of keys with an advanced key,
  // and the plain binding names would otherwise overwrite them.
  setKeyNames(layer, keyRecords, keys, naming);
  setKeyStyles(analogKeyInfos, advancedKeys, layer, keys, naming, colors);
}

void KeyboardUtility::setKeyNames(int layer, std::span<const KeyInfo> keyRecords, const KeyHolders& keys,
                                  const KeyNaming& naming) {
  std::vector<KeyData> bindings;
  bindings.reserve(keyRecords.size());
  // One binding goes in per record, also for records without one on this layer, so that position i
  // still belongs to record i when the names are looked up by key value.
  for (const KeyInfo& record : keyRecords) bindings.push_back(bindingOn(record, layer));
  const QStringList names = KeyNames::buildKeyNames(naming.l10n, bindings, naming.profileCount, naming.scriptNames);
  for (const KeyHolder& key : keys) {
    if (!key || !key->value()) continue;
    const std::int64_t index = key->value()->value;
    key->value()->label = index >= 0 && index < names.size() ? names[qsizetype(index)] : QString();
  }
}

void KeyboardUtility::setKeyStyles(std::optional<std::span<const AnalogKeyInfo2>> analogKeyInfos,
                                   std::span<const AdvancedKeyMark> advancedKeys, int layer, const KeyHolders& keys,
                                   const KeyNaming& naming, const ColorScheme& colors) {
  const auto standard = std::make_shared<const KeyboardKeyStyle>(KeyboardKeyStyle::fromTheme(colors));
  const auto advanced =
      std::make_shared<const KeyboardKeyStyle>(standard->copyWith(advancedKeyColor(colors), colors.secondary));

  // Keys owned by an advanced key on this layer, in the order first seen; a
  // later advanced key on the same key replaces an earlier one.
  std::vector<std::pair<std::int64_t, const AdvancedKeyMark*>> owners;
  // If two marks on this layer name key 5, its entry keeps its place and points to the second
  // mark. The pointers lead into `advancedKeys`, which has to stay unchanged during the call.
  const auto own = [&](std::int64_t index, const AdvancedKeyMark* mark) {
    const auto found = std::find_if(owners.begin(), owners.end(), [&](const auto& o) { return o.first == index; });
    if (found != owners.end()) found->second = mark;
    else owners.emplace_back(index, mark);
  };
  for (const AdvancedKeyMark& mark : advancedKeys) {
    if (mark.fnLayer != layer) continue;
    // A mark with a pair key claims two keys, and both point to the same mark; which of them is
    // meant is worked out again from the index below.
    own(mark.srcKeyId, &mark);
    if (mark.pairKeyId) own(*mark.pairKeyId, &mark);
  }
  const auto owned = [&](std::int64_t index) {
    return std::any_of(owners.begin(), owners.end(), [&](const auto& o) { return o.first == index; });
  };

  for (const KeyHolder& key : keys) {
    if (!key || !key->value()) continue;
    KeyLayout& record = *key->value();
    // Owned keys are left to the next loop, which gives them their style, label and mark and then
    // notifies them.
    if (owned(record.value)) continue;
    record.style = standard;
    // Just these two kinds of mark are taken off; other overlays on the key stay.
    record.overlays.removeIf([](const auto& overlay) {
      return isA<AdvKeyOverlay>(overlay) || isA<AnalogkeyNotCalibratedOverlay>(overlay);
    });
    key->notify();
  }

  const KeysByIndex byIndex(keys);
  for (const auto& [index, mark] : owners) {
    const KeyHolder key = byIndex[index];
    if (!key) continue;
    KeyLayout& record = *key->value();
    record.style = advanced;
    const std::vector<KeyData> functions = mark->binding.key_datas();
    // The source key reads entry 0 and the pair key entry 1: with srcKeyId 4 and pairKeyId 7, key
    // 7 is labelled from the second function. A list too short for the entry gives the unbound
    // name.
    const std::size_t entry = index == mark->srcKeyId ? 0 : 1;
    const KeyData function = entry < functions.size() ? functions[entry] : unbound();
    record.label = KeyNames::buildKeyName(naming.l10n, function, naming.profileCount, naming.scriptNames);
    replaceOrAppend<AdvKeyOverlay>(record.overlays,
                                   std::make_shared<const AdvKeyOverlay>(kindText(mark->binding.mode())));
    key->notify();
  }

  // No analog records means nothing is known about calibration, which differs from an empty list
  // only in intent: either way no key is marked here.
  if (!analogKeyInfos) return;
  // The text also serves to recognise the tip later: a tool tip is cleared only if it equals this
  // one, so a different one survives.
  const QString tip = naming.l10n.uncalibrated_tip();
  const auto mark = std::make_shared<const AnalogkeyNotCalibratedOverlay>(naming.l10n.uncalibrated());
  for (std::size_t i = 0; i < analogKeyInfos->size(); ++i) {
    // Record i belongs to the key whose value is i, not to the key at position i of the list.
    const KeyHolder key = byIndex[std::int64_t(i)];
    if (!key) continue;
    KeyLayout& layout = *key->value();
    // A record that yields no max_value does not equal 0, so its key is treated like a calibrated
    // one and loses the mark.
    if ((*analogKeyInfos)[i].max_value() == std::optional<std::uint16_t>(0)) {
      layout.tooltip = tip;
      replaceOrAppend<AnalogkeyNotCalibratedOverlay>(layout.overlays, mark);
      continue;
    }
    // Calibrated since: also a key that carries an advanced key, which the
    // steps above leave with its marks, loses the mark and the tip.
    if (layout.tooltip == tip) layout.tooltip.reset();
    layout.overlays.removeIf([](const auto& overlay) { return isA<AnalogkeyNotCalibratedOverlay>(overlay); });
  }
}

void KeyboardUtility::setGamepadKey(const GamePadCfg& record, const KeyHolders& keys, const ColorScheme& colors) {
  const auto standard = std::make_shared<const KeyboardKeyStyle>(KeyboardKeyStyle::fromTheme(colors));
  // A missing type counts as 0 and is therefore classic; type 2 alone looks for icons.
  const bool classic = record.type_().value_or(0) != 2;
  // All keys are cleared before any input is placed, so a key that lost its mapping does not keep
  // the old label or icon.
  for (const KeyHolder& key : keys) {
    if (!key || !key->value()) continue;
    KeyLayout& layout = *key->value();
    layout.label.clear();
    layout.tooltip.reset();
    layout.style = standard;
    layout.overlays.clear();
    key->notify();
  }
  for (int slot = 0; slot < kGamepadInputs; ++slot) {
    const std::optional<std::uint8_t> position = record.map(std::uint64_t(slot));
    // The mapped number is a position in `keys`, unlike the lookup by `value` used for layers. The
    // test for 255 is needed on its own because a list of more than 255 keys would have an entry
    // there.
    if (!position || *position == kNoKey || *position >= keys.size()) continue;
    const std::optional<QString> input = KeyLayout::gamepadCfgLabelForIndex(slot, classic);
    const KeyHolder& key = keys[*position];
    if (!input || !key || !key->value()) continue;
    const QString& name = *input;
    KeyLayout& layout = *key->value();
    layout.tooltip = name;
    layout.style = standard;
    // An icon the program does not ship falls back to the name.
    const auto icon = classic ? nullptr : xboxInputIcon(name);
    if (!icon) {
      layout.label = name;
    } else {
      layout.label.clear();
      layout.overlays.append(std::make_shared<const KeyIconOverlay>(icon));
    }
    key->notify();
  }
}

std::vector<AdvancedKeyMark> advancedKeyMarks(std::span<const std::shared_ptr<AdvancedKeyInfo>> advancedKeys) {
  std::vector<AdvancedKeyMark> marks;
  for (const auto& info : advancedKeys) {
    // Marks keep the order of the infos, which matters to setKeyStyles(), where a later mark on
    // the same key wins. The pointers are read unchecked and must not be null.
    AdvancedKeyMark mark{info->fnLayer, info->srcKeyId, std::nullopt, info->binding};
    if (const auto* socd = dynamic_cast<const SOCD*>(info.get())) mark.pairKeyId = socd->pairKeyId;
    marks.push_back(std::move(mark));
  }
  return marks;
}
