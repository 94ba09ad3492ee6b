// The script editor's rules without a window: the lanes of the jump arrows,
// the prompts offered while a word is typed, the hex view's rows, the data
// block forms a badge cycles through, the operand editors of the
// instruction panel, the text a slot opens with, when an assembly counts as
// a new script, and the slot list's names.
#include <gtest/gtest.h>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/scripts/assembler.hpp"
#include "logic/scripts/instructions.hpp"
#include "pages/script_assets/editor/block_forms.hpp"
#include "pages/script_assets/editor/code_prompts.hpp"
#include "pages/script_assets/editor/hex_rows.hpp"
#include "pages/script_assets/editor/jump_lanes.hpp"
#include "pages/script_assets/editor/operand_choices.hpp"
#include "pages/script_assets/editor/slot_script.hpp"
#include "pages/script_assets/editor/zuviasm_language.hpp"
#include "pages/script_assets/script_assets_model.hpp"
#include "zuvi/api/zuvi_device/structures/string_content.hpp"

namespace {

using namespace script_editor;
using Type = AssemblyDefineBytesType;

// Values come in as int so that bytes such as 0xC4 need no cast at the call. The conversion to
// char keeps the low eight bits, and a 0 is appended as a byte like the others.
QByteArray bytesOf(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int value : values) bytes.append(char(value));
  return bytes;
}

// A span stores its upper line first and keeps the direction in the flag, so 9 -> 3 becomes {3, 9,
// true}. The layout has to turn that back into an arrow that starts at 9 and ends at 3. A jump to
// its own line counts as a backward one.
TEST(JumpLanes, JumpsBecomeArrowsFromTheirLineToTheTarget) {
  struct Case {
    AssemblyJump jump;
    JumpSpan span;
  };
  const Case cases[] = {
      {{9, 3}, {3, 9, true}},   // back
      {{2, 7}, {2, 7, false}},  // forward
      {{4, 4}, {4, 4, true}},   // to its own line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.jump.fromLine << " -> " << c.jump.toLine);
    EXPECT_EQ(spanOf(c.jump), c.span);
    const JumpLanes lanes = layOutJumpLanes({spanOf(c.jump)});
    ASSERT_EQ(lanes.arrows.size(), 1);
    EXPECT_EQ(lanes.arrows[0], (JumpArrow{c.jump.fromLine, c.jump.toLine, 0}));
  }
}

TEST(JumpLanes, ShortestFirstEachInTheLowestFreeLane) {
  struct Case {
    const char* what;
    QList<JumpSpan> spans;
    // The order differs from the order of placing: in these cases the arrow with the smaller lower
    // line comes out first. {0, 5} therefore precedes {10, 12}, although the shorter {10, 12} got
    // its lane before it.
    QList<JumpArrow> arrows;  // in the order they are released
    // The value is 0 both for no jumps and for a single used lane, so it does not tell whether
    // there is an arrow to draw.
    int highestLane;
  };
  const Case cases[] = {
      {"no jumps", {}, {}, 0},
      {"apart: one lane", {{0, 2, false}, {5, 9, false}}, {{0, 2, 0}, {5, 9, 0}}, 0},
      {"meeting at a line: one lane", {{0, 4, false}, {4, 9, false}}, {{0, 4, 0}, {4, 9, 0}}, 0},
      // The shorter one is placed first and has not ended where the longer starts.
      {"apart but the longer starts above", {{10, 12, false}, {0, 5, false}}, {{0, 5, 1}, {10, 12, 0}}, 1},
      {"nested: the inner one nearest", {{0, 20, true}, {5, 8, false}}, {{5, 8, 0}, {20, 0, 1}}, 1},
      {"three deep",
       {{0, 30, false}, {1, 20, false}, {2, 10, false}},
       {{2, 10, 0}, {1, 20, 1}, {0, 30, 2}},
       2},
      {"the lowest freed lane while a higher one is held",
       {{0, 1, false}, {0, 3, false}, {2, 8, false}},
       {{0, 1, 0}, {0, 3, 1}, {2, 8, 0}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const JumpLanes lanes = layOutJumpLanes(c.spans);
    EXPECT_EQ(lanes.arrows, c.arrows);
    EXPECT_EQ(lanes.highestLane, c.highestLane);
  }
}

TEST(JumpLanes, TheStripIsWideEnoughForEveryLane) {
  // The strip keeps 32 pixels up to lane 5 and then grows by 4 for each lane: lane 6 needs 36, and
  // lane 20 needs 32 + 15 * 4 = 92. With lane 0 at 8 pixels from the right edge, lane 20 still
  // lies at 92 - 8 - 80 = 4.
  const std::pair<int, int> widths[] = {{0, 32}, {5, 32}, {6, 36}, {20, 92}};
  for (const auto& [highest, width] : widths) EXPECT_EQ(jumpStripWidth(highest), width) << highest;
  // Lane 0 lies nearest to the text, each further lane 4 pixels left.
  EXPECT_DOUBLE_EQ(laneX(32, 0), 24);
  EXPECT_DOUBLE_EQ(laneX(32, 1), 20);
}

// The input has to be a subsequence of the word, with case ignored: "mpr" finds M, P and R of
// MOV_PC2REG one after another, while "rpm" finds no P behind its R. Each typed letter uses up one
// letter of the word, so "R00" fails on R0. Only an exact match, case included, is left out, as
// there is nothing to complete.
TEST(CodePrompts, WordsHoldTheTypedLettersInTheirOrder) {
  struct Case {
    const char* word;
    const char* input;
    bool offered;
  };
  const Case cases[] = {
      {"MOV8", "MOV", true},
      {"MOV", "MOV", false},  // the word itself, as typed
      {"MOV", "mov", true},   // typed in another case
      {"MOV_PC2REG", "mpr", true},
      {"MOV_PC2REG", "mvx", false},
      {"MOV_PC2REG", "rpm", false},  // the order counts
      {"hidkey_A", "HKA", true},
      {"*R0", "*r", true},
      {"R0", "R00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.word << " for " << c.input);
    // The parentheses around the braced value keep the preprocessor from taking its comma as a
    // separator of macro arguments.
    EXPECT_EQ((CodeAsmPrompt{c.word, "instr"}).matches(QString::fromLatin1(c.input)), c.offered);
  }
}

// Drops the kinds but keeps the order, so that positions in the result can be compared with
// indexOf.
QStringList wordsOf(const QList<CodeAsmPrompt>& prompts) {
  QStringList words;
  for (const CodeAsmPrompt& prompt : prompts) words.append(prompt.word);
  return words;
}

// An empty input offers nothing, while "mov" still offers MOV because accepting it changes the
// case of the text.
TEST(CodePrompts, TheLanguagesWordsWithTheirKindsInTableOrder) {
  const QList<CodeAsmPrompt> mov = promptsFor(u"MOV");
  EXPECT_FALSE(wordsOf(mov).contains("MOV"));
  EXPECT_TRUE(wordsOf(mov).contains("MOV8"));
  EXPECT_TRUE(wordsOf(mov).contains("MOV16"));
  EXPECT_TRUE(wordsOf(promptsFor(u"mov")).contains("MOV"));
  EXPECT_TRUE(promptsFor(u"").isEmpty());

  const QList<CodeAsmPrompt>& all = zuviasmPrompts();
  EXPECT_TRUE(all.contains(CodeAsmPrompt{"SLEEP", "instr"}));
  EXPECT_TRUE(all.contains(CodeAsmPrompt{"R0", "reg"}));
  EXPECT_TRUE(all.contains(CodeAsmPrompt{"hidkey_A", "hid_key"}));
  EXPECT_TRUE(all.contains(CodeAsmPrompt{"hidmouse_0", "hid_key"}));
  // Some words are held back from the prompts. END is one of them, though isWholeWord accepts it
  // as a finished word.
  EXPECT_FALSE(wordsOf(all).contains("END"));
  EXPECT_FALSE(wordsOf(all).contains("CFG_ADDR"));
  EXPECT_FALSE(wordsOf(all).contains("HE_KEY_LV"));
  // Instructions first, then registers, then key names.
  EXPECT_LT(wordsOf(all).indexOf("EXIT"), wordsOf(all).indexOf("V0"));
  EXPECT_LT(wordsOf(all).indexOf("GL_31"), wordsOf(all).indexOf("hidkey_A"));

  // The exact sizes make a word added to or lost from a group show up here, so a change to the
  // language's tables has to be followed by a change to these numbers.
  const std::pair<ZuviasmGroup, int> sizes[] = {
      {ZuviasmGroup::keyword, 149}, {ZuviasmGroup::builtIn, 95}, {ZuviasmGroup::hidKeys, 159},
      {ZuviasmGroup::hidMouse, 5},  {ZuviasmGroup::hidModifier, 8}, {ZuviasmGroup::hidMedia, 30},
  };
  for (const auto& [group, size] : sizes) {
    const auto& groups = langZuviasm().groups();
    const auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.group == group; });
    // The search result may be the end iterator, so the test has to stop here before it is
    // dereferenced.
    ASSERT_NE(found, groups.end());
    EXPECT_EQ(found->words.size(), size) << int(group);
  }
  // Mnemonics and registers are found in lower case too, and a word outside the groups gives no
  // group instead of a default one.
  EXPECT_EQ(langZuviasm().groupOf(u"djnz"), ZuviasmGroup::keyword);
  EXPECT_EQ(langZuviasm().groupOf(u"r0"), ZuviasmGroup::builtIn);
  EXPECT_EQ(langZuviasm().groupOf(u"loop"), std::nullopt);
}

// The column counts the characters before the cursor, and what follows it is ignored: column 3 of
// "SLEEP 20" gives "SLE". A leading "*" belongs to the word, a space ends it, and a column past
// the end, such as 99 in "MO", is treated as the end of the line.
TEST(CodePrompts, TheTypedWordEndsAtTheCursor) {
  struct Case {
    const char* line;
    int column;
    const char* word;
  };
  const Case cases[] = {
      {"MOV R", 5, "R"},       {"  MOV *R0", 9, "*R0"}, {"PRESS_GK hidkey_", 16, "hidkey_"},
      {"NOP ", 4, ""},         {"MOV8 R0, 5", 7, "R0"}, {"SLEEP 20", 3, "SLE"},
      {"MO", 99, "MO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(typedWord(QString::fromLatin1(c.line), c.column).toString(), QString::fromLatin1(c.word));
  }
}

// An empty result means that no prompt is wanted: inside a number, a comment or an open string, or
// when the word is already a label of the text. Quotes have to be followed from the start of the
// line, since a ";" begins a comment only outside them.
TEST(CodePrompts, NoPromptsWhereTheTypedWordIsNoName) {
  struct Case {
    const char* line;
    const char* word;  // the word the prompts complete at the line's end
  };
  const Case cases[] = {
      {"MOV R", "R"},
      {"PRESS_GK hidkey_", "hidkey_"},
      {"SLEEP 20", ""},
      {"MOV8 R0 0x1F", ""},
      {"MOV8SX R0 -12", ""},
      {"SLEEP 20 ; wait", ""},
      {"NOP // wait", ""},
      {"NOP / wa", "wa"},  // one slash is no comment
      {".s: \"go", ""},
      {".s: \"a;b\" st", "st"},  // a ";" in quotes is no comment
      {"JMP start", ""},       // a label of the text
      {"JMP Start", "Start"},  // labels are told apart by case
      {"JMP sta", "sta"},
      {"MOV16 R0 done", ""},  // a data block of the text
  };
  // Labels are held without their dot and colon, which is the form in which an operand names them
  // and in which labelsOf returns them.
  const QSet<QString> labels{"start", "done"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const QString line = QString::fromLatin1(c.line);
    EXPECT_EQ(promptedWord(line, int(line.size()), labels).toString(), QString::fromLatin1(c.word));
  }
  // Indentation, block data and a trailing comment do not hide a label. A line without the leading
  // dot, a line that is itself a comment, and the comma-separated block give none.
  EXPECT_EQ(labelsOf({".start:", "  .done: 1 2", ".x: ; note", ".bad: 1, 2", "NOP", "loop:", "; .c:"}),
            (QSet<QString>{"start", "done", "x"}));
}

// The beginning of a word is not enough: MOV_PC is refused although MOV_PC2REG starts with it.
TEST(CodePrompts, WholeWordsAreNamesTheAssemblerTakesAsTyped) {
  const std::pair<const char*, bool> cases[] = {
      // Mnemonics and registers in any case, END and numbered registers too.
      {"MOV", true}, {"mov", true}, {"END", true}, {"R1", true}, {"r1", true}, {"*R0", true}, {"REG_70", true},
      {"hidkey_A", true}, {"hidmouse_0", true}, {"hidkey_L_Ctrl", true}, {"hidmedia_BrightnessUp", true},
      {"hidkey_a", false},  // key names are told apart by case
      {"R1x", false}, {"MOV_PC", false}, {"loop", false},
  };
  for (const auto& [word, whole] : cases) EXPECT_EQ(isWholeWord(QString::fromLatin1(word)), whole) << word;
}

// Each prompt takes 26 pixels and 2 are added to the height: 3 * 26 + 2 = 80. Ten prompts would
// need 260, so the list is cut to 150 and the height becomes 152.
TEST(CodePrompts, ThePopUpGrowsWithItsPromptsUpTo150) {
  EXPECT_EQ(promptPopupSize(10), QSize(250, 152));
  EXPECT_EQ(promptPopupSize(3), QSize(250, 80));
  EXPECT_EQ(promptPopupSize(1), QSize(250, 28));
}

// Column 0 holds the row's address, so a byte's index is row * 16 + column - 1: row 0, column 11
// is byte 10, which is 0xAA here. The row count is rounded up, and cells behind the last byte have
// to return an empty text instead of reading past the array.
TEST(HexRows, SixteenBytesARowTheLastFilledUpWithEmptyCells) {
  QByteArray bytes;
  for (int i = 0; i < 20; ++i) bytes.append(char(0xA0 + i));
  EXPECT_EQ(hexRowCount(bytes.size()), 2);
  EXPECT_EQ(hexRowCount(0), 0);
  EXPECT_EQ(hexRowCount(4096), 256);
  EXPECT_EQ(hexColumnTitle(0), "Addr");
  EXPECT_EQ(hexColumnTitle(1), "00");
  EXPECT_EQ(hexColumnTitle(16), "0F");
  EXPECT_EQ(hexCell(bytes, 0, 0), "0000");
  EXPECT_EQ(hexCell(bytes, 0, 11), "aa");
  EXPECT_EQ(hexCell(bytes, 1, 0), "0010");
  QStringList second;
  for (int column = 1; column <= 16; ++column) second.append(hexCell(bytes, 1, column));
  EXPECT_EQ(second, (QStringList{"b0", "b1", "b2", "b3", "", "", "", "", "", "", "", "", "", "", "", ""}));
}

// Each case gives the current form, and the line is written in the next one. UTF-16 takes the low
// byte first, so 0x41 0x42 becomes the character 0x4241. Bytes that form no character, such as a
// single 0x41 in UTF-16 or 0xFF as a key code, are written as a backslash and two hex digits.
TEST(BlockForms, TheBadgeCyclesHexGbkUtf16KeyCodes) {
  struct Case {
    Type type;
    QByteArray bytes;
    QString nextLine;
  };
  const Case cases[] = {
      {Type::hex, bytesOf({0x41, 0x42}), R"(.b: "AB")"},
      {Type::gbk, bytesOf({0x41, 0x42}), QStringLiteral(u".b: u\"\u4241\"")},
      {Type::gbk, bytesOf({0x41}), R"(.b: u"\41")"},
      {Type::utf16, bytesOf({0x04, 0xFF}), R"(.b: h"A\FF")"},
      {Type::utf16, bytesOf({0x34, 0x04}), R"(.b: h"\34A")"},  // the quote key's character would end the text
      {Type::hidStr, bytesOf({0x00, 0x7F, 0xFF}), ".b: 0x00 0x7F 0xFF"},
      {Type::hex, QByteArray(), R"(.b: "")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nextLine.toStdString());
    EXPECT_EQ(blockLine("b", nextBlockType(c.type), c.bytes), c.nextLine);
  }
  EXPECT_EQ(blockTypeLabel(Type::hex), "HEX");
  EXPECT_EQ(blockTypeLabel(Type::gbk), "GBK");
  EXPECT_EQ(blockTypeLabel(Type::utf16), "UTF16");
  EXPECT_EQ(blockTypeLabel(Type::hidStr), "HID Key");
}

// Changing a block's form must never change its bytes, so whatever a form cannot show as a
// character has to be escaped. The samples aim at the hard spots: odd lengths for UTF-16, 0x80 and
// 0xFF, which start no GBK pair, and characters that would end the string or look like a comment.
TEST(BlockForms, EveryFormReadsBackIntoTheSameBytes) {
  const QByteArray blocks[] = {
      bytesOf({0x41, 0x42, 0x43}),
      bytesOf({0xC4, 0xE3, 0xBA, 0xC3}),        // two GBK characters
      bytesOf({0x22, 0x5C, 0x3B, 0x2F, 0x2F}),  // quote, backslash, ";", "//"
      bytesOf({0x00, 0xD8, 0x41, 0x00}),        // a lone high surrogate
      bytesOf({0x04, 0x1E, 0x34, 0x31, 0x38, 0xFF}),
      bytesOf({0x80, 0xFF, 0x81}),
  };
  for (const QByteArray& bytes : blocks) {
    for (Type type : {Type::hex, Type::gbk, Type::utf16, Type::hidStr}) {
      const QString line = blockLine("b", type, bytes);
      SCOPED_TRACE(line.toStdString());
      const AssembleResult run = Assembler::assemble({line}, 4096);
      EXPECT_TRUE(run.messages.isEmpty());
      ASSERT_EQ(run.dbs.size(), 1);
      EXPECT_EQ(run.dbs[0].bytes, bytes);
      // The assembler learns the form from the text alone, so the four ways of writing a block
      // have to stay distinguishable.
      EXPECT_EQ(run.dbs[0].type, type);
    }
  }
}

// A naming decides the editor first: named keys get a list, modifier and mouse masks get tick
// boxes. Registers get their own list, and the remaining operands a number field limited to the
// range of their integer type, with the type as its label.
TEST(OperandEditors, EachOperandTypeAndNamingHasItsEditor) {
  struct Case {
    const char* mnemonic;
    int operand;
    OperandEditorSpec spec;
  };
  using K = OperandEditorKind;
  using N = OprandNaming;
  const Case cases[] = {
      {"PRESS_GK", 0, {K::nameChoice, "Key", N::key}},
      {"RELEASE_GK", 0, {K::nameChoice, "Key", N::key}},
      {"PRESS_MU", 0, {K::nameChoice, "Media", N::media}},
      {"PRESS_SK", 0, {K::bits, "Modifier", N::modifierBits}},
      {"RELEASE_MK", 0, {K::bits, "Mouse", N::mouseBits}},
      {"PRESS_GK_VAL", 0, {K::registerChoice, "Register"}},
      {"SLEEP", 0, {K::number, "u8", N::none, 0, 255}},
      {"MO_XYZ", 1, {K::number, "i8", N::none, -128, 127}},
      {"SLEEP_U16", 0, {K::number, "u16", N::none, 0, 65535}},
      {"JMP", 0, {K::number, "u16", N::none, 0, 65535}},
      {"TB_XY", 1, {K::number, "i16", N::none, -32768, 32767}},
      {"MOV32", 1, {K::number, "u32", N::none, 0, 4294967295LL}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mnemonic << " " << c.operand);
    const InstrInfo* info = Instructions::getInstrInfo(QString::fromLatin1(c.mnemonic));
    // The lookup returns a pointer, which has to be checked before it is dereferenced below.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(operandEditorFor(*info, c.operand), c.spec);
  }
}

// Ticked bits are handled as mask values, not as bit positions: 0x14 is 4 + 16, and ticking 1, 2
// and 128 gives 131. The two functions are each other's reverse, with no ticks standing for 0.
TEST(OperandEditors, ChoicesNamesAndBits) {
  const auto keys = operandChoices({OperandEditorKind::nameChoice, "Key", OprandNaming::key});
  ASSERT_GT(keys.size(), 4u);
  EXPECT_EQ(keys[4], (OperandChoice{0x04, "hidkey_A 0x04"}));
  const auto registers = operandChoices({OperandEditorKind::registerChoice, "Register"});
  EXPECT_EQ(registers.front(), (OperandChoice{0, "V0"}));
  EXPECT_EQ(registers.size(), 97u);
  // An id without a register shows register id 4.
  EXPECT_EQ(shownRegister(16), 16);
  EXPECT_EQ(shownRegister(200), 4);
  EXPECT_EQ(shownRegister(-1), 4);
  EXPECT_EQ(tickedBits(OprandNaming::modifierBits, 0x03), (std::vector<int>{1, 2}));
  EXPECT_EQ(tickedBits(OprandNaming::mouseBits, 0x14), (std::vector<int>{4, 16}));
  EXPECT_EQ(bitsValue({1, 2, 128}), 131);
  EXPECT_EQ(bitsValue({}), 0);
}

// A slot of `length` bytes: `code` from 0, a block count of 0 and zeros.
QByteArray slotWith(const QByteArray& code, int length = 4096) {
  QByteArray slot(length, '\0');
  // As many bytes are replaced as are put in, so the slot keeps its length and the block count
  // near its end stays where it is read.
  slot.replace(0, code.size(), code);
  return slot;
}

TEST(SlotScript, TheSlotOpensAsItsScriptWithoutTheClosingEnd) {
  // MOV8 R0 5; SLEEP 20; DJNZ R0 3
  const QByteArray loop = bytesOf({0x6F, 0x04, 0x05, 0x06, 0x14, 0x52, 0x04, 0x00, 0x03});
  struct Case {
    const char* what;
    QByteArray slot;
    bool labels;
    QString text;
  };
  // Blocks are read from the end of the slot downwards: the count at 4091, the size of the block
  // at 4090 and its two bytes at 4088 and 4089, in reading order.
  QByteArray withBlock = slotWith(bytesOf({0x01}));
  withBlock[4096 - 5] = 1;  // one block
  withBlock[4096 - 6] = 2;  // of two bytes
  withBlock[4096 - 8] = 'h';
  withBlock[4096 - 7] = 'i';
  const Case cases[] = {
      {"only END", slotWith({}), true, ""},
      {"a loop with labels", slotWith(loop), true, "MOV8 R0  5\n.loc_0003:\nSLEEP 20\nDJNZ R0  loc_0003\n"},
      {"a loop without", slotWith(loop), false, "MOV8 R0  5\nSLEEP 20\nDJNZ R0  0x3\n"},
      {"a block", withBlock, true, ".db_0000: 0x68 0x69\nNOP\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto text = slotText(c.slot, c.labels);
    // The result holds either the text or an error, so the text may be read only after this check.
    ASSERT_TRUE(text) << text.error().toStdString();
    EXPECT_EQ(*text, c.text);
  }
  const auto unreadable = slotText(slotWith(bytesOf({0xEE})), true);
  ASSERT_FALSE(unreadable);
  EXPECT_TRUE(unreadable.error().startsWith("Invalid opcode")) << unreadable.error().toStdString();
}

// The assembled results are compared, not the lines. Comments, blank lines, case and the way a
// number is written do not count, and neither does a block's form: "\01\02" gives the same bytes
// as 1 2.
TEST(SlotScript, AnAssemblyCountsAsNewWhenItsInstructionsOrBlocksDiffer) {
  const auto run = [](const QStringList& lines) { return Assembler::assemble(lines, 4096); };
  const AcceptedAssembly accepted = acceptedOf(run({".b: 1 2", "SLEEP 20", "NOP"}));
  struct Case {
    const char* what;
    QStringList lines;
    bool differs;
  };
  const Case cases[] = {
      {"the same", {".b: 1 2", "SLEEP 20", "NOP"}, false},
      {"a comment and a blank line", {".b: 1 2", "; wait", "SLEEP 20", "", "NOP"}, false},
      {"the same block written as text", {".b: \"\\01\\02\"", "sleep 0x14", "nop"}, false},
      {"another operand", {".b: 1 2", "SLEEP 21", "NOP"}, true},
      {"another block byte", {".b: 1 3", "SLEEP 20", "NOP"}, true},
      {"one instruction more", {".b: 1 2", "SLEEP 20", "NOP", "NOP"}, true},
      {"no block", {"SLEEP 20", "NOP"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(differs(accepted, run(c.lines)), c.differs);
  }
  // With nothing accepted before, even an empty assembly counts as new.
  EXPECT_TRUE(differs(std::nullopt, run({})));
}

TEST(ScriptSlots, ASlotWithoutANameIsNamedByItsIndex) {
  using zuvi::api::zuvi_device::structures::RwBytes;
  using zuvi::api::zuvi_device::structures::StringContent;
  StringContent named = StringContent::new_(RwBytes::new_(std::vector<std::uint8_t>(32)));
  named.encoding(4);
  named.str(std::string("burst"));
  StringContent unnamed = StringContent::new_(RwBytes::new_(std::vector<std::uint8_t>(32)));
  // The scope has to be in place before the texts are fetched, since the expected fallback name is
  // the English one.
  L10nScope scope{QStringList{QStringLiteral("en")}};
  const AppL10n texts = AppL10n::of();
  const auto choices = script_assets::slotChoices({named, unnamed}, texts);
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0], (std::pair<int, QString>{0, "burst"}));
  // The number in the fallback name is the slot's index counted from 0, so the second slot is
  // "Script 1".
  EXPECT_EQ(choices[1], (std::pair<int, QString>{1, "Script 1"}));

  // A picked slot is kept while it lies in 0 to count - 1, and otherwise slot 0 opens: 7 of 8
  // stays, 8 of 8 does not. The answer is 0 for an empty list too, so it does not prove that a
  // slot exists.
  const std::tuple<int, std::size_t, int> openings[] = {{3, 8, 3}, {7, 8, 7}, {8, 8, 0}, {-1, 8, 0}, {0, 0, 0}};
  for (const auto& [picked, count, opened] : openings)
    EXPECT_EQ(script_assets::openingSlot(picked, count), opened) << picked << " of " << count;
}

}  // namespace
