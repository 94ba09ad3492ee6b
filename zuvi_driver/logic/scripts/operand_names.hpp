#pragma once
// Instructions whose u8 operand script text may write as key, media,
// modifier or mouse-button names (their register forms take no names).
#include "logic/scripts/hid_keys.hpp"

enum class OprandNaming {
  none,
  key,           // one keyboard usage
  media,         // one media-key number
  modifierBits,  // a set of modifier bits
  mouseBits,     // a set of mouse-button bits
};

OprandNaming oprandNaming(int opcode);
// The name table of a naming other than none.
const HidNameTable& oprandNameTable(OprandNaming naming);
