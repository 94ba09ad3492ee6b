#pragma once
// Labels and looks of the drawn keys of one function layer: each key's
// binding text, the colour and kind mark of keys that carry an advanced key,
// the mark of analog keys that are not calibrated, and the gamepad inputs
// bound to keys. Pages call these after each load and layer change.
//
// A key is found by index i as the first key whose `value` is i. The
// functions keep no state: they change the records of the pages' keys and
// notify their holders as each step says.
#include <QStringList>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "l10n/l10n_wrap.hpp"
#include "logic/advanced_keys/advanced_key_info.hpp"
#include "themes/color_scheme.hpp"
#include "widgets/keyboard/key_holders.hpp"
#include "widgets/keyboard/tinted_icon.hpp"
#include "zuvi/api/zuvi_device/structures/analog_key_info.hpp"
#include "zuvi/api/zuvi_device/structures/gamepad_touch.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

// What the labels need of one advanced key: the layer and keys it binds and
// its slot record (kind in `mode`, the keys' own functions in `key_datas`).
struct AdvancedKeyMark {
  int fnLayer = 0;
  int srcKeyId = 0;
  std::optional<int> pairKeyId;  // the second key of an SOCD
  zuvi::api::zuvi_device::structures::AdvancedKeyBinding binding =
      zuvi::api::zuvi_device::structures::AdvancedKeyBinding::empty();
};

// The marks of decoded advanced keys, in their order.
std::vector<AdvancedKeyMark> advancedKeyMarks(std::span<const std::shared_ptr<AdvancedKeyInfo>> advancedKeys);

// How bindings are named: the texts, the device's script slot names and its
// profile count (none when unknown).
struct KeyNaming {
  const AppL10n& l10n;
  QStringList scriptNames;
  std::optional<int> profileCount;
};

class KeyboardUtility {
 public:
  KeyboardUtility() = delete;

  using KeyInfo = zuvi::api::zuvi_device::structures::KeyInfo;
  using AnalogKeyInfo2 = zuvi::api::zuvi_device::structures::AnalogKeyInfo2;

  // setKeyNames, then setKeyStyles.
  static void setKeylayoutInfos(std::span<const AdvancedKeyMark> advancedKeys, int layer,
                                std::span<const KeyInfo> keyRecords, const KeyHolders& keys, const KeyNaming& naming,
                                const ColorScheme& colors,
                                std::optional<std::span<const AnalogKeyInfo2>> analogKeyInfos = std::nullopt);

  // Labels every key with the name of its record's binding on `layer` (the
  // key's `value` indexes the records; keys past them get no label). A
  // record without a binding on that layer shows as unbound. Notifies no
  // holder.
  static void setKeyNames(int layer, std::span<const KeyInfo> keyRecords, const KeyHolders& keys,
                          const KeyNaming& naming);

  // Keys that carry an advanced key on `layer` get the advanced colour, the
  // name of the function they give up to it and its kind mark; every other
  // key gets the theme's look back and loses its kind and uncalibrated
  // marks (both notified). Then, with analog records, each key whose record
  // reads a max_value of 0 gets the not-calibrated tool tip and mark, and
  // every other key with a record loses them, which the redraw the earlier
  // notifications scheduled shows.
  static void setKeyStyles(std::optional<std::span<const AnalogKeyInfo2>> analogKeyInfos,
                           std::span<const AdvancedKeyMark> advancedKeys, int layer, const KeyHolders& keys,
                           const KeyNaming& naming, const ColorScheme& colors);

  // Every key loses its label, tool tip and overlays; then each gamepad
  // input mapped to a key position labels that key (the Xbox type shows the
  // input's icon instead where it has one). Every key is notified.
  static void setGamepadKey(const zuvi::api::zuvi_device::structures::GamePadCfg& record, const KeyHolders& keys,
                            const ColorScheme& colors);

  // The icon of the Xbox input named `label`; null for an input without
  // one, or one whose picture the program does not ship.
  static std::shared_ptr<const TintedIcon> xboxInputIcon(const QString& label);

  // The binding of a key record on `layer`; an unbound (empty) binding when
  // the record holds none there.
  static zuvi::api::zuvi_device::structures::KeyData bindingOn(const KeyInfo& record, int layer);

  // The colour of keys that carry an advanced key: the primary colour's hue
  // at full saturation and value 0.8.
  static QColor advancedKeyColor(const ColorScheme& colors);
};
