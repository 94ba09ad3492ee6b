/*
 * Builds one control per row that rowsFor derives from the selected LEDs. A control shows the
 * value the LEDs share and, when used, stores the choice in each of them before calling onChanged_
 * once with the whole set. Mode and colour mode decide which rows exist, so a choice there also
 * rebuilds the column; the other controls leave it standing.
 */
#include "pages/light_config/light_options.hpp"

#include <QLabel>
#include <QVBoxLayout>

#include "l10n/l10n_wrap.hpp"
#include "services/log/log.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/color_picker/color_picker.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/layout_emptying.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/key_options/indicator_led.hpp"

namespace {

using namespace light_options;
using zuvi::api::zuvi_device::structures::Rgb;

// Shown by the duration fields while the LEDs differ.
constexpr int kMixedDuration = 4;
// Durations end here because setField stores them in a single byte.
constexpr std::int64_t kMaxByte = 255;

}  // namespace

LightOptions::LightOptions(int colorTableCount, Leds leds, OnChanged onChanged, QWidget* parent)
    : QWidget(parent), colorTableCount_(colorTableCount), leds_(std::move(leds)), onChanged_(std::move(onChanged)),
      column_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("lightOptions"));
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(ui::kSpaceM);
  rebuild();
}

// Drops the positions, which the light_options functions do not need. The entries still refer to
// the page's records, so they read the current values.
std::vector<LedData> LightOptions::data() const {
  std::vector<LedData> data;
  for (const auto& [position, led] : leds_) data.push_back(led);
  return data;
}

// Works out the rows from the records anew, so an edit must be stored before this is called.
void LightOptions::rebuild() {
  emptyLayout(column_);
  rows_ = rowsFor(data());
  logDebug(QStringLiteral("Light options: %1 controls for %2 LEDs").arg(rows_.size()).arg(leds_.size()));
  for (const Row& row : rows_) column_->addWidget(build(row));
  column_->addStretch(1);
}

QWidget* LightOptions::build(const Row& row) {
  const AppL10n l10n = AppL10n::of();
  const auto leds = data();
  QWidget* built = nullptr;
  switch (row.control) {
    case Control::mode:
      built = new DropDownSingleSelection(
          l10n.light_mode(), common(leds, Field::mode),
          [this](int mode) {
            // Stored first, since rebuild reads the mode back to choose the rows. rebuild comes
            // last because it clears away the drop-down this callback belongs to.
            apply(Field::mode, mode);
            rebuild();
          },
          modes(l10n));
      built->setObjectName(QStringLiteral("lightMode"));
      break;
    case Control::colorMode:
      built = new DropDownSingleSelection(
          l10n.color_mode(), common(leds, Field::colorMode),
          [this](int colorMode) {
            // Same order as for the mode: the row below is a colour picker, a table list or
            // absent, depending on the value just stored.
            apply(Field::colorMode, colorMode);
            rebuild();
          },
          colorModes(l10n));
      built->setObjectName(QStringLiteral("colorMode"));
      break;
    case Control::color: {
      // White stands in when the colours differ or are missing; the LEDs keep their own until the
      // picker reports one.
      const auto shared = commonColor(leds);
      const QColor shown = shared ? QColor::fromRgb(*shared) : QColor(255, 255, 255);
      auto* picker = new ColorPicker(l10n.color(), shown, false, [this](const QColor& color) {
        const Rgb rgb{std::uint8_t(color.red()), std::uint8_t(color.green()), std::uint8_t(color.blue())};
        // A colour is three bytes and has no Field, so it does not go through apply but follows
        // the same pattern: all LEDs first, then one call.
        for (const auto& [position, led] : leds_) led.color(rgb);
        onChanged_(leds_);
      });
      picker->setLive(true);
      built = picker;
      built->setObjectName(QStringLiteral("ledColor"));
      break;
    }
    case Control::colorTable: {
      std::vector<DropdownOption> tables;
      // Options are numbered from 0: three tables give 0, 1 and 2, and no tables give an empty
      // list.
      for (int i = 0; i < colorTableCount_; ++i) tables.emplace_back(i, l10n.color_tables() + QStringLiteral(" %1").arg(i));
      const auto shared = common(leds, Field::colorTable);
      logDebug(QStringLiteral("color table %1").arg(shared ? QString::number(*shared) : QString()));
      built = new DropDownSingleSelection(
          l10n.color_tables(), shared, [this](int table) { apply(Field::colorTable, table); }, std::move(tables));
      built->setObjectName(QStringLiteral("colorTable"));
      break;
    }
    case Control::indicator:
      // Edits the same event byte as the trigger event control; the mode's arguments decide which
      // of the two is shown. No stored byte can be -1, so it marks the lack of a shared value.
      built = new IndicatorLedOptions(l10n.indicator(), common(leds, Field::event).value_or(-1),
                                      [this](int bit) { apply(Field::event, bit); });
      built->setObjectName(QStringLiteral("indicator"));
      break;
    case Control::speed:
      built = new DropDownSingleSelection(
          l10n.speed(), common(leds, Field::speed), [this](int speed) { apply(Field::speed, speed); }, speeds());
      built->setObjectName(QStringLiteral("ledSpeed"));
      break;
    case Control::event:
      built = new DropDownSingleSelection(
          l10n.trigger_event(), common(leds, Field::event), [this](int event) { apply(Field::event, event); },
          triggerEvents(l10n));
      built->setObjectName(QStringLiteral("triggerEvent"));
      break;
    case Control::lightTime:
      // The fallback also applies when the LEDs have no duration at all, and showing it does not
      // change the records.
      built = new NumberOptions(common(leds, Field::lightTime).value_or(kMixedDuration), l10n.light_duration(),
                                [this](std::int64_t value) { apply(Field::lightTime, int(value)); }, {0, kMaxByte});
      built->setObjectName(QStringLiteral("lightDuration"));
      break;
    case Control::darkTime:
      built = new NumberOptions(common(leds, Field::darkTime).value_or(kMixedDuration), l10n.dark_duration(),
                                [this](std::int64_t value) { apply(Field::darkTime, int(value)); }, {0, kMaxByte});
      built->setObjectName(QStringLiteral("darkDuration"));
      break;
    case Control::unknown: {
      auto* label = new QLabel(QStringLiteral("Unknown arg ") + row.unknownArg);
      // The argument is shown as it stands; without this QLabel could take it for rich text.
      label->setTextFormat(Qt::PlainText);
      built = label;
      break;
    }
  }
  return built;
}

void LightOptions::apply(Field field, int value) {
  for (const auto& [position, led] : leds_) setField(led, field, value);
  onChanged_(leds_);
}
