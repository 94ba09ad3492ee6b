// Slots read from a device: whatever the slot parser accepts opens as text
// that assembles and lays out into the bytes the slot held, so a slot can be
// opened and saved back without changing it, and opens again as that text.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "logic/scripts/boundary_instrs.hpp"
#include "script_round_trip.hpp"
#include "script_test_support.hpp"

namespace {

// As the editor opens a slot: its final END dropped, with or without labels.
constexpr SlotReading kReadings[] = {{true, true}, {false, true}};

// The image a slot of these bytes is saved as: its code and blocks where
// they stand, zeros between them (what lies there is not part of the
// script), the kept tail cut off. An END read where a jump lands behind the
// code is the zero byte a save writes there, whatever the slot held.
QByteArray savedForm(const QByteArray& slot, const ParsedScript& parsed) {
  QByteArray image = slot.left(slot.size() - ScriptBuffer::kKeptBytes);
  qsizetype codeEnd = 0;
  for (const Instr& instr : parsed.instrs) {
    codeEnd = std::max(codeEnd, qsizetype(instr.address) + instr.length());
    if (instr.opcode() == kEndOpcode) image[instr.address] = '\0';
  }
  qsizetype blockBytes = 0;
  for (const QByteArray& block : parsed.dbs) blockBytes += block.size() + 1;
  const qsizetype areaStart = slot.size() - ScriptBuffer::kTailBytes - blockBytes;
  for (qsizetype i = codeEnd; i < areaStart; ++i) image[i] = '\0';
  return image;
}

// Opens the slot in every way the editor can, saves the text back and opens
// the saved slot (with the bytes the device kept) again.
void expectSavesBackUnchanged(const QByteArray& slot) {
  SCOPED_TRACE(slot.toHex(' ').toStdString());
  QByteArray bytes = slot;
  MemoryStream stream(bytes);
  const auto parsed = Assembler::parseSlot(stream);
  if (!parsed) return;  // refused slots are not opened
  const QByteArray expected = savedForm(slot, *parsed);
  for (const SlotReading& reading : kReadings) {
    const auto text = openWholeSlot(slot, reading);
    ASSERT_TRUE(text) << text.error().toStdString();
    const auto saved = assembleToImage(linesOf(*text), int(slot.size()));
    ASSERT_TRUE(saved) << saved.error().toStdString() << "\nopened as:\n" << text->toStdString();
    ASSERT_EQ(*saved, expected) << "opened as:\n" << text->toStdString();
    const auto again = openWholeSlot(*saved + slot.right(ScriptBuffer::kKeptBytes), reading);
    ASSERT_TRUE(again) << again.error().toStdString();
    ASSERT_EQ(*again, *text);
  }
}

QByteArray slotWithCode(const QByteArray& code, int length) {
  return code + QByteArray(length - code.size(), '\0');
}

QString openedText(const QByteArray& slot) {
  const auto text = openWholeSlot(slot, {true, true});
  return text ? *text : QStringLiteral("refused: ") + text.error();
}

TEST(SlotRoundTrip, RegistersWithoutANameOpenByNumber) {
  // MOV R0 <70>; PRINT_REG <200>; MOV8 <255> 1
  const QByteArray slot =
      slotWithCode(bytesOf({0x6E, 0x04, 0x46, 0x34, 0xC8, 0x6F, 0xFF, 0x01}), 64);
  EXPECT_EQ(openedText(slot),
            QStringLiteral("MOV R0  REG_70\nPRINT_REG REG_200\nMOV8 REG_255  1\n"));
  expectSavesBackUnchanged(slot);
}

TEST(SlotRoundTrip, JumpsWhereNoInstructionStartsOpenAsNumbers) {
  // SLEEP 0; JMP 1 (into SLEEP); JZ R0 0x40 (past the slot); SJMP -6 (back
  // into JMP); JC 0x0E (the end of the code: a label)
  const QByteArray slot = slotWithCode(
      bytesOf({0x06, 0x00, 0x02, 0x00, 0x01, 0x50, 0x04, 0x00, 0x40, 0x03, 0xFA, 0x4E, 0x00, 0x0E}),
      64);
  EXPECT_EQ(openedText(slot), QStringLiteral("SLEEP 0\nJMP 0x1\nJZ R0  0x40\nSJMP -0x6\n"
                                             "JC loc_000e\n.loc_000e:\n"));
  expectSavesBackUnchanged(slot);
}

TEST(SlotRoundTrip, SlotsThatTextCannotHoldAreRefused) {
  struct Case {
    const char* what;
    QByteArray slot;
    QString error;
  };
  QByteArray blocksOverCode = slotWithCode(bytesOf({0x01, 0x01, 0x01}), 16);
  blocksOverCode[11] = 1;  // one block
  blocksOverCode[10] = 9;  // of 9 bytes: 1 to 9, over the code
  QByteArray countTooLarge = QByteArray(16, '\0');
  countTooLarge[11] = 3;  // three blocks named, but the first takes
  countTooLarge[10] = 9;  // bytes 1 to 9 and leaves no room for more
  // NOPs all through: one block of one NOP byte, the code runs on over it.
  const QByteArray noEnd = QByteArray(32, char(0x01));
  const QList<Case> cases = {
      {"larger than any slot", QByteArray(ScriptBuffer::kMaxSlotLength + 1, '\0'),
       "Script slot too large: 4097 bytes, at most 4096"},
      {"no room for the count", QByteArray(4, '\0'), "Script slot too small: 4 bytes, at least 5"},
      {"code under a block", blocksOverCode, "Code runs into the data blocks at 1"},
      {"code without END", noEnd, "Code runs into the data blocks at 25"},
      {"count beyond the blocks", countTooLarge, "Data block count 3, but the slot holds 1 blocks"},
  };
  for (const Case& c : cases) EXPECT_EQ(openedText(c.slot), "refused: " + c.error) << c.what;

  // The largest slot opens, and its END may be the zero of a block's
  // length byte right below the code.
  EXPECT_EQ(openedText(QByteArray(ScriptBuffer::kMaxSlotLength, '\0')), QString());
  QByteArray shared = slotWithCode(QByteArray(10, char(0x01)), 16);  // 10 NOPs, then
  shared[11] = 1;                                                    // one empty block
  EXPECT_EQ(openedText(shared), ".db_0000: \"\"\n" + QStringList(10, "NOP").join(u'\n') + u'\n');
  expectSavesBackUnchanged(shared);
}

TEST(SlotRoundTrip, JumpsIntoTheZerosBehindTheCode) {
  struct Case {
    const char* what;
    QByteArray code;  // the rest of the 4096-byte slot is zeros
    QString opened;
  };
  const Case cases[] = {
      // AJMP 0x2A; END
      {"far into the zeros", bytesOf({0x04, 0x2A, 0x00}), "AJMP 0x2A\n"},
      // JC 4; END; the byte behind the END is the target
      {"right behind the END", bytesOf({0x4E, 0x00, 0x04, 0x00}), "JC loc_0004\nEND\n.loc_0004:\n"},
      // JC 8; JNC 9; END at 6: the targets start one byte too late
      {"a gap before the targets", bytesOf({0x4E, 0x00, 0x08, 0x4F, 0x00, 0x09}),
       "JC 0x8\nJNC 0x9\n"},
      // JC 7; JNC 8; END at 6: both right behind it, one after the other
      {"a run of targets", bytesOf({0x4E, 0x00, 0x07, 0x4F, 0x00, 0x08}),
       "JC loc_0007\nJNC loc_0008\nEND\n.loc_0007:\nEND\n.loc_0008:\n"},
      // JC 4; END; a byte that no instruction has where the jump lands
      {"junk where it lands", bytesOf({0x4E, 0x00, 0x04, 0x00, 0x0F}),
       "JC loc_0004\nEND\n.loc_0004:\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray slot = slotWithCode(c.code, ScriptBuffer::kMaxSlotLength);
    EXPECT_EQ(openedText(slot), c.opened);
    expectSavesBackUnchanged(slot);
  }
}

// Slot bytes shaped like scripts, so that the parser gets far: instructions
// with random operands, jumps to instruction starts, into instructions, to
// the end of the code and beyond it, code behind END, junk and zeros, and a
// block area whose count and lengths may or may not fit; short slots and
// the largest, whose zeros behind the code run long.
class SlotGenerator {
 public:
  explicit SlotGenerator(quint32 seed) : random_(seed) {}

  QByteArray generate() {
    const int length =
        random_.bounded(4) == 0 ? ScriptBuffer::kMaxSlotLength : int(random_.bounded(700));
    if (length < ScriptBuffer::kTailBytes + 1 || random_.bounded(8) == 0) return noise(length);
    QByteArray slot(length, '\0');
    QList<int> starts;
    QList<qsizetype> targets;  // offsets of jump operands still to fill
    qsizetype at = 0;
    const int instrCount = int(random_.bounded(40));
    for (int i = 0; i < instrCount && at < length; ++i) {
      if (random_.bounded(12) == 0) {
        at += 1;  // an END in the middle: code may go on behind it
        continue;
      }
      const QList<InstrInfo>& table = Instructions::instrs();
      const InstrInfo& info = table[int(random_.bounded(table.size()))];
      starts.append(int(at));
      const QByteArray bytes = randomInstr(info, at, targets);
      for (char byte : bytes) {
        if (at >= length) break;
        slot[at++] = byte;
      }
    }
    for (qsizetype offset : targets) fillTarget(slot, offset, starts, at);
    if (at < length && random_.bounded(6) == 0)  // junk where zeros belong
      slot[at + random_.bounded(quint32(length - at))] = char(random_.bounded(256));
    writeBlocks(slot);
    return slot;
  }

 private:
  QByteArray noise(int length) {
    QByteArray slot(length, '\0');
    for (char& byte : slot) byte = char(random_.bounded(256));
    return slot;
  }

  QByteArray randomInstr(const InstrInfo& info, qsizetype at, QList<qsizetype>& targets) {
    QByteArray bytes(1, char(info.opcode));
    const auto targetIndex = BoundaryInstrs::addrOprandIndex(info.opcode);
    for (int i = 0; i < info.oprandTypes.size(); ++i) {
      const int size = oprandTypeInfo(info.oprandTypes[i]).size;
      if (targetIndex == i) targets.append(at + bytes.size());
      for (int b = 0; b < size; ++b) bytes.append(char(random_.bounded(256)));
    }
    return bytes;
  }

  // A jump's target operand, written as the encoding of a chosen target.
  void fillTarget(QByteArray& slot, qsizetype offset, const QList<int>& starts, qsizetype codeEnd) {
    int pc = -1;  // the jump's own start: the last one before its operand
    for (int start : starts)
      if (start < offset) pc = start;
    if (pc < 0 || offset + 1 >= slot.size()) return;
    qint64 target = 0;
    switch (random_.bounded(6)) {
      case 0:
        target = starts[int(random_.bounded(starts.size()))];
        break;
      case 1:
        target = starts[int(random_.bounded(starts.size()))] + 1;
        break;
      case 2:
        target = codeEnd;
        break;
      case 3:
        target = codeEnd + random_.bounded(40);
        break;
      case 4:  // anywhere behind the code, far into the zeros too
        target = codeEnd + random_.bounded(quint32(slot.size() - codeEnd));
        break;
      default:
        return;  // the random operand stays
    }
    const int opcode = quint8(slot[pc]);
    const auto operand = BoundaryInstrs::absAddr2oprand(opcode, pc, target);
    if (!operand) return;
    if (opcode == 0x03) {  // SJMP: one signed byte
      if (*operand < -128 || *operand > 127) return;
      slot[offset] = char(*operand);
    } else if (opcode == 0x04) {  // AJMP: the low byte
      slot[offset] = char(*operand);
    } else {  // the rest take the target big-endian
      slot[offset] = char(*operand >> 8);
      slot[offset + 1] = char(*operand);
    }
  }

  void writeBlocks(QByteArray& slot) {
    const qsizetype length = slot.size();
    const int count = int(random_.bounded(5));
    qsizetype position = length - ScriptBuffer::kTailBytes - 1;
    for (int k = 0; k < count; ++k) {
      const int size = int(random_.bounded(12));
      if (position - size < 0) break;
      slot[position] = char(size);
      for (int b = 1; b <= size; ++b) slot[position - b] = char(random_.bounded(256));
      position -= size + 1;
    }
    // Sometimes a count that names more blocks than there are.
    slot[length - ScriptBuffer::kTailBytes] =
        char(random_.bounded(10) == 0 ? random_.bounded(256) : count);
    for (int i = 1; i <= ScriptBuffer::kKeptBytes; ++i)
      slot[length - i] = char(random_.bounded(256));
  }

  QRandomGenerator random_;
};

TEST(SlotRoundTrip, EverySlotTheParserAcceptsSavesBackUnchanged) {
  int accepted = 0;
  for (quint32 seed = 1; seed <= 1500; ++seed) {
    SCOPED_TRACE(seed);
    const QByteArray slot = SlotGenerator(seed).generate();
    QByteArray bytes = slot;
    MemoryStream stream(bytes);
    if (Assembler::parseSlot(stream)) ++accepted;
    expectSavesBackUnchanged(slot);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(accepted, 500);  // the generator reaches the parser's far side
}

}  // namespace
