/*
 * Gives the effect groups, sub modes and colour slots their numbers and names, and reads or writes
 * a colour by its slot number. The numbers tie the functions together: a group's number picks its
 * sub modes and is what chooseGroup writes as the mode, and a slot listed by colorSlots is
 * understood by colorOf and setColor. Nothing is kept between calls; the effect passed in holds
 * the values.
 */
#include "pages/light_config/led_effect_model.hpp"

#include <algorithm>

#include "l10n/l10n_wrap.hpp"

namespace led_effect {

namespace {

// The profiles take the slots from kFirstProfile up to kSocd, which leaves room for four, 1 to 4.
// With more, the range checks in colorOf and setColor would catch slot 5 before SOCD is tested.
constexpr int kEffectColor = 0, kFirstProfile = 1, kSocd = 5, kCapsLock = 6, kScrollLock = 7, kFnDiff = 8;

// An item's number is its place in the list, so reordering the names passed in changes what each
// number means.
std::vector<Item> numbered(std::vector<QString> names) {
  std::vector<Item> items;
  for (int i = 0; i < int(names.size()); ++i) items.emplace_back(i, std::move(names[std::size_t(i)]));
  return items;
}

}  // namespace

// The order must match the cases of subModes: wave is 0 there and basic is 5.
std::vector<Item> groups(const AppL10n& l10n) {
  return numbered({l10n.effect_wave(), l10n.effect_rainbow(), l10n.effect_touch(), l10n.effect_breath(),
                   l10n.effect_random(), l10n.effect_basic()});
}

// Sub mode numbers start again at 0 in every group, so one means something only together with its
// group. A group outside 0 to 5 has no sub modes.
std::vector<Item> subModes(const AppL10n& l10n, int group) {
  switch (group) {
    case 0:
      return numbered({l10n.effect_wave_band_sat(), l10n.effect_wave_band_val(), l10n.effect_wave_pinwheel_sta(),
                       l10n.effect_wave_pinwheel_val(), l10n.effect_wave_spiral_sat(), l10n.effect_wave_spiral_val(),
                       l10n.effect_wave_hue_pendulum(), l10n.effect_wave_hue_wave(), l10n.effect_wave_tonado()});
    case 1:
      return numbered({l10n.effect_rainbow_circle_lr(), l10n.effect_rainbow_circle_ud(),
                       l10n.effect_rainbow_moving_chevron(), l10n.effect_rainbow_circle_oi(),
                       l10n.effect_rainbow_circle_oi_dual(), l10n.effect_rainbow_pinwheels(),
                       l10n.effect_rainbow_circle_spiral(), l10n.effect_rainbow_dual_beacon(),
                       l10n.effect_rainbow_light_house(), l10n.effect_rainbow_dual_light_house()});
    case 2:
      return numbered({l10n.effect_touch_typing_heatmap(), l10n.effect_touch_solid_reactive_simple(),
                       l10n.effect_touch_solid_reactive(), l10n.effect_touch_solid_reactive_wide(),
                       l10n.effect_touch_solid_reactive_multi_wide(), l10n.effect_touch_solid_reactive_cross(),
                       l10n.effect_touch_solid_reactive_multi_cross(), l10n.effect_touch_solid_reactive_nexus(),
                       l10n.effect_touch_solid_reactive_multi_nexus(), l10n.effect_touch_splash(),
                       l10n.effect_touch_multi_splash(), l10n.effect_touch_solid_splash(),
                       l10n.effect_touch_solid_multi_splash()});
    case 3:
      return numbered({l10n.effect_breath_breathing(), l10n.effect_breath_circle_all(),
                       l10n.effect_breath_hue_breathing()});
    case 4:
      return numbered({l10n.effect_random_raindrops(), l10n.effect_random_jellybean_raindrops(),
                       l10n.effect_random_pixel_rain(), l10n.effect_random_pixel_flow(),
                       l10n.effect_random_pixel_fractal(), l10n.effect_random_digital_rain()});
    case 5:
      return numbered({l10n.effect_basic_solid_color(), l10n.effect_basic_alphas_mods(),
                       l10n.effect_basic_gradient_ud(), l10n.effect_basic_gradient_lr()});
    default:
      return {};
  }
}

std::vector<Slot> colorSlots(const AppL10n& l10n, int group, int profileCount) {
  std::vector<Slot> shown;
  // Leaving this slot out for the rainbow group does not shift the others, as each entry carries
  // its own slot number.
  if (group != kRainbow) shown.push_back({kEffectColor, l10n.effect_color(), false});
  // A negative count shows no profiles, and one above kProfileCount is cut to it, the same bound
  // that colorOf and setColor check.
  const int profiles = std::clamp(profileCount, 0, int(LedEffect::kProfileCount));
  // Slots and names both count from 1: p = 0 gives slot 1, with a name ending in 1.
  for (int p = 0; p < profiles; ++p)
    shown.push_back({kFirstProfile + p, l10n.profile() + QStringLiteral(" %1").arg(p + 1), false});
  // SOCD and the lock keys keep their names in every language.
  shown.push_back({kSocd, QStringLiteral("SOCD"), true});
  shown.push_back({kCapsLock, QStringLiteral("Caps Lock"), true});
  shown.push_back({kScrollLock, QStringLiteral("Scroll Lock"), true});
  shown.push_back({kFnDiff, l10n.effect_fn_diff_color(), true});
  return shown;
}

QColor colorOf(const LedEffect& effect, int slot) {
  std::optional<std::uint32_t> value;
  if (slot == kEffectColor) value = effect.color();
  else if (slot >= kFirstProfile && slot < kFirstProfile + int(LedEffect::kProfileCount))
    value = effect.profile_color(std::uint8_t(slot - kFirstProfile));
  else if (slot == kSocd) value = effect.socd_color();
  else if (slot == kCapsLock) value = effect.capslock_color();
  else if (slot == kScrollLock) value = effect.scrolllock_color();
  else if (slot == kFnDiff) value = effect.fn_diff_color();
  // An unknown slot or a colour that cannot be read gives 0, which is fully transparent black;
  // fromRgba keeps the alpha, where a QColor built from the number alone would be opaque.
  return QColor::fromRgba(value.value_or(0));
}

void setColor(const LedEffect& effect, int slot, const QColor& color) {
  // Packed as alpha, red, green, blue, the form colorOf unpacks: opaque red is 0xFFFF0000. A slot
  // that matches no branch changes nothing.
  const std::uint32_t argb = color.rgba();
  if (slot == kEffectColor) effect.color(argb);
  else if (slot >= kFirstProfile && slot < kFirstProfile + int(LedEffect::kProfileCount))
    effect.profile_color(std::uint8_t(slot - kFirstProfile), argb);
  else if (slot == kSocd) effect.socd_color(argb);
  else if (slot == kCapsLock) effect.capslock_color(argb);
  else if (slot == kScrollLock) effect.scrolllock_color(argb);
  else if (slot == kFnDiff) effect.fn_diff_color(argb);
}

// The sub mode goes back to 0, which every group has, because the old number may not exist in the
// new group: touch runs to 12, breath only to 2.
void chooseGroup(const LedEffect& effect, int group) {
  effect.mode(std::uint8_t(group));
  effect.sub_mode(0);
}

}  // namespace led_effect
