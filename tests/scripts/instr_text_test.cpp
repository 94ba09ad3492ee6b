/*
 * Checks the text form of instructions: parsing a line with Instr::fromString, printing it with
 * toString, and finding its size with infoOf. Most tests are tables of lines with the expected
 * outcome, where a parsed instruction is compared through its printed form. Strict parsing reports
 * the first problem, while lenient parsing returns an instruction filled with zeros from that
 * point on. Labels and the address of the line are passed in where operands or jump reach depend
 * on them.
 */
#include <gtest/gtest.h>

#include "logic/scripts/instr.hpp"
#include "script_test_support.hpp"

namespace {

// One string covers the three possible outcomes, so successes, blank lines and errors can share a
// table.
struct ParseCase {
  QString line;
  QString expected;  // text form of the result, "<none>" or the error text
  bool lenient = false;
};

// The error must be tested before the inner optional, because a failed result holds no value to
// look into.
QString outcome(const QString& line, bool lenient, const Labels* labels, int pc) {
  const auto parsed = Instr::fromString(line, lenient, labels, pc);
  if (!parsed) return parsed.error();
  if (!*parsed) return QStringLiteral("<none>");
  return (*parsed)->toString();
}

// Without labels, a name that is not a key, button or register is an error. pc is the address of
// the line and matters when a label is turned into a jump operand.
void expectOutcomes(const QList<ParseCase>& cases, const Labels* labels = nullptr, int pc = 0) {
  for (const ParseCase& c : cases) {
    EXPECT_EQ(outcome(c.line, c.lenient, labels, pc), c.expected)
        << "line: " << c.line.toStdString() << (c.lenient ? " (lenient)" : "");
  }
}

// Returns the raw operand values, which the printed form can hide behind names. The -999 stands
// for a failed parse and matches none of the expected lists.
Oprands valuesOf(const QString& line, bool lenient = false) {
  const auto parsed = Instr::fromString(line, lenient);
  if (!parsed || !*parsed) return {-999};
  return (*parsed)->oprands;
}

// A long name list is cut to its first three and last two names, so the eight modifiers are
// shortened while the five mouse names below appear in full.
const QString kModifierNames = QStringLiteral(
    "(hidkey_L_Ctrl, hidkey_L_Shift, hidkey_L_Alt, ..., hidkey_R_Alt, hidkey_R_Meta)");
const QString kMouseNames =
    QStringLiteral("(hidmouse_0, hidmouse_1, hidmouse_2, hidmouse_3, hidmouse_4)");

// Commas count as separators like blanks, so a line of commas alone is empty rather than wrong.
TEST(InstrFromString, LinesWithoutInstruction) {
  expectOutcomes({{"", "<none>"},
                  {"    ", "<none>"},
                  {"; note", "<none>"},
                  {"// note", "<none>"},
                  {"   ; NOP", "<none>"},
                  {" , ,, ", "<none>"}});
}

// Mnemonics and registers are read in any case and printed in the spelling of their table, as in
// MOVSX16b. Plain numbers may have a sign and a 0x or 0X prefix but print in decimal, and two
// spaces separate the operands. -0x0 is accepted for an unsigned operand because its value is 0.
TEST(InstrFromString, SyntaxCommentsAndCase) {
  expectOutcomes({{"mov8 r0, 0x10", "MOV8 R0  16"},
                  {"\tMOV8   R0 ,16 ; set R0", "MOV8 R0  16"},
                  {"MOV8 R0 16// note", "MOV8 R0  16"},
                  {"MOV8 R0 +0X1f", "MOV8 R0  31"},
                  {"MOV8 R0 -0x0", "MOV8 R0  0"},
                  {"NOP", "NOP"},
                  {"nop ; x", "NOP"},
                  {"movsx16B *r0_16b a", "MOVSX16b *R0_16B  A"},
                  {"TB_XY -32768 32767", "TB_XY -32768  32767"},
                  {"MOV32 R0 4294967295", "MOV32 R0  4294967295"},
                  {"MOV8SX R0 -1", "MOV8SX R0  -1"}});
  EXPECT_EQ(valuesOf("mov8 r0, 0x10"), (Oprands{4, 16}));
}

// The number takes decimal digits only, from 0 to 255. Leading zeros do not make it octal: REG_016
// is 16, which prints as A.
TEST(InstrFromString, RegistersByNumber) {
  // Every id can be written by number, which is how ids without a name read.
  expectOutcomes({{"MOV8 REG_70 1", "MOV8 REG_70  1"},
                  {"mov8 reg_255, 1", "MOV8 REG_255  1"},
                  {"MOV REG_4 REG_016", "MOV R0  A"},
                  {"MOV8 REG_256 1", "Invalid register: REG_256"},
                  {"MOV8 REG_ 1", "Invalid register: REG_"},
                  {"MOV8 REG_+1 1", "Invalid register: REG_+1"},
                  {"MOV8 REG_0x10 1", "Invalid register: REG_0x10"},
                  {"MOV8 REG70 1", "Invalid register: REG70"}});
  EXPECT_EQ(valuesOf("MOV8 REG_70 1"), (Oprands{70, 1}));
}

// The message quotes the operand as written and separates text that is no number from a number
// that doesn't fit, even one too long for 64 bits. The 0b prefix is refused here although data
// blocks accept it. In a bit list a number may only come last, so "3 hidmouse_0" is a count error.
// The range check sees the combined value, which is why hidmouse_0 with 300 reports 301.
TEST(InstrFromString, ErrorMessages) {
  expectOutcomes({
      {"FOO 1", "Invalid instruction: FOO"},
      {"Foo", "Invalid instruction: Foo"},
      {".loop:", "Invalid instruction: .loop:"},
      {"NOP 1", "Invalid oprands count"},
      {"MOV8 R0", "Invalid oprands count"},
      {"MOV8 R0 1 2", "Invalid oprands count"},
      {"MOV8 R99 1", "Invalid register: R99"},
      {"MOV8 R0 256", "Oprand out of range: 256"},
      {"MOV8 R0 -1", "Oprand out of range: -1"},
      {"MOV8SX R0 -129", "Oprand out of range: -129"},
      {"MOV32 R0 4294967296", "Oprand out of range: 4294967296"},
      {"MOV8 R0 99999999999999999999999", "Oprand out of range: 99999999999999999999999"},
      {"MOV8 R0 -99999999999999999999999", "Oprand out of range: -99999999999999999999999"},
      {"MOV8 R0 0x", "Invalid oprand: 0x"},
      {"MOV8 R0 0b11", "Invalid oprand: 0b11"},
      {"MOV8 R0 1_0", "Invalid oprand: 1_0"},
      {"MOV8 R0 'a'", "Invalid oprand: 'a'"},
      {"MOV8 R0 nowhere", "Invalid oprand: nowhere"},
      {"PRESS_GK_VAL hidkey_A", "Invalid register: hidkey_A"},
      {"PRESS_GK hidkey_a", "Invalid oprand: hidkey_a"},
      {"PRESS_SK hidkey_L_Ctrl foo", "Invalid oprand: foo use one of " + kModifierNames},
      {"RELEASE_SK hidkey_l_ctrl", "Invalid oprand: hidkey_l_ctrl use one of " + kModifierNames},
      {"PRESS_MK bar", "Invalid oprand: bar use one of " + kMouseNames},
      {"PRESS_MK 3 hidmouse_0", "Invalid oprands count"},
      {"PRESS_MK hidmouse_0 300", "Oprand out of range: 301"},
  });
}

// Operands read before the bad one keep their values; the bad one and those after it stay 0. In
// "MOV8 bad 7" the 7 is therefore never used. A bit list keeps the names gathered so far, and
// surplus operands are dropped. Only an unknown mnemonic is still an error, since there is no
// instruction to fill in.
TEST(InstrFromString, LenientParseStopsAtTheFirstBadOperand) {
  expectOutcomes({{"NOP 1", "NOP", true},
                  {"MOV8", "MOV8 V0  0", true},
                  {"MOV8 R0 zzz", "MOV8 R0  0", true},
                  {"MOV8 bad 7", "MOV8 V0  0", true},
                  {"MOV8 R0 1 2 3", "MOV8 R0  1", true},
                  {"MOV8 R0 256", "MOV8 R0  0", true},
                  {"PRESS_SK hidkey_L_Alt foo hidkey_L_Ctrl", "PRESS_SK hidkey_L_Alt", true},
                  {"FOO", "Invalid instruction: FOO", true}});
}

// Bits without a name are printed together as one number after the names: 0xA2 is 162, which gives
// hidmouse_1 for the 2 and 160 for the rest. One number is enough because parsing accepts no
// second one, as the row with 32 and 128 shows. No bits at all prints the mnemonic with a trailing
// space.
TEST(InstrFromString, KeyAndBitNames) {
  expectOutcomes(
      {{"PRESS_SK", "PRESS_SK "},
       {"PRESS_SK 3", "PRESS_SK hidkey_L_Ctrl hidkey_L_Shift"},
       {"PRESS_SK hidkey_L_Ctrl hidkey_L_Shift", "PRESS_SK hidkey_L_Ctrl hidkey_L_Shift"},
       {"RELEASE_SK hidkey_R_Meta", "RELEASE_SK hidkey_R_Meta"},
       {"PRESS_MK hidmouse_0 hidmouse_4", "PRESS_MK hidmouse_0 hidmouse_4"},
       // A mouse bit without a name shows as its value and reads back.
       {"PRESS_MK 33", "PRESS_MK hidmouse_0 32"},
       {"PRESS_MK hidmouse_0 32", "PRESS_MK hidmouse_0 32"},
       {"PRESS_MK 32", "PRESS_MK 32"},
       {"PRESS_MK 0xA2", "PRESS_MK hidmouse_1 160"},
       {"PRESS_MK hidmouse_1 160", "PRESS_MK hidmouse_1 160"},
       {"PRESS_MK 32 128", "Invalid oprands count"},
       {"PRESS_GK hidkey_A", "PRESS_GK hidkey_A"},
       {"RELEASE_GK 50", "RELEASE_GK 50"},
       {"PRESS_GK 0x04", "PRESS_GK hidkey_A"},
       {"PRESS_MU hidmedia_Mute", "PRESS_MU hidmedia_Mute"},
       {"RELEASE_MU 31", "RELEASE_MU 31"}});
  EXPECT_EQ(valuesOf("PRESS_SK"), Oprands{0});
  EXPECT_EQ(valuesOf("PRESS_SK hidkey_L_Ctrl hidkey_L_Shift"), Oprands{3});
  EXPECT_EQ(valuesOf("PRESS_GK hidkey_A"), Oprands{4});
  EXPECT_EQ(valuesOf("PRESS_MU hidmedia_ToggleCmera"), Oprands{3});
}

// The address of a label must fit the operand like a written number: 1015 fits MOV16 but not MOV8,
// and 70000 is too large even for JMP. Label names are case-sensitive. hidkey_a works here because
// it is a label, not the key name hidkey_A.
TEST(InstrFromString, LabelsStandForTheirAddresses) {
  const Labels labels = {{"blk", {1015, 3}}, {"hidkey_a", {0x32, 0}}, {"big", {70000, 1}}};
  expectOutcomes({{"MOV16 R0 blk", "MOV16 R0  1015"},
                  {"MOV8 R0 blk", "Oprand out of range: blk"},
                  {"PRESS_GK hidkey_a", "PRESS_GK 50"},
                  {"JMP blk", "JMP 0x3F7"},
                  {"JMP big", "Oprand out of range: big"},
                  {"JMP Blk", "Invalid oprand: Blk"}},
                 &labels);
}

// A label is an absolute address that the parser converts for the jump type. SJMP stores the
// distance from the start of the jump, -128 to 127; AJMP stores the low byte and needs the target
// in the same 256-byte page; JMP and CJNE store the address itself. For example, back is 0x100 -
// 128 = 0x80, so SJMP holds -0x80 and CJNE holds 0x80. Written numbers are taken as the operand
// itself, so they can fail on range but not on reach.
TEST(InstrFromString, JumpOperandsAreCheckedForRangeAndReach) {
  const int pc = 0x0100;
  const Labels labels = {{"ahead", {pc + 200, 9}},  {"near", {pc + 127, 5}},
                         {"back", {pc - 128, 1}},   {"farBack", {pc - 129, 0}},
                         {"samePage", {0x01FF, 4}}, {"nextPage", {0x0200, 6}}};
  expectOutcomes({{"SJMP ahead", "This jmp instr can't reach the destination address"},
                  {"SJMP near", "SJMP 0x7F"},
                  {"SJMP back", "SJMP -0x80"},
                  {"SJMP farBack", "This jmp instr can't reach the destination address"},
                  {"AJMP samePage", "AJMP 0xFF"},
                  {"AJMP nextPage", "This jmp instr can't reach the destination address"},
                  {"JMP ahead", "JMP 0x1C8"},
                  {"CJNE R0 R1 back", "CJNE R0  R1  0x80"},
                  {"SJMP -5", "SJMP -0x5"},
                  {"SJMP 200", "Oprand out of range: 200"},
                  {"SJMP -129", "Oprand out of range: -129"},
                  {"AJMP 256", "Oprand out of range: 256"},
                  {"JMP 70000", "Oprand out of range: 70000"},
                  {"JMP 65535", "JMP 0xFFFF"},
                  {"JZ R0 nowhere", "Invalid oprand: nowhere"},
                  {"SJMP ahead", "SJMP 0x0", true}},
                 &labels, pc);
}

// infoOf must agree with the lenient parse on errors, on blank lines and on length, so either can
// be used to size a line whose operands are bad.
TEST(InstrInfoOf, SizesLikeTheLenientParse) {
  const QStringList lines = {"",           "; x",         " , ",          "NOP 1 2 3",
                             "mov8",       "MOV8 R0 999", "Foo bar",      "foo;NOP",
                             ".x:",        "JMP nowhere", "PRESS_SK bad", "\tmov32 , a 1 // c",
                             "SJMP 1000",  "movsx8B",     "NOP//x",       "EXIT_IF_RELEASE"};
  for (const QString& line : lines) {
    const auto lenient = Instr::fromString(line, true);
    const auto info = Instr::infoOf(line);
    ASSERT_EQ(bool(lenient), bool(info)) << line.toStdString();
    if (!lenient) {
      EXPECT_EQ(info.error(), lenient.error());
      // After an error neither result holds a value, so the checks below must be skipped.
      continue;
    }
    // A null info stands for a line without an instruction, like the empty optional from
    // fromString.
    ASSERT_EQ(bool(*lenient), *info != nullptr) << line.toStdString();
    if (*lenient) {
      EXPECT_EQ((*lenient)->length(), (*info)->length) << line.toStdString();
    }
  }
}

TEST(InstrToString, OperandForms) {
  // The opcode must exist in the table, as the lookup result is dereferenced unchecked. Operands
  // are not range checked here, which lets rows print values such as 0x12345.
  const auto make = [](int opcode, Oprands oprands, int address = 0) {
    return Instr(*Instructions::getInstrInfoByOpcode(opcode), std::move(oprands), address);
  };
  struct Case {
    Instr instr;
    // Prints jump targets as loc_ names made from the absolute address, so the instruction's own
    // address matters: SJMP -5 at 0x20 gives loc_001b. The hex digits are padded to four but not
    // cut, as loc_12345 shows.
    bool labels;
    QString text;
  };
  const QList<Case> cases = {
      {make(0x03, {-5}), false, "SJMP -0x5"},
      {make(0x03, {-5}, 0x20), true, "SJMP loc_001b"},
      {make(0x02, {0x1A}), false, "JMP 0x1A"},
      {make(0x02, {0}), false, "JMP 0x0"},
      {make(0x02, {0x12345}), true, "JMP loc_12345"},
      {make(0x44, {4, 5, 0x20}), false, "JA R0  R1  0x20"},
      {make(0x44, {4, 5, 0x20}), true, "JA R0  R1  loc_0020"},
      {make(0x6F, {70, 16}), false, "MOV8 REG_70  16"},
      {make(0x6F, {255, 16}), false, "MOV8 REG_255  16"},
      {make(0x10, {0}), false, "PRESS_SK "},
      {make(0x10, {0x1FF}), false, "PRESS_SK 511"},
      {make(0x12, {0xE1}), false, "PRESS_MK hidmouse_0 224"},
      {make(0x12, {0xA0}), false, "PRESS_MK 160"},
      {make(0x11, {0x32}), false, "PRESS_GK 50"},
      {make(0x01, {}), true, "NOP"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.instr.toString(c.labels), c.text);
}

// Two instructions are equal when kind and operands match, so one decoded at some address can be
// compared with one built by hand.
TEST(Instr, EqualityIgnoresAddress) {
  const InstrInfo& mov8 = *Instructions::getInstrInfo(u"MOV8");
  EXPECT_EQ(Instr(mov8, {4, 16}, 0), Instr(mov8, {4, 16}, 9));
  EXPECT_FALSE(Instr(mov8, {4, 16}) == Instr(mov8, {4, 17}));
  EXPECT_FALSE(Instr(mov8, {4, 16}) == Instr(*Instructions::getInstrInfo(u"ADD8"), {4, 16}));
  EXPECT_EQ(Instr::empty(mov8).oprands, (Oprands{0, 0}));
  EXPECT_EQ(Instr::empty(mov8).toString(), QStringLiteral("MOV8 V0  0"));
}

// SJMP adds its offset to the given address, 0x100 - 2 = 0xFE. AJMP replaces the low byte, turning
// 0x1234 into 0x1256. There is no target when the jump goes through registers, as with JFZ, or
// when the address operand is absent, as with CJNE holding two values.
TEST(Instr, JumpAddress) {
  const auto sjmp = Instr(*Instructions::getInstrInfo(u"SJMP"), {-2});
  EXPECT_EQ(sjmp.getJumpAddr(0x0100), 0x00FE);
  EXPECT_EQ(Instr(*Instructions::getInstrInfo(u"AJMP"), {0x56}).getJumpAddr(0x1234), 0x1256);
  EXPECT_EQ(Instr(*Instructions::getInstrInfo(u"JFZ"), {4, 5}).getJumpAddr(0), std::nullopt);
  EXPECT_EQ(Instr(*Instructions::getInstrInfo(u"CJNE"), {4, 5}).getJumpAddr(0), std::nullopt);
  EXPECT_TRUE(sjmp.isJump());
  EXPECT_FALSE(Instr(*Instructions::getInstrInfo(u"RET")).isJump());
}

}  // namespace
