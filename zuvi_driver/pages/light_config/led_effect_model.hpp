#pragma once
// The global LED effect without a window: the six effect groups with their
// sub-modes, the colour slots the editor shows, and how a slot's colour
// reads and writes the record.
#include <QColor>
#include <QString>
#include <utility>
#include <vector>

#include "zuvi/api/zuvi_device/structures/led_effect.hpp"

class AppL10n;

namespace led_effect {

using zuvi::api::zuvi_device::structures::LedEffect;
using Item = std::pair<int, QString>;

// Wave, Rainbow, Touch, Breath, Random, Basic (0 to 5).
std::vector<Item> groups(const AppL10n& l10n);
inline constexpr int kRainbow = 1;
// The sub-modes of a group, by index; empty for a value outside 0 to 5.
std::vector<Item> subModes(const AppL10n& l10n, int group);

// A colour the editor shows: 0 the effect colour, 1 to 4 the profiles', 5
// SOCD, 6 Caps Lock, 7 Scroll Lock, 8 the keys that differ on the Fn layer.
struct Slot {
  int slot = 0;
  QString label;
  bool alpha = false;  // the colour's alpha is offered (the on/off box)
};
// The slots shown: the effect colour unless the group is Rainbow, a profile
// colour per profile up to 4, then slots 5 to 8.
std::vector<Slot> colorSlots(const AppL10n& l10n, int group, int profileCount);

// The slot's 32-bit ARGB value as a colour (transparent black when the
// record lacks it).
QColor colorOf(const LedEffect& effect, int slot);
// Stores `color` as ARGB; the effect colour keeps red, green and blue only.
void setColor(const LedEffect& effect, int slot, const QColor& color);

// A group chosen: it starts on its first sub-mode.
void chooseGroup(const LedEffect& effect, int group);

}  // namespace led_effect
