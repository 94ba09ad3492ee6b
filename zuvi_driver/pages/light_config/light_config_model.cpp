#include "pages/light_config/light_config_model.hpp"

#include <algorithm>

#include "l10n/l10n_wrap.hpp"
#include "pages/light_config/light_options_model.hpp"

namespace light_config {

std::vector<Led> orderByClass(std::vector<LEDInfo> records) {
  std::vector<Led> leds;
  leds.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) leds.push_back({std::move(records[i]), int(i)});
  // The sort must be stable to keep the device's order within a class: classes 1, 0, 0 give the
  // device indexes 1, 2, 0. A record without a class sorts with class 0.
  std::stable_sort(leds.begin(), leds.end(), [](const Led& a, const Led& b) {
    return a.record.led_class().value_or(0) < b.record.led_class().value_or(0);
  });
  return leds;
}

bool hasTwoSides(const std::vector<Led>& leds) {
  return std::any_of(leds.begin(), leds.end(), [](const Led& led) { return led.record.led_class() == 1; });
}

int layerCount(const std::vector<Led>& leds) { return leds.empty() ? 0 : int(leds.front().record.led_fn().size()); }

std::optional<LedData> ledOnLayer(const Led& led, int layer) {
  auto entries = led.record.led_fn();
  if (layer < 0 || std::size_t(layer) >= entries.size()) return std::nullopt;
  return entries[std::size_t(layer)];
}

QString keyLabel(const AppL10n& l10n, const LedData& led) {
  const int mode = led.led_mode().value_or(0);
  const QString modeText =
      light_options::modeArgText(mode) ? light_options::modeName(l10n, mode) : QString::number(mode);
  const int colorMode = led.color_mode().value_or(0);
  QString colorText;
  for (const auto& [value, name] : light_options::colorModes(l10n))
    if (value == colorMode) colorText = name;
  return modeText + QLatin1Char('\n') + colorText + QLatin1Char('\n');
}

}  // namespace light_config
