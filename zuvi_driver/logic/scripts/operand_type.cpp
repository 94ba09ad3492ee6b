/*
 * Answers size, byte order, sign and range questions about operand encodings from one constant
 * table. The range check and the text form both fetch their row through oprandTypeInfo.
 */
#include "logic/scripts/operand_type.hpp"

#include <array>

namespace {

constexpr qint64 kU32Max = 4294967295LL;
constexpr qint64 kI32Min = -2147483648LL;
constexpr qint64 kI32Max = 2147483647LL;

// In enumerator order.
constexpr std::array<OprandTypeInfo, 11> kOprandTypes{{
    {"reg", 1, false, false, 0, 255},
    {"u8", 1, false, false, 0, 255},
    {"i8", 1, false, true, -128, 127},
    {"u16le", 2, false, false, 0, 65535},
    {"u16be", 2, true, false, 0, 65535},
    {"i16le", 2, false, true, -32768, 32767},
    {"i16be", 2, true, true, -32768, 32767},
    {"u32le", 4, false, false, 0, kU32Max},
    {"u32be", 4, true, false, 0, kU32Max},
    {"i32le", 4, false, true, kI32Min, kI32Max},
    {"i32be", 4, true, true, kI32Min, kI32Max},
}};

}  // namespace

const OprandTypeInfo& oprandTypeInfo(OprandType type) {
  // The index is not checked, so a new enumerator needs its row at the same position in the table.
  return kOprandTypes[static_cast<std::size_t>(type)];
}

bool oprandInRange(OprandType type, qint64 value) {
  const OprandTypeInfo& info = oprandTypeInfo(type);
  // Both ends are included: i8 accepts -128 and 127 but not 128.
  return value >= info.min && value <= info.max;
}

QString toString(OprandType type) {
  return QStringLiteral("OprandType.") + QLatin1String(oprandTypeInfo(type).name);
}
