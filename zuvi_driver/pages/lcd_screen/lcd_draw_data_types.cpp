/*
 * Turns an element's type number into the editor's argument names and into translated labels. One
 * fixed table decides which types exist: types() lists its keys and arguments() cuts the names out
 * of its text, so a number without a row yields no arguments. Labels come from a separate switch
 * in getName(), on which choices() and rowName() build.
 */
#include "pages/lcd_screen/lcd_draw_data_types.hpp"

#include <map>

#include "l10n/l10n_wrap.hpp"

namespace lcd_elements {

std::vector<Choice> eventChoices(const AppL10n& l10n) {
  return {{0, l10n.none()}, {1, l10n.when_press()}, {2, l10n.when_release()}};
}

std::vector<Choice> widgetChoices(const AppL10n& l10n) {
  return {{0, l10n.none()},      {1, l10n.key_state_v()}, {2, l10n.key_state_h()}, {3, l10n.cpu_usage()},
          {4, l10n.bongo_cat()}, {5, l10n.key_state()},   {6, l10n.api_0x02()}};
}

}  // namespace lcd_elements

namespace {

using namespace lcd_elements;

// Iterating a std::map goes by ascending key, so the order written here does not matter: types()
// and the type choice run 0, 1, 2, 3, 4, 6, 7, 255.
const std::map<int, QString>& table() {
  static const std::map<int, QString> rows{
      {kNone, QStringLiteral("~None")},
      {kPureColor, QStringLiteral("xy,event,color,width,height~PureColor")},
      {kWidget, QStringLiteral("xy,event,widget_index,w_mixmod,text_color~Widget")},
      {kPressCounter, QStringLiteral("xy,digit,f_mixmod,text_color~PressCounter")},
      {kAsciiString, QStringLiteral("xy,event,f_mixmod,text_color,str~AsciiString")},
      {kBuiltInImage, QStringLiteral("xy,event,asset_index~BuiltInImage")},
      {kCustomImage, QStringLiteral("xy,event,asset_index~CustomImage")},
      {kClear, QStringLiteral("~Clear")},
  };
  return rows;
}

}  // namespace

const std::vector<int>& LcdDrawDataTypes::types() {
  static const std::vector<int> numbers = [] {
    std::vector<int> keys;
    for (const auto& [type, row] : table()) keys.push_back(type);
    return keys;
  }();
  return numbers;
}

std::optional<QString> LcdDrawDataTypes::get(int type) {
  const auto found = table().find(type);
  if (found == table().end()) return std::nullopt;
  return found->second;
}

QStringList LcdDrawDataTypes::arguments(int type) {
  const auto row = get(type);
  if (!row) return {};
  // Takes the part before the "~" and drops empty pieces: the press counter's row gives "xy",
  // "digit", "f_mixmod" and "text_color", while "~None" gives an empty list, not one empty name.
  return row->section(QLatin1Char('~'), 0, 0).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

std::optional<QString> LcdDrawDataTypes::getName(const AppL10n& l10n, int type) {
  switch (type) {
    case kNone: return l10n.none();
    case kPureColor: return l10n.pure_color();
    case kWidget: return l10n.widget();
    case kPressCounter: return l10n.press_counter();
    case kAsciiString: return QStringLiteral("ASCII ") + l10n.texts();
    case kBuiltInImage: return l10n.built_in_images();
    case kCustomImage: return l10n.custom_images();
    case kClear: return l10n.clear();
    default: return std::nullopt;
  }
}

std::vector<Choice> LcdDrawDataTypes::choices(const AppL10n& l10n) {
  std::vector<Choice> items;
  // The name is dereferenced unchecked, so a row added to the table needs its case in getName() as
  // well.
  for (int type : types()) items.emplace_back(type, *getName(l10n, type));
  return items;
}

QString LcdDrawDataTypes::rowName(const AppL10n& l10n, int type) {
  if (auto name = getName(l10n, type)) return *name;
  return l10n.lcd_unknown_type(QString::number(type));
}
