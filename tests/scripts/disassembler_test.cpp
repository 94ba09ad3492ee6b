#include <gtest/gtest.h>

#include "logic/scripts/assembler.hpp"
#include "script_test_support.hpp"

namespace {

QList<Instr> decodeAll(QByteArray code) {
  QList<Instr> instrs;
  MemoryStream stream(code);
  while (true) {
    auto decoded = Instr::fromStream(stream);
    if (!decoded || !*decoded) break;
    instrs.append(**decoded);
  }
  return instrs;
}

TEST(Disassembler, BlockLinesComeFirst) {
  const QList<QByteArray> dbs = {bytesOf({0x41, 0x42}), QByteArray(), bytesOf({0xFF})};
  const QList<Instr> instrs = decodeAll(bytesOf({0x01, 0x03, 0xFE}));
  EXPECT_EQ(Assembler::disassemble(instrs, dbs, false),
            QStringLiteral(".db_0000: 0x41 0x42\n.db_0001: \"\"\n.db_0002: 0xff\nNOP\nSJMP -0x2"));
  EXPECT_EQ(Assembler::disassemble({}, {}, true), QString());
}

TEST(Disassembler, LabelsBeforeJumpTargets) {
  struct Case {
    QByteArray code;
    QString text;
  };
  const QList<Case> cases = {
      // NOP NOP NOP JMP 0
      {bytesOf({0x01, 0x01, 0x01, 0x02, 0x00, 0x00}), ".loc_0000:\nNOP\nNOP\nNOP\nJMP loc_0000"},
      // two jumps to one address give one label
      {bytesOf({0x01, 0x02, 0x00, 0x00, 0x02, 0x00, 0x00}),
       ".loc_0000:\nNOP\nJMP loc_0000\nJMP loc_0000"},
      // SLEEP 0 at 0, NOP at 2, NOP at 3, NOP at 4, jumps to 1 (inside) and
      // 4: the jump into SLEEP keeps its number, as no label can stand there
      {bytesOf({0x06, 0x00, 0x01, 0x01, 0x01, 0x02, 0x00, 0x01, 0x02, 0x00, 0x04}),
       "SLEEP 0\nNOP\nNOP\n.loc_0004:\nNOP\nJMP 0x1\nJMP loc_0004"},
      // a jump to the end of the code: the label follows the last line
      {bytesOf({0x50, 0x04, 0x00, 0x05, 0x01}), "JZ R0  loc_0005\nNOP\n.loc_0005:"},
      // a jump beyond the end gets no label and keeps its number
      {bytesOf({0x50, 0x04, 0x00, 0x09, 0x01}), "JZ R0  0x9\nNOP"},
      // so does a short jump back into an instruction
      {bytesOf({0x06, 0x00, 0x03, 0xFF}), "SLEEP 0\nSJMP -0x1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Assembler::disassemble(decodeAll(c.code), {}, true), c.text) << c.text.toStdString();
}

}  // namespace
