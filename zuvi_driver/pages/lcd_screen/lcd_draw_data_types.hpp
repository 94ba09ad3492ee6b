#pragma once
// The kinds of element an LCD screen layer holds, as the element editor and
// the element list know them. Each type number with a row has a fixed text:
// the names of the arguments the editor shows for it, separated by commas,
// then "~" and the type's name. The list names an element by its type's
// name. Widget-free.
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class AppL10n;

namespace lcd_elements {

// Element types.
inline constexpr int kNone = 0;
inline constexpr int kPureColor = 1;
inline constexpr int kWidget = 2;
inline constexpr int kPressCounter = 3;
inline constexpr int kAsciiString = 4;
inline constexpr int kBuiltInImage = 6;
inline constexpr int kCustomImage = 7;
inline constexpr int kClear = 255;

// Argument names.
inline constexpr const char* kXy = "xy";
inline constexpr const char* kEvent = "event";
inline constexpr const char* kColor = "color";
inline constexpr const char* kTextColor = "text_color";
inline constexpr const char* kWidgetIndex = "widget_index";
inline constexpr const char* kDigit = "digit";
inline constexpr const char* kWidgetMix = "w_mixmod";
inline constexpr const char* kFontMix = "f_mixmod";
inline constexpr const char* kAssetIndex = "asset_index";
inline constexpr const char* kWidth = "width";
inline constexpr const char* kHeight = "height";
inline constexpr const char* kStr = "str";

// A press counter's digits when an element becomes one.
inline constexpr int kCounterDigits = 8;

using Choice = std::pair<int, QString>;  // (value, label)

// The key events an element reacts to: none, when pressed, when released.
std::vector<Choice> eventChoices(const AppL10n& l10n);
// The device's built-in widgets by number.
std::vector<Choice> widgetChoices(const AppL10n& l10n);

}  // namespace lcd_elements

class LcdDrawDataTypes {
 public:
  LcdDrawDataTypes() = delete;

  // The type numbers that have a row, in the table's order.
  static const std::vector<int>& types();
  // The row of `type`; nothing for a number without one.
  static std::optional<QString> get(int type);
  // The argument names of `type`'s row in its order; none without a row.
  static QStringList arguments(int type);
  // The name of `type` in the current language; nothing without a row.
  static std::optional<QString> getName(const AppL10n& l10n, int type);
  // The types as the type choice offers them: every row by its name.
  static std::vector<lcd_elements::Choice> choices(const AppL10n& l10n);
  // How the element list names an element of `type`: its name, or for a
  // number without a row the number itself.
  static QString rowName(const AppL10n& l10n, int type);
};
