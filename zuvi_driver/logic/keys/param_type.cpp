/*
 * Translates the backslash keys of argument specs into argument types, and types into their names.
 * The key table leaves out the two types that the parser makes itself, while the name switch
 * covers every enumerator.
 */
#include "logic/keys/param_type.hpp"

#include <array>
#include <string_view>

namespace {

struct TypeRow {
  std::u16string_view key;
  ParamType type;
};

// Two backslashes in these literals are one character, so the u8 key has one backslash, the u16
// key two and the u32 key three. Case matters: m is a modifier key, M a mouse key. A new row also
// needs the array size raised.
constexpr std::array<TypeRow, 17> kTypeKeys{{
    {u"\\u", ParamType::u8},
    {u"\\s", ParamType::i8},
    {u"\\\\u", ParamType::u16},
    {u"\\\\s", ParamType::i16},
    {u"\\\\\\u", ParamType::u32},
    {u"\\\\\\s", ParamType::i32},
    {u"\\m", ParamType::modifierKey},
    {u"\\g", ParamType::standardKey},
    {u"\\M", ParamType::mouseKey},
    {u"\\c", ParamType::mediaKey},
    {u"\\j", ParamType::joysitckKey},
    {u"\\a", ParamType::joystickAxis},
    {u"\\P", ParamType::password},
    {u"\\S", ParamType::string},
    {u"\\A", ParamType::indicatorLed},
    {u"\\L", ParamType::fnLayer},
    {u"\\U", ParamType::singleSlection},
}};

}  // namespace

// Compares the whole key, so row order is irrelevant and a key with trailing text matches nothing.
std::optional<ParamType> paramTypeOfKey(QStringView key) {
  for (const TypeRow& row : kTypeKeys)
    if (key == QStringView(row.key)) return row.type;
  return std::nullopt;
}

QString paramTypeName(ParamType type) {
  switch (type) {
    case ParamType::u8: return QStringLiteral("u8");
    case ParamType::i8: return QStringLiteral("i8");
    case ParamType::u16: return QStringLiteral("u16");
    case ParamType::i16: return QStringLiteral("i16");
    case ParamType::u32: return QStringLiteral("u32");
    case ParamType::i32: return QStringLiteral("i32");
    case ParamType::modifierKey: return QStringLiteral("modifierKey");
    case ParamType::standardKey: return QStringLiteral("standardKey");
    case ParamType::mouseKey: return QStringLiteral("mouseKey");
    case ParamType::mediaKey: return QStringLiteral("mediaKey");
    case ParamType::joysitckKey: return QStringLiteral("joysitckKey");
    case ParamType::joystickAxis: return QStringLiteral("joystickAxis");
    case ParamType::password: return QStringLiteral("password");
    case ParamType::string: return QStringLiteral("string");
    case ParamType::indicatorLed: return QStringLiteral("indicatorLed");
    case ParamType::fnLayer: return QStringLiteral("fnLayer");
    case ParamType::singleSlection: return QStringLiteral("singleSlection");
    case ParamType::multiSelection: return QStringLiteral("multiSelection");
    case ParamType::multiKey: return QStringLiteral("multiKey");
  }
  // Only a value outside the enum gets here and yields an empty string.
  return {};
}
