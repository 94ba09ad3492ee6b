/*
 * Checks that a script survives being saved and opened: text is assembled to a slot image, opened
 * as text, assembled again, and both images must be equal. expectRoundTrip does this for
 * hand-written scripts, for slots filled to their limits and for the output of ScriptGenerator.
 * The generator writes lines with placeholders for jump targets first and fills them in once all
 * labels exist, the short jumps last because they need addresses.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "logic/scripts/boundary_instrs.hpp"
#include "logic/scripts/hid_keys.hpp"
#include "logic/scripts/key_codes.hpp"
#include "logic/scripts/registers.hpp"
#include "script_round_trip.hpp"
#include "script_test_support.hpp"

namespace {

constexpr int kSlotLength = 4096;
// All four combinations of the two reading flags; each has to lead back to the same image.
constexpr SlotReading kReadings[] = {{true, true}, {false, true}, {true, false}, {false, false}};

// Assembles, opens the slot in every way the editor can, assembles the
// opened text again and expects the same slot image.
void expectRoundTrip(const QStringList& lines, int slotLength = kSlotLength) {
  const auto image = assembleToImage(lines, slotLength);
  ASSERT_TRUE(image) << image.error().toStdString() << "\n" << lines.join(u'\n').toStdString();
  for (const SlotReading& reading : kReadings) {
    const auto text = openSlot(*image, reading);
    ASSERT_TRUE(text) << text.error().toStdString();
    // Images are compared, not texts, since comments, spelling and number formats of the source
    // need not come back.
    const auto again = assembleToImage(linesOf(*text), slotLength);
    ASSERT_TRUE(again) << again.error().toStdString() << "\nopened as:\n"
                       << text->toStdString() << "\nfrom:\n"
                       << lines.join(u'\n').toStdString();
    EXPECT_EQ(*again, *image) << "opened as:\n" << text->toStdString();
  }
}

TEST(ScriptRoundTrip, HandWrittenScripts) {
  const QList<QStringList> scripts = {
      {},
      {"NOP"},
      {"END"},
      {".loop:", "PRESS_GK hidkey_A", "SLEEP 20", "RELEASE_GK hidkey_A", "SLEEP_X256 2",
       "JMP loop"},
      // a subroutine behind END
      {"CALL twice", "CALL twice", "END", ".twice:", "PRESS_MU hidmedia_VolumeUp",
       "RELEASE_MU hidmedia_VolumeUp", "RET"},
      // jumps to the end of the code
      {"MOV8 R0 3", ".again:", "JZ R0 done", "DEC R0", "SJMP again", ".done:"},
      {"CJNE R0 R1 out", "NOP", "END", ".out:", "END"},
      // every kind of data block, used by address
      {".text: \"Hello; world // \\22quoted\\22\"", ".wide: u\"Zuvi \\\\ \xe4\xbd\xa0\"",
       ".keys: h\"Hello1!\"", ".raw: 0x00 0xff 7 0b101 -1", ".none: \"\"", "MOV16 R0 text",
       "MOV16 R1 wide", "MOV16 R2 keys", "MOV16 R3 raw", "MOV16 R4 none", "PRINT_REG R0", "EXIT"},
      // short and page jumps, both directions
      {".top:", "NOP", "SJMP fwd", "NOP", ".fwd:", "AJMP top", "SJMP top"},
      // names and bit sets
      {"PRESS_SK hidkey_L_Ctrl hidkey_R_Alt", "PRESS_MK 0xE1", "RELEASE_MK", "RELEASE_SK",
       "PRESS_GK 50", "RELEASE_GK hidkey_MetaRight", "PRESS_MU 31"},
      // all operand kinds
      {"TB_XY -32768 32767", "MO_XYZ 2 -128", "GA_XYZ 1 65535", "MOV32 GL_31 4294967295",
       "MOV8SX *R7_32B -1", "NEW_THREAD 3 R12 V3", "LED_COL 255 0 128", "JMP_TO_SCRIPT 4"},
  };
  for (const QStringList& script : scripts) expectRoundTrip(script);
}

TEST(ScriptRoundTrip, FullSlots) {
  // Blocks of the largest size and count.
  QStringList blocks;
  // A block takes its 255 bytes and a length byte, so fifteen take 3840 of the 4096. A sixteenth
  // would fill the slot and leave no room for the count.
  for (int i = 0; i < 15; ++i)
    blocks.append(QStringLiteral(".b%1: ").arg(i) + QStringList(255, "0x5a").join(u' '));
  blocks.append("NOP");
  expectRoundTrip(blocks);
  QStringList many;
  // 255 is the largest number of blocks. Each holds its own index as its single byte, so a swapped
  // or lost block changes the image.
  for (int i = 0; i < 255; ++i) many.append(QStringLiteral(".b%1: %1").arg(i));
  expectRoundTrip(many);

  // Code and blocks that take the whole slot, the code ending in END.
  QStringList exact = {".b: 1 2 3"};  // 4 bytes with its length byte
  // 54 NOPs and the END are 55 bytes, with the block 59, which is the slot less the count and the
  // four kept bytes.
  for (int i = 0; i < 64 - 5 - 4 - 1; ++i) exact.append("NOP");
  exact.append("END");
  expectRoundTrip(exact, 64);
}

// Random scripts: instructions of every kind with random operands, labels,
// jumps, comments, data blocks of every form and ENDs in the middle.
class ScriptGenerator {
 public:
  // The seed alone decides the script, so a failing seed can be run again by itself.
  explicit ScriptGenerator(quint32 seed) : random_(seed) {}

  QStringList generate() {
    QStringList lines;
    const int blockCount = int(random_.bounded(5));
    // The names must exist before the first instruction is written, because operands may refer to
    // blocks whose lines are inserted later.
    for (int b = 0; b < blockCount; ++b) blockNames_.append(QStringLiteral("blk%1").arg(b));
    const int instrCount = 1 + int(random_.bounded(120));
    for (int i = 0; i < instrCount; ++i) {
      if (random_.bounded(5) == 0) {
        // The running number keeps label names unique.
        labelNames_.append(QStringLiteral("L%1").arg(labelNames_.size()));
        lines.append(u'.' + labelNames_.back() + u':');
      }
      lines.append(instructionLine());
      if (random_.bounded(10) == 0) lines.append(decoration());
    }
    // At least one label has to exist here, as the replacement of @LABEL below picks from the
    // list. A label added at this point marks the end of the code.
    if (random_.bounded(3) == 0 || labelNames_.isEmpty()) {
      labelNames_.append(QStringLiteral("L%1").arg(labelNames_.size()));
      lines.append(u'.' + labelNames_.back() + u':');
    }
    // A block line may land anywhere, also between a label and its instruction or behind the last
    // line.
    for (const QString& name : blockNames_)
      lines.insert(int(random_.bounded(lines.size() + 1)), blockLine(name));
    // Jumps name labels; short jumps get a label within reach once the
    // addresses are known (their size does not depend on the target).
    for (QString& line : lines)
      line.replace("@LABEL", labelNames_[int(random_.bounded(labelNames_.size()))]);
    // Has to come last: inserting or changing other lines afterwards could move the addresses it
    // works with.
    return retargetShortJumps(lines);
  }

 private:
  QString instructionLine() {
    const QList<InstrInfo>& instrs = Instructions::instrs();
    const InstrInfo& info = instrs[int(random_.bounded(instrs.size()))];
    // Three of four ENDs become NOPs, so that most scripts do not consist largely of ENDs while
    // some still have code behind one.
    if (info.opcode == 0 && random_.bounded(4) != 0) return "NOP";
    QString line = random_.bounded(2) ? info.mnemonic : info.mnemonic.toLower();
    const auto target = BoundaryInstrs::addrOprandIndex(info.opcode);
    for (int i = 0; i < info.oprandTypes.size(); ++i) {
      line += random_.bounded(4) == 0 ? QStringLiteral(", ") : QStringLiteral(" ");
      // For an instruction without an address operand the optional is empty and equals no index,
      // so all its operands are random.
      if (target == i)
        line += (info.opcode == 0x03 || info.opcode == 0x04) ? QStringLiteral("@SHORT")
                                                             : QStringLiteral("@LABEL");
      else
        line += operand(info, info.oprandTypes[i]);
    }
    return line;
  }

  QString operand(const InstrInfo& info, OprandType type) {
    if (type == OprandType::reg) {
      const QList<RegisterInfo>& regs = Registers::regs();
      const QString name = regs[int(random_.bounded(regs.size()))].name;
      return random_.bounded(2) ? name : name.toLower();
    }
    const bool named = random_.bounded(2) == 0;
    const HidNameTable* table = nullptr;
    // These eight opcodes take key names. About half of their operands are written as a name from
    // the matching table, the rest fall through to a plain number.
    switch (info.opcode) {
      case 0x11:
      case 0x19:
        table = &HIDKeys::keys();
        break;
      case 0x13:
      case 0x1B:
        table = &HIDKeys::media();
        break;
      case 0x10:
      case 0x18:
        table = &HIDKeys::modifiers();
        break;
      case 0x12:
      case 0x1A:
        table = &HIDKeys::mouse();
        break;
    }
    if (table && named) {
      const QList<HidName>& names = table->entries();
      return names[int(random_.bounded(names.size()))].name;
    }
    // A block name stands for an address, so it is used where 16 or 32 bits can hold one.
    if (!blockNames_.isEmpty() && (type == OprandType::u16le || type == OprandType::u32le) &&
        random_.bounded(3) == 0)
      return blockNames_[int(random_.bounded(blockNames_.size()))];
    const OprandTypeInfo& range = oprandTypeInfo(type);
    // The upper bound of bounded() is exclusive, hence the + 1: i8 draws 0 to 255 and adds -128.
    // The 64-bit form is needed because u32le has 2^32 values, one more than 32 bits can express.
    const qint64 value = range.min + qint64(random_.bounded(quint64(range.max - range.min + 1)));
    if (value >= 0 && random_.bounded(2)) return QStringLiteral("0x") + QString::number(value, 16);
    return QString::number(value);
  }

  QString decoration() {
    const QString forms[] = {"",           "   ",        "; a comment",
                             "// another", "\t; tabbed", "NOP ; with code"};
    // The bound must match the number of forms. The last form adds an instruction, so the code can
    // grow by more than the loop in generate() counts.
    return forms[random_.bounded(6)];
  }

  QString blockLine(const QString& name) {
    // Counts characters, not bytes; even 39 characters of two bytes are 78, well below the limit
    // of 255. A numeric block of size 0 is written as a bare ".blk0:", which retargetShortJumps
    // takes for a label.
    const int size = int(random_.bounded(40));
    QString content;
    switch (random_.bounded(4)) {
      case 0:
        for (int i = 0; i < size; ++i) content += u' ' + QString::number(random_.bounded(256));
        return u'.' + name + u':' + content;
      case 1:
        for (int i = 0; i < size; ++i) content += gbkCharacter();
        return u'.' + name + QStringLiteral(": \"") + content + u'"';
      case 2:
        for (int i = 0; i < size; ++i) content += utf16Character();
        return u'.' + name + QStringLiteral(": u\"") + content + u'"';
      default:
        for (int i = 0; i < size; ++i) content += keyCharacter();
        return u'.' + name + QStringLiteral(": h\"") + content + u'"';
    }
  }

  QString escapeOrChar(QChar c) {
    // One character in eight is dropped for a random byte in two hex digits, such as \07 for 7.
    if (random_.bounded(8) == 0)
      return QStringLiteral("\\%1").arg(random_.bounded(256), 2, 16, QChar(u'0'));
    // A bare quote would end the text and a bare backslash would start an escape.
    if (c == u'"') return QStringLiteral("\\22");
    if (c == u'\\') return QStringLiteral("\\\\");
    return QString(c);
  }

  QString gbkCharacter() {
    static const QString cjk = QString::fromUtf8("你好世界脚本键盘中文");
    if (random_.bounded(4) == 0) return escapeOrChar(cjk[int(random_.bounded(cjk.size()))]);
    // Covers 0x20 to 0x7E, the printable ASCII characters.
    return escapeOrChar(QChar(char16_t(0x20 + random_.bounded(0x5F))));
  }

  QString utf16Character() {
    // The highest unit is 0xD01F, below the surrogates at 0xD800, so no half of a pair is written.
    char16_t unit = char16_t(0x20 + random_.bounded(0xD000));
    return escapeOrChar(QChar(unit));
  }

  QString keyCharacter() {
    while (true) {
      const QChar c(char16_t(0x21 + random_.bounded(0x5E)));
      // Characters without a key code cannot stand in an h block, so another one is drawn.
      if (KeyCodes::ascii2HidKey(c)) return escapeOrChar(c);
    }
  }

  QStringList retargetShortJumps(QStringList lines) {
    QStringList placeholder = lines;
    // Any number serves here, because the operand takes one byte whatever its value. The messages
    // of this first run are ignored and just its addresses are used.
    for (QString& line : placeholder) line.replace("@SHORT", "0");
    const AssembleResult sized = Assembler::assemble(placeholder, kSlotLength);
    QHash<QString, int> labelAddress;
    for (int i = 0; i < lines.size(); ++i) {
      // Labels are recognised by shape: ".L3:" gives L3, while a block line with content ends in a
      // digit or a quote.
      if (lines[i].startsWith(u'.') && lines[i].endsWith(u':'))
        labelAddress.insert(lines[i].mid(1, lines[i].size() - 2), sized.lineIndex2AsmAddr.value(i));
    }
    for (int i = 0; i < lines.size(); ++i) {
      if (!lines[i].contains("@SHORT")) continue;
      const int pc = sized.lineIndex2AsmAddr.value(i);
      const bool page = lines[i].startsWith("ajmp", Qt::CaseInsensitive);
      QStringList reachable;
      for (auto it = labelAddress.cbegin(); it != labelAddress.cend(); ++it) {
        const int target = it.value();
        // The same reach as in BoundaryInstrs: a page jump at 0x01F0 gets labels from 0x0100 to
        // 0x01FF, a relative one from 128 bytes back to 127 ahead.
        if (page ? (target & 0xFF00) == (pc & 0xFF00) : (target - pc >= -128 && target - pc <= 127))
          reachable.append(it.key());
      }
      // QHash has no stable order between runs; without sorting, one seed could pick different
      // labels each time.
      reachable.sort();
      // Without a label in reach the jump jumps to itself.
      lines[i].replace("@SHORT", reachable.isEmpty()
                                     ? QString::number(page ? (pc & 0xFF) : 0)
                                     : reachable[int(random_.bounded(reachable.size()))]);
    }
    return lines;
  }

  // All choices come from this one sequence, so an added or moved draw changes the scripts of all
  // seeds.
  QRandomGenerator random_;
  // Neither list is cleared, so an object is good for one generate() call; a second would define
  // the block names twice.
  QStringList blockNames_;
  QStringList labelNames_;
};

TEST(ScriptRoundTrip, GeneratedScripts) {
  for (quint32 seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE(seed);
    expectRoundTrip(ScriptGenerator(seed).generate());
    // A failed ASSERT leaves just expectRoundTrip, so the loop has to stop itself at the first
    // such seed.
    if (HasFatalFailure()) return;
  }
}

}  // namespace
