/*
 * Links an opcode to the kind of names its operand may be written with, and that kind to the
 * HIDKeys table holding the names. A caller asks oprandNaming first and may go on to
 * oprandNameTable only when the answer is not none.
 */
#include "logic/scripts/operand_names.hpp"

namespace {

struct NamingRow {
  int opcode;
  OprandNaming naming;
};

constexpr NamingRow kNamedOprands[] = {
    {0x10, OprandNaming::modifierBits},  // PRESS_SK
    {0x11, OprandNaming::key},           // PRESS_GK
    {0x12, OprandNaming::mouseBits},     // PRESS_MK
    {0x13, OprandNaming::media},         // PRESS_MU
    {0x18, OprandNaming::modifierBits},  // RELEASE_SK
    {0x19, OprandNaming::key},           // RELEASE_GK
    {0x1A, OprandNaming::mouseBits},     // RELEASE_MK
    {0x1B, OprandNaming::media},         // RELEASE_MU
};

}  // namespace

OprandNaming oprandNaming(int opcode) {
  for (const NamingRow& row : kNamedOprands) {
    if (row.opcode == opcode) return row.naming;
  }
  return OprandNaming::none;
}

const HidNameTable& oprandNameTable(OprandNaming naming) {
  switch (naming) {
    case OprandNaming::key:
      return HIDKeys::keys();
    case OprandNaming::media:
      return HIDKeys::media();
    case OprandNaming::modifierBits:
      return HIDKeys::modifiers();
    case OprandNaming::mouseBits:
      return HIDKeys::mouse();
    case OprandNaming::none:
      break;
  }
  // Only none gets here, and passing it is undefined behaviour, so the return below is no fallback
  // to rely on.
  Q_UNREACHABLE();
  return HIDKeys::mouse();
}
