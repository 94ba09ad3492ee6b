#include "pages/light_config/led_effect_options.hpp"

#include <QVBoxLayout>

#include "l10n/l10n_wrap.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/color_picker/color_picker.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/layout_emptying.hpp"
#include "widgets/common/number_options.hpp"

namespace {

// Speed and brightness run from 0 to 100; a record without them shows 100.
constexpr std::int64_t kPercentMax = 100;

}  // namespace

LedEffectOptions::LedEffectOptions(led_effect::LedEffect effect, int profileCount, std::function<void()> onChanged,
                                   QWidget* parent)
    : QWidget(parent), effect_(std::move(effect)), profileCount_(profileCount), onChanged_(std::move(onChanged)),
      column_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("ledEffectOptions"));
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(ui::kSpaceM);
  rebuild();
}

void LedEffectOptions::rebuild() {
  emptyLayout(column_);
  const AppL10n l10n = AppL10n::of();
  const int group = effect_.mode().value_or(0xFF);
  const auto mode = effect_.mode();

  auto* type = new DropDownSingleSelection(
      l10n.type(), mode ? std::optional<int>(*mode) : std::nullopt,
      [this](int chosen) {
        led_effect::chooseGroup(effect_, chosen);
        onChanged_();
        rebuild();
      },
      led_effect::groups(l10n));
  type->setObjectName(QStringLiteral("effectType"));
  column_->addWidget(type);

  const auto sub = effect_.sub_mode();
  auto* subMode = new DropDownSingleSelection(
      l10n.mode(), sub ? std::optional<int>(*sub) : std::nullopt,
      [this](int chosen) {
        effect_.sub_mode(std::uint8_t(chosen));
        onChanged_();
        rebuild();
      },
      led_effect::subModes(l10n, group));
  subMode->setObjectName(QStringLiteral("effectSubMode"));
  column_->addWidget(subMode);

  auto* speed = new NumberOptions(effect_.speed().value_or(kPercentMax), l10n.speed(),
                                  [this](std::int64_t value) {
                                    effect_.speed(std::uint8_t(value));
                                    onChanged_();
                                  },
                                  {0, kPercentMax});
  speed->setObjectName(QStringLiteral("effectSpeed"));
  column_->addWidget(speed);
  auto* brightness = new NumberOptions(effect_.brightness().value_or(kPercentMax), l10n.brightness(),
                                       [this](std::int64_t value) {
                                         effect_.brightness(std::uint8_t(value));
                                         onChanged_();
                                       },
                                       {0, kPercentMax});
  brightness->setObjectName(QStringLiteral("effectBrightness"));
  column_->addWidget(brightness);

  for (const auto& slot : led_effect::colorSlots(l10n, group, profileCount_)) {
    auto* picker = new ColorPicker(slot.label, led_effect::colorOf(effect_, slot.slot), slot.alpha,
                                   [this, slot = slot.slot](const QColor& color) {
                                     led_effect::setColor(effect_, slot, color);
                                     onChanged_();
                                   });
    picker->setLive(true);
    picker->setObjectName(QStringLiteral("effectColor%1").arg(slot.slot));
    column_->addWidget(picker);
  }
  column_->addStretch(1);
}
