/*
 * Feeds the parser and the assembler random, oversized and tiny input and expects a result or a
 * message each time. Bytes that parse are disassembled and assembled again, so the text the
 * disassembler writes is tested as input too. The random tests use fixed seeds, which makes a
 * failure repeatable, and check the form of the result with expectWellFormed, not which messages
 * appear.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "script_round_trip.hpp"
#include "script_test_support.hpp"

namespace {

// Every message names an existing line and every line has an address.
void expectWellFormed(const QStringList& lines, const AssembleResult& result) {
  EXPECT_EQ(result.lineIndex2AsmAddr.size(), lines.size());
  for (const EditorOverlayMessage& message : result.messages) {
    // Fatal checks, because the index is used on the list right after them.
    ASSERT_GE(message.lineIndex, 0);
    ASSERT_LT(message.lineIndex, lines.size());
    EXPECT_EQ(message.lineText, lines[message.lineIndex]);
    EXPECT_FALSE(message.message.isEmpty());
  }
}

TEST(MalformedInput, RandomBytesParseOrFailWithAMessage) {
  QRandomGenerator random(12345);
  for (int round = 0; round < 2000; ++round) {
    QByteArray buffer(qsizetype(random.bounded(600)), '\0');
    for (char& byte : buffer) byte = char(random.bounded(256));
    // Mostly valid opcodes, so that the decoder gets far.
    if (round % 2) {
      // Operand bytes are replaced as well: a 0x2A anywhere becomes 0x01, a NOP.
      for (char& byte : buffer) {
        if (!Instructions::getInstrInfoByOpcode(quint8(byte))) byte = 0x01;
      }
    }
    const QByteArray original = buffer;
    MemoryStream stream(buffer);
    const auto parsed = Assembler::parseBytes(stream);
    EXPECT_EQ(buffer, original);
    if (!parsed) {
      // An unknown opcode is the one failure allowed; cut-off operands and odd block counts must
      // still parse.
      EXPECT_TRUE(parsed.error().startsWith("Invalid opcode: ")) << parsed.error().toStdString();
      continue;
    }
    for (bool labels : {false, true}) {
      const QString text = Assembler::disassemble(parsed->instrs, parsed->dbs, labels);
      const QStringList lines = linesOf(text);
      expectWellFormed(lines, Assembler::assemble(lines, int(original.size())));
    }
  }
}

TEST(MalformedInput, RandomTextGivesMessages) {
  // Characters are drawn by UTF-16 unit, so the emoji at the end, a surrogate pair, also yields
  // lone halves.
  const QString alphabet = QStringLiteral(".:;/\"\\ ,\tuhx0123456789abcdefABCDEF_-+JMPSNOVR*") +
                           QString::fromUtf8("你\xf0\x9f\x98\x80");
  QRandomGenerator random(777);
  for (int round = 0; round < 300; ++round) {
    QStringList lines;
    const int count = int(random.bounded(30));
    for (int i = 0; i < count; ++i) {
      QString line;
      const int length = int(random.bounded(40));
      for (int c = 0; c < length; ++c) line += alphabet[int(random.bounded(alphabet.size()))];
      lines.append(line);
    }
    expectWellFormed(lines, Assembler::assemble(lines, 1024));
  }
}

TEST(MalformedInput, VeryLongLines) {
  struct Case {
    QString line;
    QStringList messages;
  };
  const QString longName = QString(20000, u'x');
  // In the plain text block two backslashes make one byte, so 30000 give 15000. In the u block
  // 30001 leave one over, which the 1 and the quote do not complete to two hex digits, and the
  // line is then reported as an instruction.
  const QList<Case> cases = {
      {QStringList(50000, "NOP").join(u' '), {"Invalid oprands count"}},
      {"MOV8 R0 " + QString(5000, u'9'), {"Oprand out of range: " + QString(5000, u'9')}},
      {QString(20000, u','), {}},
      {QString(20000, u';'), {}},
      {"." + longName + ":", {}},
      {"JMP " + longName, {"Invalid oprand: " + longName}},
      {longName, {"Invalid instruction: " + longName}},
      {".b: " + QStringList(20000, "1").join(u' '),
       {"Data block too long: 20000 bytes, at most 255"}},
      {".b: \"" + QString(30000, u'\\') + "\"", {"Data block too long: 15000 bytes, at most 255"}},
      {".b: u\"" + QString(30001, u'\\') + "1\"", {"Invalid instruction: .b:"}},
  };
  for (const Case& c : cases) {
    const AssembleResult result = Assembler::assemble({c.line}, 4096);
    QStringList messages;
    for (const EditorOverlayMessage& m : result.messages) messages.append(m.message);
    EXPECT_EQ(messages, c.messages) << c.line.left(40).toStdString();
  }
}

TEST(MalformedInput, ManyJumpsAndLabels) {
  QStringList lines;
  for (int i = 0; i < 5000; ++i) {
    lines.append(QStringLiteral(".l%1:").arg(i));
    // 7919 shares no factor with 5000, so each label is the target of exactly one JMP, near or
    // far: i = 1 jumps to l2919.
    lines.append(QStringLiteral("JMP l%1").arg((i * 7919) % 5000));
    lines.append(QStringLiteral("SJMP %1").arg(i % 2 ? 3 : -5));
  }
  const AssembleResult result = Assembler::assemble(lines, 65536);
  expectWellFormed(lines, result);
  // The label lines add no instruction. The first SJMP stands at address 3 and its -5 points
  // before the code, yet it is counted too.
  EXPECT_EQ(result.instrs.size(), 10000);
}

TEST(MalformedInput, TinyAndEmptyBuffers) {
  for (int length = 0; length < 8; ++length) {
    QByteArray buffer(length, '\x01');
    MemoryStream stream(buffer);
    const auto parsed = Assembler::parseBytes(stream);
    ASSERT_TRUE(parsed) << length;
    EXPECT_EQ(parsed->instrs.size(), length);
  }
  // The four bytes the device keeps and the block count already need five.
  EXPECT_FALSE(ScriptBuffer::layout({}, {}, 4));
  EXPECT_FALSE(ScriptBuffer::layout({}, {}, 0));
  EXPECT_TRUE(ScriptBuffer::layout({}, {}, 6));
}

}  // namespace
