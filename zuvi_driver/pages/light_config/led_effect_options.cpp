/*
 * Shows one LedEffect record as a column of controls: two drop-downs, two number fields and a
 * block of colour pickers. The callback of a control first stores its value in effect_ and then
 * calls onChanged_, so the owner finds the new value in the record when it is told. Choosing a
 * group is the one edit that touches other controls: it refills the sub-mode list and, if needed,
 * replaces the pickers.
 */
#include "pages/light_config/led_effect_options.hpp"

#include <QVBoxLayout>
#include <cstdint>
#include <optional>
#include <utility>

#include "l10n/l10n_wrap.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/color_picker/color_picker.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/layout_emptying.hpp"
#include "widgets/common/number_options.hpp"

namespace {

// Speed and brightness run from 0 to 100; a record without them shows 100.
constexpr std::int64_t kPercentMax = 100;
// A group outside 0 to 5: no group is shown, no sub-mode listed.
constexpr int kNoGroup = 0xFF;

// Widens the record's byte to the int a drop-down takes and keeps a missing value missing; it must
// not turn into 0, which is a real choice.
std::optional<int> shown(std::optional<std::uint8_t> value) {
  return value ? std::optional<int>(*value) : std::nullopt;
}

}  // namespace

LedEffectOptions::LedEffectOptions(led_effect::LedEffect effect, int profileCount, std::function<void()> onChanged,
                                   QWidget* parent)
    : QWidget(parent), effect_(std::move(effect)), profileCount_(profileCount), onChanged_(std::move(onChanged)) {
  setObjectName(QStringLiteral("ledEffectOptions"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(ui::kSpaceM);
  const AppL10n l10n = AppL10n::of();
  const int group = effect_.mode().value_or(kNoGroup);

  auto* type = new DropDownSingleSelection(
      l10n.type(), shown(effect_.mode()), [this](int chosen) { groupChosen(chosen); }, led_effect::groups(l10n));
  type->setObjectName(QStringLiteral("effectType"));
  column->addWidget(type);

  subMode_ = new DropDownSingleSelection(
      l10n.mode(), shown(effect_.sub_mode()),
      [this](int chosen) {
        effect_.sub_mode(std::uint8_t(chosen));
        onChanged_();
      },
      led_effect::subModes(l10n, group));
  subMode_->setObjectName(QStringLiteral("effectSubMode"));
  column->addWidget(subMode_);

  // The fallback of 100 is only handed to the field; the record itself is not filled in here.
  auto* speed = new NumberOptions(effect_.speed().value_or(kPercentMax), l10n.speed(),
                                  [this](std::int64_t value) {
                                    effect_.speed(std::uint8_t(value));
                                    onChanged_();
                                  },
                                  {0, kPercentMax});
  speed->setObjectName(QStringLiteral("effectSpeed"));
  column->addWidget(speed);
  auto* brightness = new NumberOptions(effect_.brightness().value_or(kPercentMax), l10n.brightness(),
                                       [this](std::int64_t value) {
                                         effect_.brightness(std::uint8_t(value));
                                         onChanged_();
                                       },
                                       {0, kPercentMax});
  brightness->setObjectName(QStringLiteral("effectBrightness"));
  column->addWidget(brightness);

  // The pickers have a layout of their own so that buildColors can empty it without touching the
  // controls above.
  colors_ = new QVBoxLayout;
  colors_->setSpacing(ui::kSpaceM);
  column->addLayout(colors_);
  buildColors(group);
  column->addStretch(1);
}

void LedEffectOptions::groupChosen(int group) {
  // Read before chooseGroup replaces the mode. From group 0 to Rainbow (1) this is true and the
  // new state false, so the pickers are rebuilt; from 0 to 2 both are true and the pickers stay.
  const bool effectColorBefore = effect_.mode().value_or(kNoGroup) != led_effect::kRainbow;
  led_effect::chooseGroup(effect_, group);
  onChanged_();
  // Comes after chooseGroup, so the value shown is the new group's first sub-mode.
  subMode_->setOptions(led_effect::subModes(AppL10n::of(), group), shown(effect_.sub_mode()));
  // Only Rainbow goes without the effect colour.
  if (effectColorBefore != (group != led_effect::kRainbow)) buildColors(group);
}

void LedEffectOptions::buildColors(int group) {
  emptyLayout(colors_);
  for (const auto& slot : led_effect::colorSlots(AppL10n::of(), group, profileCount_)) {
    // The callback copies the slot number, because the loop's `slot` refers into a temporary list
    // that is gone when the user picks a colour.
    auto* picker = new ColorPicker(slot.label, led_effect::colorOf(effect_, slot.slot), slot.alpha,
                                   [this, slot = slot.slot](const QColor& color) {
                                     led_effect::setColor(effect_, slot, color);
                                     onChanged_();
                                   });
    picker->setLive(true);
    picker->setObjectName(QStringLiteral("effectColor%1").arg(slot.slot));
    colors_->addWidget(picker);
  }
}
