#pragma once
// The per-LED options without a window: the LED modes and the arguments each
// takes, the colour modes, trigger events and speeds, the value the selected
// LEDs share, which controls the panel shows, and what an edit writes.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "zuvi/api/zuvi_device/structures/led_info.hpp"

class AppL10n;

namespace light_options {

using zuvi::api::zuvi_device::structures::LedData;
using Item = std::pair<int, QString>;  // (value, shown name)

// The LED modes as the firmware describes them: the arguments, "~" and the
// mode's name ("color_mod,speed,event~fade_out"); nothing for a mode without
// a row (5, 10 to 13).
std::optional<QString> modeArgText(int mode);
// The shown name of a mode; "Unknow color mode" for a mode without a row.
QString modeName(const AppL10n& l10n, int mode);
// Every mode of the table, in table order, with its shown name.
std::vector<Item> modes(const AppL10n& l10n);
// The argument names of a mode, in order; empty for a mode without a row.
QStringList modeArgs(int mode);

std::vector<Item> colorModes(const AppL10n& l10n);
std::vector<Item> triggerEvents(const AppL10n& l10n);
// 0 "8x", 1 "4x", 2 "2x", 3 "1x".
std::vector<Item> speeds();

// The fields of a LedData the panel edits.
enum class Field { mode, colorMode, event, speed, lightTime, darkTime, colorTable };
std::optional<int> fieldOf(const LedData& led, Field field);
void setField(const LedData& led, Field field, int value);

// The value every LED holds, nothing when two differ or there is no LED.
std::optional<int> common(const std::vector<LedData>& leds, Field field);
// The colour every LED holds (r, g, b), nothing when two differ.
std::optional<std::uint32_t> commonColor(const std::vector<LedData>& leds);

// The controls of the panel, top to bottom.
enum class Control { mode, colorMode, color, colorTable, indicator, speed, event, lightTime, darkTime, unknown };
struct Row {
  Control control;
  QString unknownArg;  // the argument of an unknown row
};
// The mode list, then, when the LEDs share a mode of the table, a control
// per argument; a colour mode is followed by the colour (colour mode 0) or
// the colour table (1, 2) the LEDs share.
std::vector<Row> rowsFor(const std::vector<LedData>& leds);

}  // namespace light_options
