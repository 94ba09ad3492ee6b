/*
 * Checks the byte form of instructions in both directions: text or operand values to bytes, and
 * bytes back to instructions. Encoding writes the opcode, then the operands in order, each with
 * the size and byte order of its type. Decoding reads from a MemoryStream that it moves forward,
 * and its result has two layers: an error, or a success that may hold no instruction.
 */
#include <gtest/gtest.h>

#include "logic/scripts/instr.hpp"
#include "logic/scripts/instr_operand.hpp"
#include "script_test_support.hpp"

namespace {

// Gives marker texts in place of bytes when parsing or encoding fails, so a failed row shows which
// step went wrong.
QByteArray encoded(const QString& line) {
  const auto parsed = Instr::fromString(line);
  if (!parsed || !*parsed) return "<parse failed>";
  return (*parsed)->toBytes().value_or("<no bytes>");
}

TEST(InstrToBytes, Encodings) {
  struct Case {
    QString line;
    QByteArray bytes;
  };
  // Byte order belongs to the operand type: JMP writes 0x1234 as 12 34, MOV16 as 34 12. Registers
  // are one byte, with R0 as 4 and A as 0x10. The modifier names of PRESS_SK are joined into one
  // byte, 0x01 | 0x80 = 0x81.
  const QList<Case> cases = {
      {"END", bytesOf({0x00})},
      {"SJMP -5", bytesOf({0x03, 0xFB})},
      {"JMP 0x1234", bytesOf({0x02, 0x12, 0x34})},
      {"MOV8SX R0 -1", bytesOf({0x8C, 0x04, 0xFF})},
      {"MOV16 R1 0x1234", bytesOf({0x70, 0x05, 0x34, 0x12})},
      {"MOV32 A 0x12345678", bytesOf({0x71, 0x10, 0x78, 0x56, 0x34, 0x12})},
      {"TB_XY -2 300", bytesOf({0x25, 0xFE, 0xFF, 0x2C, 0x01})},
      {"JA R0 R1 0x0102", bytesOf({0x44, 0x04, 0x05, 0x01, 0x02})},
      {"GA_XYZ 1 65535", bytesOf({0x23, 0x01, 0xFF, 0xFF})},
      {"PRESS_SK hidkey_L_Ctrl hidkey_R_Meta", bytesOf({0x10, 0x81})},
      {"LED_COL 1 2 3", bytesOf({0xE1, 1, 2, 3})},
  };
  for (const Case& c : cases) EXPECT_EQ(encoded(c.line), c.bytes) << c.line.toStdString();
}

// Too few and too many operands both give no bytes instead of a partial encoding.
TEST(InstrToBytes, MismatchedOperandCountHasNoByteForm) {
  EXPECT_EQ(Instr(*Instructions::getInstrInfo(u"MOV8"), {4}).toBytes(), std::nullopt);
  EXPECT_EQ(Instr(*Instructions::getInstrInfo(u"NOP"), {1}).toBytes(), std::nullopt);
}

TEST(InstrOprand, EveryTypeRoundTripsItsLimits) {
  // The loop relies on i32be being the last enumerator and on the values having no gaps; a type
  // added after it would go untested.
  for (int t = 0; t <= int(OprandType::i32be); ++t) {
    const auto type = OprandType(t);
    const OprandTypeInfo& info = oprandTypeInfo(type);
    for (qint64 value : {info.min, info.max, qint64(1)}) {
      QByteArray bytes = InstrOprand::toBytes(type, value);
      ASSERT_EQ(bytes.size(), info.size);
      MemoryStream stream(bytes);
      EXPECT_EQ(InstrOprand::getOprand(stream, type), value) << toString(type).toStdString();
    }
  }
  // Fixed bytes are needed here because a round trip would also pass if writing and reading shared
  // the same wrong byte order.
  EXPECT_EQ(InstrOprand::toBytes(OprandType::u32be, 0x01020304), bytesOf({1, 2, 3, 4}));
  EXPECT_EQ(InstrOprand::toBytes(OprandType::i16be, -2), bytesOf({0xFF, 0xFE}));
  EXPECT_EQ(InstrOprand::toBytes(OprandType::i32le, -2), bytesOf({0xFE, 0xFF, 0xFF, 0xFF}));
  // Out of range values keep their low bytes.
  EXPECT_EQ(InstrOprand::toBytes(OprandType::u8, 0x1FF), bytesOf({0xFF}));
  EXPECT_EQ(toString(OprandType::u16le), QStringLiteral("OprandType.u16le"));
}

// The address of a decoded instruction is the stream position it started at, so the NOP after the
// two-byte PRINT_REG gets address 2. Reaching the end is a success without an instruction, which
// lets a loop tell it from bad input.
TEST(InstrFromStream, DecodesAndMovesPastTheInstruction) {
  QByteArray buffer = bytesOf({0x34, 0x10, 0x01});
  MemoryStream stream(buffer);
  const auto decoded = Instr::fromStream(stream);
  ASSERT_TRUE(decoded && *decoded);
  EXPECT_EQ((*decoded)->mnemonic(), QStringLiteral("PRINT_REG"));
  EXPECT_EQ((*decoded)->toString(), QStringLiteral("PRINT_REG A"));
  EXPECT_EQ((*decoded)->length(), 2);
  EXPECT_EQ((*decoded)->address, 0);
  EXPECT_EQ(stream.position(), 2);
  const auto next = Instr::fromStream(stream);
  ASSERT_TRUE(next && *next);
  EXPECT_EQ((*next)->address, 2);
  const auto atEnd = Instr::fromStream(stream);
  ASSERT_TRUE(atEnd);
  EXPECT_FALSE(*atEnd);
}

// JMP needs three bytes and only two are there. The position must return to 0, or the strict call
// below would start in the middle of the instruction instead of meeting the same bytes again.
TEST(InstrFromStream, CutOperandsRestoreThePosition) {
  QByteArray buffer = bytesOf({0x02, 0x01});
  MemoryStream stream(buffer);
  const auto lenient = Instr::fromStream(stream);
  ASSERT_TRUE(lenient);
  EXPECT_FALSE(*lenient);
  EXPECT_EQ(stream.position(), 0);
  const auto strict = Instr::fromStream(stream, true);
  ASSERT_FALSE(strict);
  EXPECT_EQ(strict.error(), QStringLiteral("Invalid oprands"));
  EXPECT_EQ(stream.position(), 0);
}

// An unknown opcode is an error even when not strict, and empty input is not an error even when
// strict.
TEST(InstrFromBytes, Failures) {
  for (bool strict : {false, true}) {
    const auto invalid = Instr::fromBytes(bytesOf({0x2A}), strict);
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.error(), QStringLiteral("Invalid opcode: 42"));
    const auto empty = Instr::fromBytes({}, strict);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(*empty);
  }
}

// Covers the whole instruction table, with 16 for registers and the largest value for the other
// operands. The length in the table must equal the encoded size, since decoding relies on it.
TEST(InstrFromBytes, EveryInstructionDecodesItsOwnBytes) {
  for (const InstrInfo& info : Instructions::instrs()) {
    Oprands values;
    for (OprandType type : info.oprandTypes)
      values.append(type == OprandType::reg ? 16 : oprandTypeInfo(type).max);
    const Instr instr(info, values);
    const QByteArray bytes = *instr.toBytes();
    EXPECT_EQ(bytes.size(), info.length);
    // The extra byte checks that decoding takes only the instruction's own bytes and accepts what
    // follows.
    const auto decoded = Instr::fromBytes(bytes + bytesOf({0x00}));
    ASSERT_TRUE(decoded && *decoded) << info.mnemonic.toStdString();
    EXPECT_EQ(**decoded, instr);
    // The text form parses back to the same instruction.
    const auto reparsed = Instr::fromString(instr.toString());
    ASSERT_TRUE(reparsed && *reparsed) << instr.toString().toStdString();
    EXPECT_EQ(**reparsed, instr) << instr.toString().toStdString();
  }
}

}  // namespace
