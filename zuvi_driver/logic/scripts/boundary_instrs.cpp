/*
 * Converts between the operand a jump carries and the absolute address it leads to, driven by one
 * row per jump opcode. Each query finds the row first and gives nothing, or false, when there is
 * none; the row's addressing then picks the formula. absAddr2oprand works backwards from
 * oprand2absAddr, and canReach tells beforehand whether its result can be encoded.
 */
#include "logic/scripts/boundary_instrs.hpp"

#include <array>

namespace {

enum class Addressing {
  absolute,  // target = operand
  relative,  // target = pc + operand
  page,      // target = (pc AND 0xFF00) + operand
};

struct JumpRow {
  int opcode;
  int targetOprand;
  Addressing addressing;
};

constexpr JumpRow kJumps[] = {
    {0x02, 0, Addressing::absolute},  // JMP
    {0x03, 0, Addressing::relative},  // SJMP
    {0x04, 0, Addressing::page},      // AJMP
    {0x44, 2, Addressing::absolute},  // JA
    {0x45, 2, Addressing::absolute},  // JB
    {0x46, 2, Addressing::absolute},  // JG
    {0x47, 2, Addressing::absolute},  // JL
    {0x4E, 0, Addressing::absolute},  // JC
    {0x4F, 0, Addressing::absolute},  // JNC
    {0x50, 1, Addressing::absolute},  // JZ
    {0x51, 1, Addressing::absolute},  // JNZ
    {0x52, 1, Addressing::absolute},  // DJNZ
    {0x53, 2, Addressing::absolute},  // CJNE
    {0x54, 0, Addressing::absolute},  // CALL
};

// Opcode -> its row, for the look-up on every decoded instruction.
constexpr std::array<const JumpRow*, 256> kJumpByOpcode = [] {
  std::array<const JumpRow*, 256> table{};
  // Opcodes without a row keep the null pointer that table{} gives them, which callers of findJump
  // read as "not a jump".
  for (const JumpRow& row : kJumps) table[std::size_t(row.opcode)] = &row;
  return table;
}();

const JumpRow* findJump(int opcode) {
  // Opcodes arrive as plain int, so values outside the table are turned away before indexing.
  if (opcode < 0 || opcode > 255) return nullptr;
  return kJumpByOpcode[std::size_t(opcode)];
}

constexpr qint64 kPageMask = 0xFF00;

}  // namespace

bool BoundaryInstrs::isJump(int opcode) { return findJump(opcode) != nullptr; }

std::optional<int> BoundaryInstrs::addrOprandIndex(int opcode) {
  const JumpRow* row = findJump(opcode);
  if (!row) return std::nullopt;
  return row->targetOprand;
}

std::optional<qint64> BoundaryInstrs::oprand2absAddr(int opcode, const Oprands& oprands,
                                                     qint64 pc) {
  const JumpRow* row = findJump(opcode);
  // CJNE holds its target in operand 2, so with only two values 2 >= 2 gives nothing.
  if (!row || row->targetOprand >= oprands.size()) return std::nullopt;
  const qint64 oprand = oprands[row->targetOprand];
  switch (row->addressing) {
    case Addressing::absolute:
      return oprand;
    case Addressing::relative:
      return pc + oprand;
    case Addressing::page:
      // An AJMP at 0x0234 with operand 0x10 leads to 0x0200 + 0x10 = 0x0210.
      return (pc & kPageMask) + oprand;
  }
  return std::nullopt;
}

bool BoundaryInstrs::canReach(int opcode, qint64 pc, qint64 target) {
  const JumpRow* row = findJump(opcode);
  if (!row) return false;
  switch (row->addressing) {
    case Addressing::absolute:
      return true;
    case Addressing::relative:
      // From pc 0x0100 this admits 0x0080 (-128) to 0x017F (127).
      return target - pc >= -128 && target - pc <= 127;
    case Addressing::page:
      return (target & kPageMask) == (pc & kPageMask);
  }
  return false;
}

std::optional<qint64> BoundaryInstrs::absAddr2oprand(int opcode, qint64 pc, qint64 target) {
  const JumpRow* row = findJump(opcode);
  if (!row) return std::nullopt;
  switch (row->addressing) {
    case Addressing::absolute:
      return target;
    case Addressing::relative:
      return target - pc;
    case Addressing::page:
      // The page is dropped: 0x0210 gives 0x10, which leads back to 0x0210 only from a jump in
      // page 0x0200.
      return target & 0xFF;
  }
  return std::nullopt;
}
