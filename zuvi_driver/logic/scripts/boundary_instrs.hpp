#pragma once
// The jumps whose target is an immediate operand: which operand holds the
// target and how it maps to an absolute address. pc is the address of the
// jump's own opcode byte. Jumps through a register, RET, RES and
// JMP_TO_SCRIPT are not listed: no target is computed for them.
#include <optional>

#include "logic/scripts/operand_type.hpp"

class BoundaryInstrs {
 public:
  static bool isJump(int opcode);
  // Index of the operand that holds the target.
  static std::optional<int> addrOprandIndex(int opcode);
  // The absolute target; nothing for a non-jump or too few operand values.
  static std::optional<qint64> oprand2absAddr(int opcode, const Oprands& oprands, qint64 pc);
  // Whether a jump standing at pc can encode `target`: a short jump reaches
  // -128 to 127 bytes from pc, a page jump its own 256-byte page.
  static bool canReach(int opcode, qint64 pc, qint64 target);
  // The operand value that reaches `target` (no range or reach check).
  static std::optional<qint64> absAddr2oprand(int opcode, qint64 pc, qint64 target);
};
