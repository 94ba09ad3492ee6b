/*
 * Holds the page's choices and conversions as free functions that share no changing state. flagsOf
 * turns two slider ends into the record's flags, and rangeOf reduces flags to the first and last
 * set index, so passing a range through both snaps it to whole LEDs.
 */
#include "pages/ambient_light/ambient_light_model.hpp"

#include <algorithm>

namespace ambient_light {

namespace {
constexpr int kIndicatorMode = 4;
constexpr int kFirstDirectionMode = 5, kLastDirectionMode = 7;
}  // namespace

const std::vector<Item>& modes() {
  // The number is the value stored in the record, not the position in the list: Off is the ninth
  // entry but stores 255.
  static const std::vector<Item> items = {
      {0, QStringLiteral("Sync")},       {1, QStringLiteral("Breath")},     {2, QStringLiteral("Rainbow")},
      {3, QStringLiteral("Solid")},      {4, QStringLiteral("Indicator")},  {5, QStringLiteral("Brightness")},
      {6, QStringLiteral("Key Depth")},  {7, QStringLiteral("Type Speed")}, {255, QStringLiteral("Off")},
  };
  return items;
}

std::optional<SubModes> subModesFor(int mode, int profileCount) {
  if (mode == kIndicatorMode) {
    SubModes sub{QStringLiteral("Indicator"),
                 {{0, QStringLiteral("Caps Lock")},
                  {1, QStringLiteral("Scroll Lock")},
                  {2, QStringLiteral("Num Lock")},
                  {3, QStringLiteral("SOCD")}}};
    // Values 0 to 3 are taken by the entries above, so profiles start at 4: with three profiles,
    // "Profile 1" to "Profile 3" store 4, 5 and 6.
    for (int k = 0; k < profileCount; ++k) sub.items.emplace_back(4 + k, QStringLiteral("Profile %1").arg(k + 1));
    return sub;
  }
  if (mode >= kFirstDirectionMode && mode <= kLastDirectionMode)
    return SubModes{QStringLiteral("Brightness Mode"),
                    {{0, QStringLiteral("Left to Right")}, {1, QStringLiteral("Right to Left")}}};
  return std::nullopt;
}

int ledSpan(const AmbientLED& strip) {
  // A missing count or a count of 0 gives 1, and 200 gives 128.
  return std::clamp(int(strip.led_count().value_or(1)), 1, int(AmbientLED::kMapSize));
}

std::pair<int, int> rangeOf(const std::vector<bool>& flags, int count) {
  // The map may be shorter than the count, or empty when the record has none; the smaller of the
  // two keeps the index inside it.
  const int end = std::min(count, int(flags.size()));
  int first = -1, last = -1;
  for (int i = 0; i < end; ++i) {
    if (!flags[std::size_t(i)]) continue;
    // Only the first hit sets `first`, while each hit moves `last`: flags 0, 1, 0, 1 give (1, 3),
    // and the gap at 2 is not reported.
    if (first < 0) first = i;
    last = i;
  }
  if (first < 0) return {0, 0};
  return {first, last};
}

std::vector<bool> flagsOf(double start, double end) {
  std::vector<bool> flags(AmbientLED::kMapSize);
  for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = start <= double(i) && double(i) <= end;
  return flags;
}

QString rangeText(int start, int end) { return QStringLiteral("LED Range: %1 - %2").arg(start).arg(end); }

QColor colorOf(const AmbientLED& strip, int which) {
  const auto value = which == 0 ? strip.color() : which == 1 ? strip.color1() : strip.color2();
  if (!value) return QColor(255, 255, 255);
  // The top byte is the alpha: a stored 0x00FF0000 comes out as opaque red.
  return QColor::fromRgb(*value | 0xFF000000u);
}

// The record's setters can be called through a const reference, so this changes the caller's strip
// despite the const.
void setColor(const AmbientLED& strip, int which, const QColor& color) {
  const std::uint32_t argb = color.rgba();
  if (which == 0) strip.color(argb);
  else if (which == 1) strip.color1(argb);
  else strip.color2(argb);
}

}  // namespace ambient_light
