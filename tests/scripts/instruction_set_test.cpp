/*
 * Pins the instruction table, the register table and the jump arithmetic to literal values, so
 * that a changed row, size or opcode shows up here. The tables are checked as a whole (count,
 * gaps, distinct numbers) and by sample rows, which the lookups by number and by name must both
 * find. The jump tests turn an operand into an absolute target and back again, then check which
 * opcodes count as jumps and how far the short ones reach.
 */
#include <gtest/gtest.h>

#include <set>

#include "logic/scripts/boundary_instrs.hpp"
#include "logic/scripts/instructions.hpp"
#include "logic/scripts/registers.hpp"

namespace {

TEST(Instructions, TableHasEveryOpcodeButTheGapsInOrder) {
  // Both ends of a range belong to the gap. The ranges cover 1 + 2 + 11 + 80 + 4 + 7 + 1 = 106 of
  // the 256 byte values, which leaves the 150 rows expected below. A new opcode has to leave its
  // gap here and raise both counts.
  const std::pair<int, int> gaps[] = {{0x0F, 0x0F}, {0x2A, 0x2B}, {0x35, 0x3F}, {0x90, 0xDF},
                                      {0xE4, 0xE7}, {0xE9, 0xEF}, {0xF3, 0xF3}};
  std::set<int> missing;
  for (const auto& [first, last] : gaps) {
    for (int op = first; op <= last; ++op) missing.insert(op);
  }

  const QList<InstrInfo>& instrs = Instructions::instrs();
  ASSERT_EQ(instrs.size(), 150);
  // Starting at -1 lets opcode 0x00 pass the strict comparison, which also rules out two rows with
  // one opcode.
  int previous = -1;
  for (const InstrInfo& info : instrs) {
    EXPECT_GT(info.opcode, previous);
    previous = info.opcode;
    EXPECT_EQ(missing.count(info.opcode), 0u) << info.opcode;
    // One byte for the opcode, then the operands: CJNE with two registers and a u16be has 1 + 1 +
    // 1 + 2 = 5.
    int length = 1;
    for (OprandType type : info.oprandTypes) length += oprandSize(type);
    EXPECT_EQ(info.length, length) << info.mnemonic.toStdString();
    EXPECT_TRUE(Instructions::instrDescs().contains(info.opcode));
  }
  // The loop found a description for each row, so the equal size means that none is left over for
  // an opcode without a row.
  EXPECT_EQ(Instructions::instrDescs().size(), 150);
  for (int op : missing) EXPECT_EQ(Instructions::getInstrInfoByOpcode(op), nullptr) << op;
}

TEST(Instructions, RowsCarryTheirOperandsAndDescriptions) {
  struct Case {
    int opcode;
    const char* mnemonic;
    QList<OprandType> types;
  };
  using T = OprandType;
  const Case cases[] = {
      {0x00, "END", {}},
      {0x02, "JMP", {T::u16be}},
      {0x03, "SJMP", {T::i8}},
      {0x21, "MO_XYZ", {T::u8, T::i8}},
      {0x25, "TB_XY", {T::i16le, T::i16le}},
      {0x34, "PRINT_REG", {T::reg}},
      {0x53, "CJNE", {T::reg, T::reg, T::u16be}},
      {0x71, "MOV32", {T::reg, T::u32le}},
      {0x8A, "MOVSX8b", {T::reg, T::reg}},
      {0x8C, "MOV8SX", {T::reg, T::i8}},
      {0x8D, "MOV16SX", {T::reg, T::u16le}},
      {0xE8, "SYS_CON", {T::u8}},
      {0xF2, "NEW_THREAD", {T::u8, T::reg, T::reg}},
      {0xFB, "EXIT_IF_RELEAS", {}},
      {0xFF, "EXIT", {}},
  };
  for (const Case& c : cases) {
    const InstrInfo* info = Instructions::getInstrInfoByOpcode(c.opcode);
    ASSERT_NE(info, nullptr) << c.mnemonic;
    EXPECT_EQ(info->mnemonic, QString::fromLatin1(c.mnemonic));
    EXPECT_EQ(info->oprandTypes, c.types) << c.mnemonic;
  }
  EXPECT_EQ(Instructions::getInstrInfoByOpcode(0x34)->length, 2);
  EXPECT_EQ(Instructions::instrDescs().value(0x00), QString::fromUtf8("程序结束\n"));
  EXPECT_EQ(Instructions::instrDescs().value(0x04),
            QString::fromUtf8("PC = (PC & 0xff00) + i;\n在地址的256B范围内跳转"));
}

TEST(Instructions, MnemonicLookupIgnoresCaseAndKeepsTheRowsSpelling) {
  struct Case {
    const char* query;
    int opcode;  // -1: none
  };
  // EXIT_IF_RELEASE misses because the row is spelled without the last E. The trailing blank and
  // the fullwidth letters miss too: the lookup folds case but neither trims nor maps character
  // widths.
  const Case cases[] = {
      {"exit_if_releas", 0xFB},
      {"EXIT_IF_RELEASE", -1},
      {"MOVSX16B", 0x8B},
      {"movsx8b", 0x8A},
      {"Nop", 0x01},
      {"", -1},
      {"NOP ", -1},
      {"ＮＯＰ", -1},
  };
  for (const Case& c : cases) {
    const InstrInfo* info = Instructions::getInstrInfo(QString::fromUtf8(c.query));
    if (c.opcode < 0) {
      EXPECT_EQ(info, nullptr) << c.query;
    } else {
      ASSERT_NE(info, nullptr) << c.query;
      EXPECT_EQ(info->opcode, c.opcode);
    }
  }
  EXPECT_EQ(Instructions::getInstrInfo(u"MOVSX16B")->mnemonic, QStringLiteral("MOVSX16b"));
}

TEST(Registers, TableAndLookups) {
  const QList<RegisterInfo>& regs = Registers::regs();
  // The count fits ids 0 to 63 and 127 to 159, which is 64 + 33.
  ASSERT_EQ(regs.size(), 97);
  struct Case {
    const char* name;
    int id;
  };
  const Case cases[] = {
      {"V0", 0},         {"R0", 4},       {"*DPTR", 8},    {"ZERO", 15},    {"A", 16},
      {"HE_KEY_LV", 31}, {"R4", 32},      {"R15", 43},     {"*R4", 44},     {"*R7", 47},
      {"*R0_16B", 48},   {"*R7_16B", 55}, {"*R0_32B", 56}, {"*R7_32B", 63}, {"GL_SIZE", 127},
      {"GL_0", 128},     {"GL_31", 159},
  };
  for (const Case& c : cases) {
    const RegisterInfo* byName = Registers::getRegisterInfo(QString::fromLatin1(c.name).toLower());
    ASSERT_NE(byName, nullptr) << c.name;
    EXPECT_EQ(byName->id, c.id) << c.name;
    const RegisterInfo* byId = Registers::getRegisterInfoById(c.id);
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId->name, QString::fromLatin1(c.name));
  }
  // Ids between and behind the two ranges, and two that are no byte: 256 would find V0 if the
  // lookup cut it to its low byte.
  for (int id : {64, 100, 126, 160, 255, -1, 256})
    EXPECT_EQ(Registers::getRegisterInfoById(id), nullptr) << id;
  EXPECT_EQ(Registers::getRegisterInfo(u"R16"), nullptr);
  EXPECT_EQ(Registers::getRegisterInfo(u"GL_32"), nullptr);
  std::set<int> ids;
  for (const RegisterInfo& reg : regs) ids.insert(reg.id);
  EXPECT_EQ(ids.size(), 97u);
}

TEST(BoundaryInstrs, JumpTargetsBothWays) {
  struct Case {
    int opcode;
    Oprands oprands;
    qint64 pc;
    qint64 target;
  };
  // In the first row (0x1234 & 0xFF00) + 0x56 gives 0x1256. The second counts from the address of
  // the jump itself, not of the next instruction: 0x0100 - 2 = 0x00FE.
  const Case cases[] = {
      {0x04, {0x56}, 0x1234, 0x1256},          // AJMP stays in its page
      {0x03, {-2}, 0x0100, 0x00FE},            // SJMP is relative
      {0x02, {0x0345}, 0x0100, 0x0345},        // JMP is absolute
      {0x44, {4, 5, 0x0020}, 0x0100, 0x0020},  // JA: third operand
      {0x50, {4, 0x0030}, 0x0100, 0x0030},     // JZ: second operand
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoundaryInstrs::oprand2absAddr(c.opcode, c.oprands, c.pc), c.target);
    // The index is dereferenced unchecked, so a case added above needs an opcode with an address
    // operand.
    EXPECT_EQ(BoundaryInstrs::absAddr2oprand(c.opcode, c.pc, c.target),
              c.oprands[*BoundaryInstrs::addrOprandIndex(c.opcode)]);
  }
  // JA without its third operand has no target. Opcode 0x40 has none even with three operands, as
  // it is not a jump.
  EXPECT_EQ(BoundaryInstrs::oprand2absAddr(0x44, {4, 5}, 0), std::nullopt);
  EXPECT_EQ(BoundaryInstrs::oprand2absAddr(0x40, {4, 5, 6}, 0), std::nullopt);
  EXPECT_EQ(BoundaryInstrs::absAddr2oprand(0x55, 0, 0), std::nullopt);
}

TEST(BoundaryInstrs, OnlyImmediateTargetJumpsAreJumps) {
  std::set<int> jumps;
  for (const InstrInfo& info : Instructions::instrs()) {
    if (info.isJump()) jumps.insert(info.opcode);
  }
  // CALL (0x54) counts as a jump, while NEW_THREAD (0xF2), whose operands are a number and two
  // registers, does not.
  EXPECT_EQ(jumps, (std::set<int>{0x02, 0x03, 0x04, 0x44, 0x45, 0x46, 0x47, 0x4E, 0x4F, 0x50, 0x51,
                                  0x52, 0x53, 0x54}));
}

TEST(BoundaryInstrs, ReachOfShortAndPageJumps) {
  // The offset is a signed byte, so the reach is 127 ahead but 128 back.
  EXPECT_TRUE(BoundaryInstrs::canReach(0x03, 0x100, 0x100 + 127));
  EXPECT_FALSE(BoundaryInstrs::canReach(0x03, 0x100, 0x100 + 128));
  EXPECT_TRUE(BoundaryInstrs::canReach(0x03, 0x100, 0x100 - 128));
  EXPECT_FALSE(BoundaryInstrs::canReach(0x03, 0x100, 0x100 - 129));
  // A page jump keeps the high byte of its own address: 0x12FF is the last target in reach from
  // 0x1234, and 0x1300 lies in the next page.
  EXPECT_TRUE(BoundaryInstrs::canReach(0x04, 0x1234, 0x12FF));
  EXPECT_FALSE(BoundaryInstrs::canReach(0x04, 0x1234, 0x1300));
  EXPECT_TRUE(BoundaryInstrs::canReach(0x02, 0x1234, 0xFFFF));
}

}  // namespace
