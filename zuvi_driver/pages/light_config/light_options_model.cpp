/*
 * Decides which controls a set of LEDs needs and which value each one shows. A table gives each
 * mode a text of argument names; modeArgs splits it, controlOf maps a name to a Control, and
 * rowsFor joins these with the values the LEDs share. common reduces many LEDs to one value or
 * none, reading them through fieldOf, and setField is its counterpart for writing. Mode numbers
 * appear both in modeTable and in modeName, so a new mode has to be added to both.
 */
#include "pages/light_config/light_options_model.hpp"

#include <map>

#include "l10n/l10n_wrap.hpp"

namespace light_options {

namespace {

// In table order.
const std::vector<std::pair<int, const char*>>& modeTable() {
  // The argument names stand before the '~', separated by commas, and only they lead to controls.
  // The numbers have gaps, such as 5, so entries are found by value and not by index. In the text
  // "\\A" is one backslash and an A, the same as the key in controlOf.
  static const std::vector<std::pair<int, const char*>> table = {
      {0, "color_mod,event~static"},
      {1, "color_mod,\\A~indicator"},
      {2, "color_mod,speed,event,light_time,dark_time~breathing"},
      {3, "color_mod,speed,event,light_time~breathing_once"},
      {4, "color_mod,speed,event,light_time~wave"},
      {6, "color_mod,speed,event,light_time~switch"},
      {7, "color_mod,speed,event~switch_once"},
      {8, "color_mod,speed,event,light_time,dark_time~blink"},
      {9, "color_mod,speed,event,light_time~blink_once"},
      {14, "color_mod,speed,event~fade_out"},
      {15, "color_mod,speed,event~fade_in"},
  };
  return table;
}

Control controlOf(const QString& arg) {
  static const std::map<QString, Control> controls = {
      {QStringLiteral("color_mod"), Control::colorMode}, {QStringLiteral("\\A"), Control::indicator},
      {QStringLiteral("speed"), Control::speed},         {QStringLiteral("event"), Control::event},
      {QStringLiteral("color"), Control::color},         {QStringLiteral("light_time"), Control::lightTime},
      {QStringLiteral("dark_time"), Control::darkTime},  {QStringLiteral("color_table"), Control::colorTable},
  };
  const auto found = controls.find(arg);
  // A name without an entry is not dropped: it becomes an unknown row, which shows the name
  // itself.
  return found == controls.end() ? Control::unknown : found->second;
}

}  // namespace

std::optional<QString> modeArgText(int mode) {
  for (const auto& [value, text] : modeTable())
    if (value == mode) return QString::fromLatin1(text);
  return std::nullopt;
}

QString modeName(const AppL10n& l10n, int mode) {
  switch (mode) {
    case 0: return l10n.static_();
    case 1: return l10n.indicator();
    case 2: return l10n.breathing();
    case 3: return l10n.breathing_once();
    case 4: return l10n.wave();
    case 6: return l10n.switch_sth();
    case 7: return l10n.switch_once();
    case 8: return l10n.blink();
    case 9: return l10n.blink_once();
    case 14: return l10n.fade_out();
    case 15: return l10n.fade_in();
    default: return QStringLiteral("Unknow color mode");
  }
}

std::vector<Item> modes(const AppL10n& l10n) {
  std::vector<Item> items;
  // Follows the table, so the drop-down offers just the modes whose arguments are known.
  for (const auto& [value, text] : modeTable()) items.emplace_back(value, modeName(l10n, value));
  return items;
}

QStringList modeArgs(int mode) {
  const auto text = modeArgText(mode);
  // A mode outside the table, such as 5, has no arguments, and the panel then shows the mode
  // drop-down alone.
  if (!text) return {};
  // Mode 3 gives color_mod, speed, event and light_time; the part after the '~' is cut off before
  // the split.
  return text->section(QLatin1Char('~'), 0, 0).split(QLatin1Char(','));
}

std::vector<Item> colorModes(const AppL10n& l10n) {
  return {{0, l10n.static_color()}, {1, l10n.loop_color_tables()}, {2, l10n.random_color_tables()},
          {3, l10n.random_color()}};
}

std::vector<Item> triggerEvents(const AppL10n& l10n) {
  return {{0, l10n.none()},           {1, l10n.press_light_up()},     {2, l10n.release_light_up()},
          {3, l10n.press_fade_in()},  {4, l10n.release_fade_in()},    {5, l10n.press_next_color()},
          {6, l10n.release_next_color()}, {7, l10n.script_running()}, {8, l10n.script_stop()}};
}

std::vector<Item> speeds() {
  return {{0, QStringLiteral("8x")}, {1, QStringLiteral("4x")}, {2, QStringLiteral("2x")}, {3, QStringLiteral("1x")}};
}

std::optional<int> fieldOf(const LedData& led, Field field) {
  std::optional<std::uint8_t> value;
  switch (field) {
    case Field::mode: value = led.led_mode(); break;
    case Field::colorMode: value = led.color_mode(); break;
    case Field::event: value = led.event(); break;
    case Field::speed: value = led.speed(); break;
    case Field::lightTime: value = led.lighting_time(); break;
    case Field::darkTime: value = led.dark_time(); break;
    case Field::colorTable: value = led.color_table_number(); break;
  }
  // A field the record lacks stays distinct from a stored 0.
  if (!value) return std::nullopt;
  return int(*value);
}

void setField(const LedData& led, Field field, int value) {
  // Keeps the low eight bits only, so callers must stay within 0 to 255: 256 would be stored as 0.
  const auto byte = std::uint8_t(value);
  switch (field) {
    case Field::mode: led.led_mode(byte); break;
    case Field::colorMode: led.color_mode(byte); break;
    case Field::event: led.event(byte); break;
    case Field::speed: led.speed(byte); break;
    case Field::lightTime: led.lighting_time(byte); break;
    case Field::darkTime: led.dark_time(byte); break;
    case Field::colorTable: led.color_table_number(byte); break;
  }
}

// Speeds 2 and 2 give 2, while 2 and 3 give nothing. An LED without the field differs from one
// that has it, and if all lack it the result is empty as well.
std::optional<int> common(const std::vector<LedData>& leds, Field field) {
  if (leds.empty()) return std::nullopt;
  const auto first = fieldOf(leds.front(), field);
  for (const LedData& led : leds)
    if (fieldOf(led, field) != first) return std::nullopt;
  return first;
}

std::optional<std::uint32_t> commonColor(const std::vector<LedData>& leds) {
  if (leds.empty()) return std::nullopt;
  const auto first = leds.front().color();
  for (const LedData& led : leds)
    if (led.color() != first) return std::nullopt;
  // Reached when the LEDs agree, which includes all of them having no colour.
  if (!first) return std::nullopt;
  return first->word();
}

std::vector<Row> rowsFor(const std::vector<LedData>& leds) {
  // The mode row is there even when the modes differ, so that a mixed selection can be given one
  // mode; the arguments follow only for a shared mode.
  std::vector<Row> rows{{Control::mode, {}}};
  const auto mode = common(leds, Field::mode);
  if (!mode) return rows;
  for (const QString& arg : modeArgs(*mode)) {
    const Control control = controlOf(arg);
    rows.push_back({control, control == Control::unknown ? arg : QString()});
    if (control != Control::colorMode) continue;
    const auto colorMode = common(leds, Field::colorMode);
    // The dependent row goes directly under the colour mode. LEDs sharing mode 0 and colour mode 1
    // give mode, colour mode, colour table, event. Colour mode 3 or differing colour modes add no
    // row.
    if (colorMode == 0) rows.push_back({Control::color, {}});
    else if (colorMode == 1 || colorMode == 2) rows.push_back({Control::colorTable, {}});
  }
  return rows;
}

}  // namespace light_options
