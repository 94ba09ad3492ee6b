#include "logic/scripts/script_buffer.hpp"

#include <gtest/gtest.h>

#include "logic/scripts/assembler.hpp"
#include "script_test_support.hpp"

namespace {

ParsedScript parse(QByteArray buffer) {
  MemoryStream stream(buffer);
  auto parsed = Assembler::parseBytes(stream);
  EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error().toStdString());
  return parsed ? *parsed : ParsedScript{};
}

QStringList textsOf(const QList<Instr>& instrs) {
  QStringList texts;
  for (const Instr& instr : instrs)
    texts.append(QString::number(instr.address) + u' ' + instr.toString());
  return texts;
}

Instr instr(const QString& line) { return **Instr::fromString(line); }

// A slot of `length` bytes as the device returns it: the written image and
// four bytes the device keeps.
QByteArray slotOf(const QByteArray& image, char kept = char(0xA5)) {
  return image + QByteArray(ScriptBuffer::kKeptBytes, kept);
}

TEST(ScriptBufferParser, ZerosAreOneEndAndNoBlocks) {
  const ParsedScript parsed = parse(QByteArray(1024, '\0'));
  EXPECT_EQ(textsOf(parsed.instrs), QStringList{"0 END"});
  EXPECT_TRUE(parsed.dbs.isEmpty());
}

TEST(ScriptBufferLayout, BlocksLieBackwardsBelowTheCount) {
  const auto image =
      ScriptBuffer::layout({instr("NOP")}, {bytesOf({0x41, 0x42, 0x43}), bytesOf({1, 2})}, 1024);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->size(), 1020);
  EXPECT_EQ(image->mid(1012), bytesOf({0x01, 0x02, 2, 0x41, 0x42, 0x43, 3, 2}));
  EXPECT_EQ(image->left(2), bytesOf({0x01, 0x00}));
  EXPECT_EQ(image->count('\0'), 1020 - 9);

  const ParsedScript parsed = parse(slotOf(*image));
  EXPECT_EQ(textsOf(parsed.instrs), (QStringList{"0 NOP", "1 END"}));
  EXPECT_EQ(parsed.dbs, (QList<QByteArray>{bytesOf({0x41, 0x42, 0x43}), bytesOf({1, 2})}));
  EXPECT_EQ(ScriptBuffer::blockAddress(1024, 0, 3), 1015);
  EXPECT_EQ(ScriptBuffer::blockAddress(1024, 4, 2), 1012);
}

TEST(ScriptBufferParser, EmptyBlockKeepsItsPlace) {
  QByteArray buffer(64, '\0');
  buffer[59] = 3;                                  // three blocks
  buffer[58] = 1, buffer[57] = 0x41;               // block 0: "A"
  buffer[56] = 0;                                  // block 1: empty
  buffer[55] = 2, buffer[53] = 7, buffer[54] = 8;  // block 2
  const ParsedScript parsed = parse(buffer);
  EXPECT_EQ(parsed.dbs, (QList<QByteArray>{bytesOf({0x41}), QByteArray(), bytesOf({7, 8})}));
  // Laid out again, the blocks take the same bytes.
  const auto image = ScriptBuffer::layout({}, parsed.dbs, 64);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->mid(53), buffer.mid(53, 7));
}

TEST(ScriptBufferParser, BadBlockCountsStopWithoutFailing) {
  QByteArray buffer(300, char(0xFF));
  buffer[0] = 0x00;
  const ParsedScript parsed = parse(buffer);
  EXPECT_EQ(textsOf(parsed.instrs), QStringList{"0 END"});
  EXPECT_EQ(parsed.dbs.size(), 1);  // 255 bytes, then the next would start below 0
  EXPECT_EQ(parsed.dbs.front().size(), 255);

  QByteArray tiny = bytesOf({0x01, 0x00, 0x00, 0x00, 0x09});
  const ParsedScript small = parse(tiny);
  EXPECT_TRUE(small.dbs.isEmpty());
}

TEST(ScriptBufferParser, CodeFailures) {
  QByteArray invalid = bytesOf({0x01, 0x2A, 0x00});
  MemoryStream stream(invalid);
  const auto parsed = Assembler::parseBytes(stream);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error(), QStringLiteral("Invalid opcode: 42"));

  // Operands that run past the end end the list.
  EXPECT_EQ(textsOf(parse(bytesOf({0x01, 0x02, 0x01})).instrs), QStringList{"0 NOP"});
}

TEST(ScriptBufferParser, CodeAfterEndIsKeptWhenItDecodes) {
  // CALL sub; END; sub: NOP; RET
  const QByteArray code = bytesOf({0x54, 0x00, 0x04, 0x00, 0x01, 0x55});
  QByteArray buffer = code + QByteArray(64 - code.size(), '\0');
  EXPECT_EQ(textsOf(parse(buffer).instrs),
            (QStringList{"0 CALL 0x4", "3 END", "4 NOP", "5 RET", "6 END"}));

  // Bytes after END that do not decode are not code: where the call lands
  // stands the END that a save leaves there.
  buffer[7] = 0x2A;
  EXPECT_EQ(textsOf(parse(buffer).instrs), (QStringList{"0 CALL 0x4", "3 END", "4 END"}));
}

TEST(ScriptBufferParser, ZeroBytesRightBehindTheCodeThatJumpsTargetAreEnds) {
  // JZ R0 5; END; (zeros), targets the zero byte right behind the END.
  QByteArray buffer = bytesOf({0x50, 0x04, 0x00, 0x05}) + QByteArray(60, '\0');
  EXPECT_EQ(textsOf(parse(buffer).instrs), (QStringList{"0 JZ R0  0x5", "4 END", "5 END"}));
  // One byte further, the target is no part of the code.
  buffer[3] = 6;
  EXPECT_EQ(textsOf(parse(buffer).instrs), (QStringList{"0 JZ R0  0x6", "4 END"}));
  // A target among the blocks is not code.
  buffer[3] = 62;
  EXPECT_EQ(textsOf(parse(buffer).instrs), (QStringList{"0 JZ R0  0x3E", "4 END"}));
}

TEST(ScriptBufferLayout, Errors) {
  const QList<Instr> nops(10, instr("NOP"));
  // Exactly L - 5 bytes fit when the code ends with END.
  QList<Instr> ended = nops;
  ended.append(instr("END"));
  EXPECT_TRUE(ScriptBuffer::layout(ended, {}, 16));
  EXPECT_EQ(ScriptBuffer::layout(nops, {bytesOf({1})}, 16).error(),
            QStringLiteral("Script too long: 12 > 16"));
  // Code without END that fills the room up to the blocks: the byte after it
  // must still be a zero, the count of no blocks or a lowest block byte.
  EXPECT_EQ(ScriptBuffer::layout(nops, {bytesOf({1})}, 17).error(),
            QStringLiteral("Script too long: no room for the END after the code"));
  EXPECT_TRUE(ScriptBuffer::layout(nops, {bytesOf({0})}, 17));
  EXPECT_TRUE(ScriptBuffer::layout(nops, {QByteArray()}, 16));
  EXPECT_TRUE(ScriptBuffer::layout(nops, {}, 15));
  const auto fits = ScriptBuffer::layout(nops, {}, 16);
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits->size(), 12);

  EXPECT_EQ(ScriptBuffer::layout({}, {QByteArray(256, 'x')}, 4096).error(),
            QStringLiteral("Data block too long: 256 bytes, at most 255"));
  EXPECT_EQ(ScriptBuffer::layout({}, QList<QByteArray>(256, QByteArray()), 4096).error(),
            QStringLiteral("Too many data blocks: at most 255"));
  EXPECT_TRUE(ScriptBuffer::layout({}, QList<QByteArray>(255, QByteArray(1, 'x')), 4096));

  const Instr broken(*Instructions::getInstrInfo(u"MOV8"), {4});
  EXPECT_EQ(ScriptBuffer::layout({broken}, {}, 64).error(),
            QStringLiteral("Fail to save at instr: MOV8 R0"));
}

}  // namespace
