#pragma once
// The argument types of key-mode argument specs and the keys that name them
// in a spec ("\u", "\\s", "\m", ...).
#include <QString>
#include <QStringView>
#include <optional>

// Spelled as the specs' users know them (typos included).
enum class ParamType {
  u8,
  i8,
  u16,
  i16,
  u32,
  i32,
  modifierKey,
  standardKey,
  mouseKey,
  mediaKey,
  joysitckKey,
  joystickAxis,
  password,
  string,
  indicatorLed,
  fnLayer,
  singleSlection,
  // Only the parser makes these two: an option list written with "=", and a
  // key group in braces.
  multiSelection,
  multiKey,
};

// The type a spec key names (backslashes included), or nothing.
std::optional<ParamType> paramTypeOfKey(QStringView key);

// The type's name as spelled above.
QString paramTypeName(ParamType type);
