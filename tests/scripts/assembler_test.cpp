/*
 * Runs small scripts, given as lists of lines, through Assembler::assemble and checks the
 * instructions, data blocks, line addresses, jump arrows and messages that come back. The helpers
 * flatten instructions and messages into "line text" strings, so one comparison covers content,
 * line and order. Instructions take addresses from 0 upwards while data blocks are placed from the
 * end of the buffer downwards, and many expected numbers follow from that. Bad lines are expected
 * to give messages beside a usable result, not to stop the run.
 */
#include <gtest/gtest.h>

#include "logic/scripts/assembler.hpp"
#include "script_test_support.hpp"

namespace {

// The expected block addresses depend on this length. The first block ends 6 bytes before the
// buffer end, so three bytes of data start at 1024 - 6 - 3 = 1015.
constexpr int kBufferLength = 1024;

AssembleResult assemble(const QStringList& lines) {
  return Assembler::assemble(lines, kBufferLength);
}

// Keeps the messages in the order they were reported, which is not always line order.
QStringList messageTexts(const AssembleResult& result) {
  QStringList texts;
  for (const EditorOverlayMessage& m : result.messages)
    texts.append(QString::number(m.lineIndex) + u' ' + m.message);
  return texts;
}

QStringList instrTexts(const AssembleResult& result) {
  QStringList texts;
  for (const Instr& instr : result.instrs)
    texts.append(QString::number(instr.address) + u' ' + instr.toString());
  return texts;
}

// Holds one entry per source line: the code address reached when that line starts. Lines without
// code repeat the address of the line after them.
QList<int> addresses(const AssembleResult& result) { return result.lineIndex2AsmAddr; }

using Jumps = QList<AssemblyJump>;

TEST(Assembler, EmptyTextAndComments) {
  const AssembleResult empty = assemble({""});
  EXPECT_TRUE(empty.instrs.isEmpty());
  EXPECT_TRUE(empty.dbs.isEmpty());
  EXPECT_TRUE(empty.jumps.isEmpty());
  EXPECT_TRUE(empty.messages.isEmpty());
  EXPECT_EQ(addresses(empty), QList<int>{0});

  const AssembleResult comments = assemble({"   ; note", "// note", "NOP ; note", "", "\t", "NOP"});
  EXPECT_EQ(instrTexts(comments), (QStringList{"2 NOP", "5 NOP"}));
  EXPECT_EQ(addresses(comments), (QList<int>{0, 0, 0, 1, 1, 1}));
  EXPECT_TRUE(comments.messages.isEmpty());
}

// Comment marks and tabs count only outside quotes, and an escaped quote does not end the quoted
// part. An outside tab becomes a space, and trailing blanks are cut once the line holds a tab or a
// comment mark.
TEST(Assembler, PreprocessLine) {
  const std::pair<QString, QString> cases[] = {
      {"NOP   ", "NOP   "},  // untouched without tab, ";" or "//"
      {"NOP ; x  ", "NOP"},
      {"MOV8\tR0\t1", "MOV8 R0 1"},
      {".s: \"a;b\" ; c", ".s: \"a;b\""},
      {".s: \"a//b\"// c", ".s: \"a//b\""},
      {".s: \"a\\\";b\" ;", ".s: \"a\\\";b\""},
      {".s: \"\tx\"\t", ".s: \"\tx\""},
      {"a/b;", "a/b"},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(Assembler::_preprocessLine(line), expected);
}

// The prefix before the quote picks the encoding, and unquoted numbers give one byte each, keeping
// the low byte: -1 becomes 0xFF and 256 becomes 0x00. A backslash with two hex digits is one raw
// byte in every encoding, so u"\41" gives one byte where u"A" gives two. The h form stores key
// usages without the shift state, so a and A both give 4. A quoted text runs to the last quote,
// which lets "a"b" hold a quote.
TEST(Assembler, DataBlockForms) {
  struct Case {
    QString line;
    AssemblyDefineBytesType type;
    QByteArray bytes;
  };
  using T = AssemblyDefineBytesType;
  const QList<Case> cases = {
      {".b: \"AB\"", T::gbk, bytesOf({0x41, 0x42})},
      {".b: u\"A\"", T::utf16, bytesOf({0x41, 0x00})},
      {".b: h\"aA1\"", T::hidStr, bytesOf({0x04, 0x04, 0x1E})},
      {".b: 1 0x10 0b11", T::hex, bytesOf({1, 16, 3})},
      {".b:   -1   256 0xff  ", T::hex, bytesOf({0xFF, 0x00, 0xFF})},
      {".b: \"\\41\\\\\"", T::gbk, bytesOf({0x41, 0x5C})},
      {".b: \"\"", T::gbk, QByteArray()},
      {".b: u\"\\41\"", T::utf16, bytesOf({0x41})},
      {".b: u\"\\\\\"", T::utf16, bytesOf({0x5C, 0x00})},
      {".b: h\"\\FF?\"", T::hidStr, bytesOf({0xFF, 56})},
      {".b: \"a\"b\"", T::gbk, bytesOf({0x61, 0x22, 0x62})},
      {".b: \"\\22\"", T::gbk, bytesOf({0x22})},
      {QString::fromUtf8(".b: \"你A\\01好\""), T::gbk,
       bytesOf({0xC4, 0xE3, 0x41, 0x01, 0xBA, 0xC3})},
      {QString::fromUtf8(".b: u\"你\""), T::utf16, bytesOf({0x60, 0x4F})},
      {".s: \"a;b\"", T::gbk, bytesOf({0x61, 0x3B, 0x62})},
      {" .s: \"a\tb\"", T::gbk, bytesOf({0x61, 0x09, 0x62})},
  };
  for (const Case& c : cases) {
    const AssembleResult result = assemble({c.line});
    ASSERT_EQ(result.dbs.size(), 1) << c.line.toStdString();
    EXPECT_EQ(result.dbs.front().type, c.type) << c.line.toStdString();
    EXPECT_EQ(result.dbs.front().bytes, c.bytes) << c.line.toStdString();
    EXPECT_EQ(result.dbs.front().lineIndex, 0);
    EXPECT_TRUE(result.messages.isEmpty()) << c.line.toStdString();
  }
  EXPECT_EQ(toString(T::hidStr), QStringLiteral("AssemblyDefineBytesType.hidStr"));
}

// A line whose data can't be read falls back to being parsed as an instruction, so its first word,
// ".b:", is what the message names. The rows include an unclosed quote, a comma between numbers,
// an incomplete escape, an upper case 0X prefix, a number beyond 64 bits and a character without a
// key.
TEST(Assembler, UnreadableDataIsAnInstructionLine) {
  for (const char* line : {".b: u\"", ".b: \"ab", ".b: 1, 2", ".b: \"\\4\"", ".b: \"\\zz\"",
                           ".b: h\"a b\"", ".b: \"\\\"", ".b: \"x\\\"", ".b: 0X10", ".b: 1 x",
                           ".b: 99999999999999999999", ".b: h\"\xc3\xa9\""}) {
    const AssembleResult result = assemble({QString::fromUtf8(line)});
    EXPECT_TRUE(result.dbs.isEmpty()) << line;
    EXPECT_EQ(messageTexts(result), QStringList{"0 Invalid instruction: .b:"}) << line;
  }
  // Not label syntax at all.
  EXPECT_EQ(messageTexts(assemble({".1b:", "b:", ". b:"})),
            (QStringList{"0 Invalid instruction: .1b:", "1 Invalid instruction: b:",
                         "2 Invalid instruction: ."}));
}

TEST(Assembler, LabelsAndBlockAddresses) {
  const AssembleResult result = assemble({
      "NOP",                     // 0
      ".start:",                 // 1
      ".first: 0x41 0x42 0x43",  // 2
      "MOV16 R0 first",          // 3
      ".second: \"AB\"",         // 4
      "MOV16 R1 second",         // 5
      "MOV16 R2 start",          // 6
      ".start:",                 // 7
      ".first: 1 2",             // 8
  });
  EXPECT_EQ(instrTexts(result),
            (QStringList{"0 NOP", "3 MOV16 R0  1015", "5 MOV16 R1  1012", "6 MOV16 R2  1"}));
  EXPECT_EQ(messageTexts(result),
            (QStringList{"7 Label .start already defined", "8 Label .first already defined"}));
  ASSERT_EQ(result.dbs.size(), 2);
  EXPECT_EQ(result.dbs[1], (AssemblyDefineBytes{4, "second", AssemblyDefineBytesType::gbk, "AB"}));
  EXPECT_EQ(addresses(result), (QList<int>{0, 1, 1, 1, 5, 5, 9, 13, 13}));
  EXPECT_EQ(result.messages.front().lineText, QStringLiteral(".start:"));
}

// The label .x is at address 0 and wins over the block, so MOV16 loads 0 and the block is dropped
// entirely.
TEST(Assembler, LabelDefinedFirstKeepsItsAddressOverALaterBlock) {
  const AssembleResult result = assemble({".x:", "NOP", ".x: 1 2", "MOV16 R0 x"});
  EXPECT_EQ(messageTexts(result), QStringList{"2 Label .x already defined"});
  EXPECT_EQ(instrTexts(result), (QStringList{"1 NOP", "3 MOV16 R0  0"}));
  EXPECT_TRUE(result.dbs.isEmpty());
}

TEST(Assembler, JumpPairs) {
  struct Case {
    QStringList lines;
    Jumps jumps;
    QStringList messages;
    // Two rows shrink this to 16 so that a block address falls among the instructions. A one-byte
    // block then lies at 16 - 6 - 1 = 9, inside the SLEEP that covers bytes 8 and 9.
    int bufferLength = kBufferLength;
  };
  const QList<Case> cases = {
      // forward jump to a label after the last instruction
      {{"JMP end", "NOP", ".end:"}, {{0, 2}}, {}},
      // forward jump to the first line that starts at the target
      {{"JMP next", "; gap", "", ".next:", "NOP"}, {{0, 3}}, {}},
      {{"JMP 3", "", "NOP"}, {{0, 2}}, {}},
      // backward jump to a label goes to the label line
      {{".loop:", "NOP", "JMP loop"}, {{2, 0}}, {}},
      {{"NOP", ".loop:", "NOP", "SJMP loop"}, {{3, 1}}, {}},
      // backward jump without a label goes to the instruction
      {{"NOP", "NOP", "JMP 1"}, {{2, 1}}, {}},
      // a jump to itself
      {{"NOP", "SJMP 0"}, {{1, 1}}, {}},
      // a target written as a number is taken as written: where no line
      // starts there is no arrow and no message
      {{"JMP 100", "NOP"}, {}, {}},
      {{"SLEEP 1", "JMP 1"}, {}, {}},
      {{"JMP 4", "SLEEP 1", "SLEEP 1"}, {}, {}},
      {{"NOP", "SJMP -5"}, {}, {}},
      {{"JZ R0 6", "NOP", ""}, {}, {}},
      // a label that names a data block lies where no line starts
      {{"JMP blk", "NOP", ".blk: 1"}, {}, {"0 Jump to an invalid address(out of range)"}},
      {{".b: 7", "SLEEP 1", "SLEEP 1", "SLEEP 1", "SLEEP 1", "SLEEP 1", "JMP b"},  // b = 9
       {},
       {"6 Jump to an invalid address(middle of an instruction)"},
       16},
      {{".b: \"\"", "JMP b", "SLEEP 1", "SLEEP 1", "SLEEP 1", "SLEEP 1", "SLEEP 1"},  // b = 10
       {},
       {"1 Jump to an invalid address(middle of an instruction)"},
       16},
      // a jump to the end of the code reaches the END the buffer puts there
      {{"JZ R0 5", "NOP", ""}, {{0, 2}}, {}},
      {{"JZ R0 5", "NOP"}, {}, {}},
      // jumps through registers have no target
      {{"JFZ R0 R1"}, {}, {}},
  };
  for (const Case& c : cases) {
    const AssembleResult result = Assembler::assemble(c.lines, c.bufferLength);
    EXPECT_EQ(result.jumps, c.jumps) << c.lines.join(" | ").toStdString();
    EXPECT_EQ(messageTexts(result), c.messages) << c.lines.join(" | ").toStdString();
  }
}

// An unknown mnemonic takes no space, but a known one with a bad operand still takes its full
// length. So Foo leaves the address at 1, while the rejected MOV8 moves it from 1 to 4 and the
// lines below keep their places.
TEST(Assembler, BadLinesReportOnceAndKeepLaterAddresses) {
  const AssembleResult result =
      assemble({"NOP", "Foo 1 2", "MOV8 R0 256", "JMP far", "NOP", ".far: 1", "MOV8 R0 far"});
  EXPECT_EQ(
      messageTexts(result),
      (QStringList{"1 Invalid instruction: Foo", "2 Oprand out of range: 256",
                   "6 Oprand out of range: far", "3 Jump to an invalid address(out of range)"}));
  EXPECT_EQ(addresses(result), (QList<int>{0, 1, 1, 4, 7, 8, 8}));
  EXPECT_EQ(instrTexts(result), (QStringList{"0 NOP", "3 JMP 0x3F9", "4 NOP"}));
  EXPECT_EQ(toString(result.messages.front()),
            QStringLiteral("EditorOverlayMessage(lineIndex: 1, lineText: Foo 1 2, message: "
                           "Invalid instruction: Foo, level: EditorOverlayMessageLevel.error)"));
}

// Both targets are at 2 + 2 + 300 = 304. That is beyond the 127 bytes SJMP can go forward, and in
// the page from 256 on, while AJMP at address 2 stays within the page from 0.
TEST(Assembler, ShortJumpReachIsChecked) {
  QStringList lines = {"SJMP far", "AJMP page"};
  for (int i = 0; i < 100; ++i) lines.append("MOV8 R0 1");  // 300 bytes
  lines.append({".far:", ".page:", "NOP"});
  EXPECT_EQ(messageTexts(assemble(lines)),
            (QStringList{"0 This jmp instr can't reach the destination address",
                         "1 This jmp instr can't reach the destination address"}));
}

// Repeated labels are found while names are collected, before instructions are parsed, and jump
// targets are checked last. The lines therefore come out as 3, 1, 0.
TEST(Assembler, PassOneMessagesComeFirst) {
  const AssembleResult result = assemble({"JMP b", "Foo", ".a:", ".a:", ".b: 1"});
  EXPECT_EQ(messageTexts(result),
            (QStringList{"3 Label .a already defined", "1 Invalid instruction: Foo",
                         "0 Jump to an invalid address(out of range)"}));
}

// The limit of 255 applies both to the bytes in one block and to the number of blocks. With 257
// blocks, the two past the limit each get a message on their own line.
TEST(Assembler, BlocksBeyondOneByteAreErrors) {
  const QString big = ".big: " + QStringList(256, "1").join(u' ');
  EXPECT_EQ(messageTexts(assemble({big})),
            QStringList{"0 Data block too long: 256 bytes, at most 255"});
  QStringList many;
  for (int i = 0; i < 257; ++i) many.append(QStringLiteral(".b%1: 1").arg(i));
  EXPECT_EQ(messageTexts(Assembler::assemble(many, 4096)),
            (QStringList{"255 Too many data blocks: at most 255",
                         "256 Too many data blocks: at most 255"}));
  // Two removals leave exactly 255 blocks, the largest count accepted.
  many.removeLast();
  many.removeLast();
  EXPECT_TRUE(Assembler::assemble(many, 4096).messages.isEmpty());
}

}  // namespace
