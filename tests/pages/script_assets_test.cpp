// The scripts page against the emulated keyboard and its script slots: the
// slots by name, a slot's script as text, typing that assembles at once
// (auto save writes each new script into the slot), messages on their
// lines, saves that write the slot being edited with its own assembly, the
// badges, the instruction panel, the prompt list, the hex view, a failed
// slot read, a rename that keeps the text, the import of script files (a
// name the slot cannot hold said), the question before a script not yet
// written goes (another slot, a file, every way out of the page), the
// recorder panel and its transfer, and screenshots.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>
#include <tuple>

#include "app/before_leave.hpp"
#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/drawer.hpp"
#include "pages/configuration_frame/frame_bar.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/page_harness.hpp"
#include "pages/ways_out.hpp"
#include "pages/script_assets/editor/address_gutter.hpp"
#include "pages/script_assets/editor/code_edit.hpp"
#include "pages/script_assets/editor/editor_overlay.hpp"
#include "pages/script_assets/editor/hex_view.hpp"
#include "pages/script_assets/editor/instruction_panel.hpp"
#include "logic/scripts/instructions.hpp"
#include "pages/script_assets/editor/jump_arrows_painter.hpp"
#include "pages/script_assets/editor/operand_choices.hpp"
#include "pages/script_assets/editor/prompt_completer.hpp"
#include "pages/script_assets/editor/save_action.hpp"
#include "pages/script_assets/editor/script_editor.hpp"
#include "pages/script_assets/recorder.hpp"
#include "pages/script_assets/script_assets.hpp"
#include "pages/script_assets/script_toolbar.hpp"
#include "pages/visible_texts.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/number_options.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using page_test::shortMessage;
using zuvi::testing::Bytes;
namespace fw = zuvi::testing::fw_cmd;

constexpr std::size_t kSlot = zuvi::testing::kKeyboardScriptSlot;
// What a save writes: everything but the four bytes the device keeps.
constexpr std::size_t kImage = kSlot - 4;

// Slot 0 of the keyboard as text.
const QString kBurstText =
    "MOV8 R0  5\n.loc_0003:\nPRESS_GK hidkey_A\nSLEEP 20\nRELEASE_GK hidkey_A\nSLEEP 20\nDJNZ R0  loc_0003\n";

// A slot as the firmware stores it: `code` from 0, one block of `block`
// when it is not empty, the count byte, zeros between.
Bytes slotBytes(const Bytes& code, const Bytes& block = {}) {
  Bytes slot(kSlot, 0);
  std::copy(code.begin(), code.end(), slot.begin());
  if (!block.empty()) {
    slot[kSlot - 5] = 1;
    slot[kSlot - 6] = std::uint8_t(block.size());
    std::copy(block.begin(), block.end(), slot.end() - 6 - std::ptrdiff_t(block.size()));
  }
  return slot;
}

Bytes imageOf(const Bytes& slot) { return Bytes(slot.begin(), slot.begin() + kImage); }

// The name in a record as the keyboard keeps it: UTF-16, little-endian, up
// to its terminator.
QString nameIn(const Bytes& record) {
  QString name;
  for (std::size_t i = 0; i + 1 < record.size(); i += 2) {
    const char16_t c = char16_t(record[i] | record[i + 1] << 8);
    if (c == 0) break;
    name.append(QChar(c));
  }
  return name;
}

QString fixture(const char* name) { return QStringLiteral(ZUVI_SCRIPT_FIXTURES "/") + QLatin1String(name); }

class ScriptPage : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    resetOptions();
    show(new QWidget);
    window()->resize(1400, 860);
  }
  void TearDown() override {
    resetOptions();
    AppSettings::devMode = false;
    PageTest::TearDown();
  }
  static void resetOptions() {
    ScriptPageOptions::selectedScript = 0;
    ScriptPageOptions::autoSave = true;
    ScriptPageOptions::jumpLabels = true;
    ScriptPageOptions::tools().set(ScriptTool::none);
    ScriptEditor::reading.reset();
  }

  // Plugs the keyboard (its profile changed by `prepare` first), opens the
  // page and waits until the editor shows its slot.
  ScriptAssets* open(const std::function<void(zuvi::testing::DeviceProfile&)>& prepare = {}) {
    auto profile = zuvi::testing::analog_keyboard();
    if (prepare) prepare(profile);
    original = profile.script_slots;
    product = plugged++;
    frame = page_test::openFrame(plugProfile(profile), ConfigPage::script);
    auto* page = page_test::loadedPage<ScriptAssets>(frame);
    if (!page || !editorShown(page)) return nullptr;
    return page;
  }

  bool editorShown(ScriptAssets* page) {
    return processUntil(
        [&] { return page->editor() && page->editor()->state() == DevicePage::State::content; });
  }

  static CodeEdit* edit(ScriptAssets* page) { return page->editor()->codeEdit(); }

  Bytes slot(int index) { return scriptSlots(product).slot(fw::kScripts, std::uint8_t(index)); }
  QString slotName(int index) { return nameIn(model(product).record(fw::kScriptNames, std::uint8_t(index))); }

  // The saves the device received: each writes its image from address 0.
  std::size_t saves() {
    const auto writes = scriptSlots(product).writes(fw::kScripts);
    return std::size_t(std::count(writes.begin(), writes.end(), 0u));
  }

  // Waits until the slot holds `image` and no save is under way.
  bool slotHolds(int index, const Bytes& image) {
    return processUntil([&] { return imageOf(slot(index)) == image; }) && (settle(), imageOf(slot(index)) == image);
  }

  // Types `text` at the end as a keyboard does; a line break closes the
  // prompt list first (whose Enter would take a prompt).
  static void typeAtEnd(CodeEdit* edit, const QString& text) {
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) newLine(edit);
      QTest::keyClicks(edit, lines[i]);
    }
  }
  static void newLine(CodeEdit* edit) {
    if (edit->completer()->isOpen()) QTest::keyClick(edit->completer()->popup(), Qt::Key_Escape);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  static void cursorTo(CodeEdit* edit, int line) {
    QTextCursor cursor(edit->document()->findBlockByNumber(line));
    edit->setTextCursor(cursor);
  }

  static void chooseSlot(ScriptAssets* page, int slot) {
    const auto& options = page->slotList()->options();
    const auto at = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == slot; });
    page->slotList()->comboBox()->activated(int(at - options.begin()));
  }

  // Answers the next question about a script not yet written.
  void answerDrop(bool drop) {
    dialogs.answerNext([drop](QDialog* dialog) {
      ASSERT_EQ(dialog->objectName(), "unwrittenScriptQuestion");
      auto* question = find<QLabel>(dialog, "question");
      ASSERT_NE(question, nullptr);
      EXPECT_EQ(question->text(), AppL10n::of().script_unwritten_lost());
      find<QAbstractButton>(dialog, drop ? "confirm" : "cancel")->click();
    });
  }

  // Imports `file` through the toolbar and the file dialog, and answers the
  // question that follows when `drop` is given.
  void importFile(ScriptAssets* page, const char* file, std::optional<bool> drop = std::nullopt) {
    dialogs.answerFile(fixture(file), QStringLiteral("importScriptDialog"));
    if (drop) answerDrop(*drop);
    QTest::mouseClick(page->toolbar()->importButton(), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
    settle();
  }

  static void choose(DropDownSingleSelection* dropdown, int value) {
    const auto& options = dropdown->options();
    const auto at = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == value; });
    ASSERT_NE(at, options.end()) << value;
    dropdown->comboBox()->activated(int(at - options.begin()));
  }

  std::map<std::uint8_t, Bytes> original;
  ConfigurationFrame* frame = nullptr;
  // The product the page shows, counted in the order plugged.
  std::size_t product = 0;
  std::size_t plugged = 0;
};

TEST_F(ScriptPage, OpensOnTheSlotPickedLastWithItsScriptAsText) {
  auto* page = open();
  ASSERT_NE(page, nullptr);
  const AppL10n texts = AppL10n::of();
  QStringList names;
  for (const auto& [slot, name] : page->slotList()->options()) names.append(name);
  EXPECT_EQ(names, (QStringList{"burst", "paste", "Script 2", "Script 3", "Script 4", "Script 5", "Script 6",
                                "Script 7"}));
  EXPECT_EQ(page->slotList()->value(), 0);
  EXPECT_EQ(page->editor()->scriptBufferLength(), int(kSlot));
  EXPECT_EQ(edit(page)->toPlainText(), kBurstText);
  EXPECT_EQ(edit(page)->gutter()->addresses(), (QList<int>{0, 3, 3, 5, 7, 9, 11, 15}));
  // DJNZ jumps back to the label line.
  EXPECT_EQ(page->editor()->arrows()->lanes().arrows, (QList<script_editor::JumpArrow>{{6, 1, 0}}));
  EXPECT_EQ(page->editor()->arrows()->width(), 32);
  EXPECT_TRUE(page->editor()->overlay()->messages().isEmpty());
  ASSERT_TRUE(page->editor()->saveAction()->accepted());
  EXPECT_EQ(page->editor()->saveAction()->accepted()->instrs.size(), 6);
  // Both boxes ticked, so the save button waits; no hex view without developer mode.
  EXPECT_TRUE(page->toolbar()->autoSaveBox()->isChecked());
  EXPECT_TRUE(page->toolbar()->jumpLabelBox()->isChecked());
  EXPECT_FALSE(page->toolbar()->saveButton()->isEnabled());
  EXPECT_EQ(page->toolbar()->hexButton(), nullptr);
  EXPECT_EQ(saves(), 0u);

  // Another slot; the page opens on it next time, the options as they were.
  chooseSlot(page, 1);
  ASSERT_TRUE(editorShown(page));
  EXPECT_EQ(page->editor()->slot(), 1);
  EXPECT_EQ(edit(page)->toPlainText(), ".db_0000: 0x68 0x69\nMOV16 R0  4088\n");
  EXPECT_EQ(ScriptPageOptions::selectedScript, 1);
  EXPECT_TRUE(page->toolbar()->autoSaveBox()->isChecked());
  frame->showPage(ConfigPage::keyConfig);
  frame->showPage(ConfigPage::script);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  page = page_test::loadedPage<ScriptAssets>(frame);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(editorShown(page));
  EXPECT_EQ(page->slotList()->value(), 1);
  EXPECT_EQ(page->editor()->slot(), 1);
  EXPECT_EQ(saves(), 0u) << "opening writes nothing";
}

TEST_F(ScriptPage, TypingAssemblesAndAutoSaveWritesEachNewScript) {
  auto* page = open();
  ASSERT_NE(page, nullptr);
  CodeEdit* code = edit(page);
  typeAtEnd(code, "NOP");
  Bytes expected = imageOf(original[0]);
  expected[15] = 0x01;
  EXPECT_TRUE(slotHolds(0, expected));
  EXPECT_EQ(code->gutter()->addresses().last(), 15);
  EXPECT_EQ(page->editor()->saveAction()->accepted()->instrs.size(), 7);
  EXPECT_EQ(saves(), 1u) << "N and NO do not assemble";
  EXPECT_TRUE(unsaved(frame->configuration().device()));

  // A comment and a blank line change the text, not the script.
  typeAtEnd(code, "\n; two more\n\n");
  settle();
  EXPECT_EQ(saves(), 1u);
  EXPECT_EQ(code->gutter()->addresses().last(), 16);

  // An operand changed in the text: one save.
  cursorTo(code, 3);
  QTextCursor twenty = code->textCursor();
  twenty.movePosition(QTextCursor::EndOfBlock);
  twenty.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 2);
  code->setTextCursor(twenty);
  QTest::keyClick(code, Qt::Key_9);
  expected[6] = 9;
  EXPECT_TRUE(slotHolds(0, expected));
  EXPECT_EQ(saves(), 2u);
}

TEST_F(ScriptPage, MessagesShowOnTheirLinesAndLeaveTheSlotAsItWas) {
  auto* page = open();
  ASSERT_NE(page, nullptr);
  CodeEdit* code = edit(page);
  typeAtEnd(code, "FOO R0\nNOP");
  settle();
  const EditorOverlay* overlay = page->editor()->overlay();
  ASSERT_EQ(overlay->messages().size(), 1);
  EXPECT_EQ(overlay->messages()[0].lineIndex, 7);
  EXPECT_EQ(overlay->messages()[0].message, "Invalid instruction: FOO");
  // The line is underlined; the lines after it keep their addresses.
  const auto marks = code->extraSelections();
  ASSERT_EQ(marks.size(), 1);
  EXPECT_EQ(marks[0].cursor.block().blockNumber(), 7);
  EXPECT_EQ(marks[0].cursor.selectedText(), "FOO R0");
  EXPECT_EQ(code->gutter()->addresses().mid(7), (QList<int>{15, 15}));
  EXPECT_EQ(saves(), 0u);
  EXPECT_EQ(page->editor()->saveAction()->accepted()->instrs.size(), 6);

  // Hovering the line's text shows the message; beyond the text, or on
  // another line, nothing.
  const auto on = [&](double x, int line) { return QPoint(qRound(x), qRound(code->lineCentre(line))); };
  EXPECT_EQ(overlay->tooltipAt(on(code->textLeft() + 5, 7)), "Invalid instruction: FOO");
  EXPECT_EQ(overlay->tooltipAt(on(code->textRight(7) + 40, 7)), "");
  EXPECT_EQ(overlay->tooltipAt(on(code->textLeft() + 5, 6)), "");
  const QPoint at = on(code->textLeft() + 5, 7);
  QHelpEvent help(QEvent::ToolTip, at, code->viewport()->mapToGlobal(at));
  QApplication::sendEvent(code->viewport(), &help);
  EXPECT_EQ(QToolTip::text(), "Invalid instruction: FOO");

  // Corrected, the script is new: it is written.
  cursorTo(code, 7);
  QTextCursor line = code->textCursor();
  line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  line.insertText("NOP");
  Bytes expected = imageOf(original[0]);
  expected[15] = expected[16] = 0x01;
  EXPECT_TRUE(slotHolds(0, expected));
  EXPECT_TRUE(code->extraSelections().isEmpty());
}

TEST_F(ScriptPage, SaveWritesTheSlotBeingEditedWithItsOwnAssembly) {
  auto* page = open();
  ASSERT_NE(page, nullptr);
  QTest::mouseClick(page->toolbar()->autoSaveBox(), Qt::LeftButton);
  ASSERT_FALSE(ScriptPageOptions::autoSave);
  ASSERT_TRUE(page->toolbar()->saveButton()->isEnabled());
  typeAtEnd(edit(page), "NOP");  // slot 0's, never written
  settle();
  EXPECT_EQ(saves(), 0u);

  answerDrop(true);
  chooseSlot(page, 1);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && page->editor()->slot() == 1; }));
  ASSERT_TRUE(editorShown(page));
  // The device's slot changes behind the editor; the editor's script is
  // what a save writes back.
  scriptSlots(0).set_slot(fw::kScripts, 1, Bytes(kSlot, 0));
  typeAtEnd(edit(page), "FOO");
  settle();
  ASSERT_FALSE(page->editor()->overlay()->messages().isEmpty());
  QTest::mouseClick(page->toolbar()->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(slotHolds(1, imageOf(original[1])));
  EXPECT_EQ(slot(0), original[0]);

  // Corrected and saved with the editor's shortcut.
  QTextCursor last = edit(page)->textCursor();
  last.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
  last.insertText("EXIT");
  QTest::keyClick(edit(page), Qt::Key_S, Qt::ControlModifier);
  Bytes expected = imageOf(original[1]);
  expected[4] = 0xFF;
  EXPECT_TRUE(slotHolds(1, expected));
  EXPECT_EQ(slot(0), original[0]);
}

// Blocks of zeros: `sizes` bytes each.
QString zeroBlocks(const std::vector<int>& sizes) {
  QStringList lines;
  for (std::size_t i = 0; i < sizes.size(); ++i)
    lines.append(QStringLiteral(".b%1: ").arg(i) + QStringList(sizes[i], "0").join(u' '));
  return lines.join(u'\n');
}

TEST_F(ScriptPage, AScriptThatFillsTheSlotIsWrittenOneByteMoreIsNot) {
  auto* page = open();
  ASSERT_NE(page, nullptr);
  // Fifteen blocks of 255 bytes and one of 250, each with its length byte:
  // 4091 bytes, the slot less the count byte and the four kept bytes.
  std::vector<int> sizes(15, 255);
  sizes.push_back(250);
  ASSERT_TRUE(page->context().replaceCodeText(zeroBlocks(sizes)));
  Bytes full(kImage, 0);
  std::size_t at = kImage - 1;
  full[at] = 16;
  for (int size : sizes) {
    full[--at] = std::uint8_t(size);
    at -= std::size_t(size);
  }
  EXPECT_TRUE(slotHolds(0, full));
  EXPECT_EQ(saves(), 1u);

  sizes.back() = 251;
  ASSERT_TRUE(page->context().replaceCodeText(zeroBlocks(sizes)));
  EXPECT_TRUE(page->editor()->overlay()->messages().isEmpty());
  EXPECT_EQ(shortMessage(page->editor()), AppL10n::of().script_not_saved("Script too long: 4092 > 4096"));
  settle();
  EXPECT_EQ(saves(), 1u);
  EXPECT_EQ(imageOf(slot(0)), full);
}

TEST_F(ScriptPage, AnEmptiedSlotIsWrittenAsZerosWithABlockCountOfNone) {
  auto* page = open([](zuvi::testing::DeviceProfile& profile) { profile.script_slots[3] = slotBytes({}, {'z', 'z'}); });
  ASSERT_NE(page, nullptr);
  chooseSlot(page, 3);
  ASSERT_TRUE(editorShown(page));
  EXPECT_EQ(edit(page)->toPlainText(), ".db_0000: 0x7a 0x7a");
  edit(page)->setFocus();
  edit(page)->selectAll();
  QTest::keyClick(edit(page), Qt::Key_Backspace);
  EXPECT_TRUE(slotHolds(3, Bytes(kImage, 0)));
  EXPECT_EQ(saves(), 1u);
}

TEST_F(ScriptPage, TheBadgeRewritesItsBlockInTheNextFormKeepingItsBytes) {
  auto* page = open();
  ASSERT_NE(page, nullptr);
  chooseSlot(page, 1);
  ASSERT_TRUE(editorShown(page));
  const auto& badges = page->editor()->overlay()->badges();
  ASSERT_EQ(badges.size(), 1u);
  EXPECT_EQ(badges[0]->text(), "HEX");
  const QStringList forms = {R"(.db_0000: "hi")", QStringLiteral(u".db_0000: u\"\u6968\""), R"(.db_0000: h"\68\69")",
                             ".db_0000: 0x68 0x69"};
  const QStringList labels = {"GBK", "UTF16", "HID Key", "HEX"};
  for (int i = 0; i < forms.size(); ++i) {
    QTest::mouseClick(badges[0], Qt::LeftButton);
    EXPECT_EQ(edit(page)->lineText(0), forms[i]);
    EXPECT_EQ(badges[0]->text(), labels[i]);
    EXPECT_TRUE(page->editor()->overlay()->messages().isEmpty());
  }
  settle();
  EXPECT_EQ(saves(), 0u) << "the bytes stay the same";
}

TEST_F(ScriptPage, TheInstructionPanelEditsTheCursorLine) {
  auto* page = open();
  ASSERT_NE(page, nullptr);
  CodeEdit* code = edit(page);
  InstructionPanel* panel = page->editor()->infoPanel();

  cursorTo(code, 2);  // PRESS_GK hidkey_A
  ASSERT_EQ(panel->instructionChoice()->value(), 0x11);
  ASSERT_EQ(panel->operandEditors().size(), 1u);
  auto* key = dynamic_cast<DropDownSingleSelection*>(panel->operandEditors()[0]);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->value(), 0x04);
  EXPECT_NE(panel->description(), "No description");
  choose(key, 0x05);
  EXPECT_EQ(code->lineText(2), "PRESS_GK hidkey_B");
  Bytes expected = imageOf(original[0]);
  expected[4] = 0x05;
  EXPECT_TRUE(slotHolds(0, expected));
  choose(key, 0x06);
  expected[4] = 0x06;
  EXPECT_TRUE(slotHolds(0, expected));
  EXPECT_EQ(saves(), 2u);
  EXPECT_EQ(panel->operandEditors()[0], key) << "the list stays while the line's instruction does";

  // A number operand: SLEEP's delay.
  cursorTo(code, 3);
  auto* delay = dynamic_cast<NumberOptions*>(panel->operandEditors().at(0));
  ASSERT_NE(delay, nullptr);
  EXPECT_EQ(delay->value(), 20);
  delay->lineEdit()->selectAll();
  QTest::keyClicks(delay->lineEdit(), "7");
  EXPECT_EQ(code->lineText(3), "SLEEP 7");

  // A label line holds no instruction; a jump to a label shows 0.
  cursorTo(code, 1);
  EXPECT_EQ(panel->instructionChoice()->value(), script_editor::kNoInstruction);
  EXPECT_TRUE(panel->operandEditors().empty());
  EXPECT_EQ(panel->description(), "No description");
  cursorTo(code, 6);
  ASSERT_EQ(panel->operandEditors().size(), 2u);
  EXPECT_EQ(dynamic_cast<DropDownSingleSelection*>(panel->operandEditors()[0])->value(), 4);  // R0
  EXPECT_EQ(dynamic_cast<NumberOptions*>(panel->operandEditors()[1])->value(), 0);

  // An empty line takes the instruction chosen, every operand 0.
  cursorTo(code, 7);
  EXPECT_EQ(panel->instructionChoice()->value(), script_editor::kNoInstruction);
  choose(panel->instructionChoice(), 0x6E);
  EXPECT_EQ(code->lineText(7), "MOV V0  V0");
  ASSERT_EQ(panel->operandEditors().size(), 2u);

  // A register id without a name shows register id 4.
  code->replaceLine(7, "SLEEP_VAL REG_200");
  EXPECT_EQ(dynamic_cast<DropDownSingleSelection*>(panel->operandEditors().at(0))->value(), 4);
}

// The descriptions are the instruction table's in Chinese; the user reads
// them in the language picked, and again after a change of language.
TEST_F(ScriptPage, TheInstructionPanelDescribesInTheUsersLanguage) {
  auto* page = open();
  ASSERT_NE(page, nullptr);
  CodeEdit* code = edit(page);
  InstructionPanel* panel = page->editor()->infoPanel();

  cursorTo(code, 2);  // PRESS_GK hidkey_A
  EXPECT_EQ(panel->description(), "Keyboard: key i down\nHID key code");
  EXPECT_EQ(page_test::cjkTexts(page_test::visibleTexts(window())), QStringList{});
  AppLocale::setLocate(QLocale(QStringLiteral("ru")));
  settle();
  EXPECT_EQ(panel->description(), QStringLiteral("Клавиатура: клавиша i нажата\nHID-код клавиши"));
  AppLocale::setLocate(QLocale(QStringLiteral("zh")));
  settle();
  EXPECT_EQ(panel->description(), Instructions::instrDescs().value(0x11));
  AppLocale::setLocate(std::nullopt);
  settle();
  EXPECT_EQ(panel->description(), "Keyboard: key i down\nHID key code");

  // Every instruction, as the user picks it on an empty line.
  cursorTo(code, 7);
  for (const InstrInfo& info : Instructions::instrs()) {
    code->replaceLine(7, Instr::empty(info).toString());
    ASSERT_EQ(panel->instructionChoice()->value(), info.opcode) << info.mnemonic.toStdString();
    EXPECT_FALSE(panel->description().isEmpty()) << info.mnemonic.toStdString();
    EXPECT_EQ(page_test::cjkTexts({panel->description()}), QStringList{}) << info.mnemonic.toStdString();
  }
  code->replaceLine(7, QString());
  EXPECT_EQ(panel->description(), "No description");
}

TEST_F(ScriptPage, ThePromptListOffersWordsHoldingTheTypedLetters) {
  auto* page = open();
  ASSERT_NE(page, nullptr);
  CodeEdit* code = edit(page);
  PromptCompleter* prompts = code->completer();
  typeAtEnd(code, "mpr");
  ASSERT_TRUE(prompts->isOpen());
  const auto& offered = prompts->offered();
  const auto wanted = std::find(offered.begin(), offered.end(), script_editor::CodeAsmPrompt{"MOV_PC2REG", "instr"});
  ASSERT_NE(wanted, offered.end());
  EXPECT_EQ(prompts->popup()->size(), script_editor::promptPopupSize(int(offered.size())));
  EXPECT_EQ(prompts->popup()->currentIndex().row(), 0);
  for (auto row = offered.begin(); row != wanted; ++row) QTest::keyClick(prompts->popup(), Qt::Key_Down);
  shoot(prompts->popup(), "script_editor_prompts");
  QTest::keyClick(prompts->popup(), Qt::Key_Return);
  EXPECT_FALSE(prompts->isOpen());
  EXPECT_EQ(code->lineText(7), "MOV_PC2REG");
  // A word nothing holds closes the list.
  QTest::keyClicks(code, " qqq");
  EXPECT_FALSE(prompts->isOpen());
  // A whole word: the longer ones are offered, none picked until Down.
  QTest::keyClick(code, Qt::Key_Return);
  QTest::keyClicks(code, "MOV");
  ASSERT_TRUE(prompts->isOpen());
  EXPECT_FALSE(prompts->popup()->currentIndex().isValid());
  const QString first = prompts->offered().front().word;
  EXPECT_NE(first, "MOV");
  QTest::keyClick(prompts->popup(), Qt::Key_Down);
  EXPECT_EQ(prompts->popup()->currentIndex().row(), 0);
  QTest::keyClick(prompts->popup(), Qt::Key_Return);
  EXPECT_EQ(code->lineText(8), first);
}

// Where a keyboard's keys go: into the open prompt list, which passes on
// what it does not take, else into the text. A closed list gives the text
// its window back, as a desktop does (the offscreen platform leaves the
// closed list's window active).
QWidget* keyTarget(CodeEdit* code) {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup;
  if (!code->hasFocus()) {
    code->activateWindow();
    EXPECT_TRUE(processUntil([&] { return code->hasFocus(); }));
  }
  return code;
}
void pressKeys(CodeEdit* code, const QString& text) {
  for (const QChar c : text) QTest::keyClick(keyTarget(code), c.toLatin1());
}
void pressKey(CodeEdit* code, Qt::Key key) { QTest::keyClick(keyTarget(code), key); }

TEST_F(ScriptPage, EnterAndTabKeepANumberALabelACommentOrANameAsTyped) {
  constexpr std::uint8_t kR0 = 4, kR1 = 5, kRet = 0x55;
  struct Case {
    const char* name;
    // Lines typed key by key, each ended by Enter; the last by `lastKey`.
    QStringList lines;
    Qt::Key lastKey;
    QString text;  // the editor's text afterwards
    Bytes code;
    Bytes block;
  };
  const Case cases[] = {
      {"decimal", {"SLEEP 20"}, Qt::Key_Return, "SLEEP 20\n", {0x06, 20}, {}},
      {"one digit", {"MOV8 R0 3"}, Qt::Key_Return, "MOV8 R0 3\n", {0x6F, kR0, 3}, {}},
      {"hexadecimal", {"MOV8 R0 0x1F"}, Qt::Key_Return, "MOV8 R0 0x1F\n", {0x6F, kR0, 0x1F}, {}},
      {"negative", {"MOV8SX R0 -12"}, Qt::Key_Return, "MOV8SX R0 -12\n", {0x8C, kR0, 0xF4}, {}},
      {"comment", {"SLEEP 20 ; wait"}, Qt::Key_Return, "SLEEP 20 ; wait\n", {0x06, 20}, {}},
      {"label", {".start:", "JMP start"}, Qt::Key_Return, ".start:\nJMP start\n", {0x02, 0x00, 0x00}, {}},
      {"data block", {".done: 1 2", "MOV16 R0 done"}, Qt::Key_Return, ".done: 1 2\nMOV16 R0 done\n",
       {0x70, kR0, 0xF8, 0x0F}, {1, 2}},
      {"number and Tab", {"SLEEP 20"}, Qt::Key_Tab, "SLEEP 20\t", {0x06, 20}, {}},
      {"label and Tab", {".again:", "JMP again"}, Qt::Key_Tab, ".again:\nJMP again\t", {0x02, 0x00, 0x00}, {}},
      // Names typed whole: the list offers longer ones, but only a pick takes one.
      {"key name", {"PRESS_GK hidkey_A"}, Qt::Key_Return, "PRESS_GK hidkey_A\n", {0x11, 0x04}, {}},
      {"register", {"SLEEP_VAL R1"}, Qt::Key_Return, "SLEEP_VAL R1\n", {0x0A, kR1}, {}},
      {"register in lower case", {"SLEEP_VAL r1"}, Qt::Key_Return, "SLEEP_VAL r1\n", {0x0A, kR1}, {}},
      {"mnemonic", {"RET"}, Qt::Key_Return, "RET\n", {kRet}, {}},
      {"key name and Tab", {"PRESS_GK hidkey_F1"}, Qt::Key_Tab, "PRESS_GK hidkey_F1\t", {0x11, 0x3A}, {}},
  };
  auto* page = open();
  ASSERT_NE(page, nullptr);
  chooseSlot(page, 2);
  ASSERT_TRUE(editorShown(page));
  CodeEdit* code = edit(page);
  code->setFocus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(code, Qt::Key_Delete);
    ASSERT_TRUE(code->toPlainText().isEmpty());
    for (qsizetype i = 0; i < c.lines.size(); ++i) {
      pressKeys(code, c.lines[i]);
      pressKey(code, i + 1 < c.lines.size() ? Qt::Key_Return : c.lastKey);
    }
    EXPECT_EQ(code->toPlainText(), c.text);
    EXPECT_FALSE(code->completer()->isOpen());
    EXPECT_TRUE(page->editor()->overlay()->messages().isEmpty());
    EXPECT_TRUE(slotHolds(2, imageOf(slotBytes(c.code, c.block))));
  }
}

TEST_F(ScriptPage, TheHexViewShowsTheSlotAsReadThenWhatASaveWrites) {
  AppSettings::devMode = true;
  auto* page = open();
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->toolbar()->hexButton(), nullptr);
  EXPECT_EQ(page->editor()->hexView(), nullptr);
  QTest::mouseClick(page->toolbar()->hexButton(), Qt::LeftButton);
  HexView* hex = page->editor()->hexView();
  ASSERT_NE(hex, nullptr);
  EXPECT_EQ(hex->table()->rowCount(), 256);
  EXPECT_EQ(hex->table()->data(hex->table()->index(0, 1), Qt::DisplayRole).toString(), "6f");
  EXPECT_EQ(hex->table()->data(hex->table()->index(255, 16), Qt::DisplayRole).toString(), "a5");

  typeAtEnd(edit(page), "NOP");
  ASSERT_TRUE(processUntil([&] { return saves() == 1; }));
  // The image written: four bytes short of the slot.
  EXPECT_EQ(hex->table()->data(hex->table()->index(0, 16), Qt::DisplayRole).toString(), "01");
  EXPECT_EQ(hex->table()->data(hex->table()->index(255, 12), Qt::DisplayRole).toString(), "00");
  EXPECT_EQ(hex->table()->data(hex->table()->index(255, 13), Qt::DisplayRole).toString(), "");
  shoot(frame, "script_editor_hex_view");

  QTest::mouseClick(page->toolbar()->hexButton(), Qt::LeftButton);
  EXPECT_EQ(page->editor()->hexView(), nullptr);
  EXPECT_EQ(ScriptPageOptions::tools().value(), ScriptTool::none);
}

TEST_F(ScriptPage, AFailedSlotReadOffersRetry) {
  timing.reply_limit = kSilentDeviceReplyLimit;
  auto* page = open();
  ASSERT_NE(page, nullptr);
  scriptSlots(0).fault_at(fw::kScripts, 0, {.drop = 1000});
  chooseSlot(page, 1);
  ASSERT_TRUE(processUntil([&] { return page->editor()->state() == DevicePage::State::failed; }));
  EXPECT_EQ(page->context().codeEditor(), nullptr);
  EXPECT_FALSE(page->context().replaceCodeText("NOP"));
  auto* retry = find<QPushButton>(page->editor(), "pageRetry");
  ASSERT_NE(retry, nullptr);
  EXPECT_TRUE(retry->isVisible());
  scriptSlots(0).fault_at(fw::kScripts, 0, {});
  QTest::mouseClick(retry, Qt::LeftButton);
  ASSERT_TRUE(editorShown(page));
  EXPECT_EQ(edit(page)->toPlainText(), ".db_0000: 0x68 0x69\nMOV16 R0  4088\n");
}

TEST_F(ScriptPage, ASlotThatHoldsNoScriptSaysWhyAndIsNotWritten) {
  auto* page = open([](zuvi::testing::DeviceProfile& profile) { profile.script_slots[4] = slotBytes({0xEE}); });
  ASSERT_NE(page, nullptr);
  chooseSlot(page, 4);
  ASSERT_TRUE(processUntil([&] { return page->editor()->state() == DevicePage::State::failed; }));
  auto* why = find<QLabel>(page->editor(), "pageFailureText");
  ASSERT_NE(why, nullptr);
  EXPECT_TRUE(why->text().startsWith(AppL10n::of().script_unreadable("Invalid opcode"))) << why->text().toStdString();
  EXPECT_EQ(page->editor()->saveAction(), nullptr);
  // Nor does the save button write anything.
  QTest::mouseClick(page->toolbar()->autoSaveBox(), Qt::LeftButton);
  ASSERT_TRUE(page->toolbar()->saveButton()->isEnabled());
  QTest::mouseClick(page->toolbar()->saveButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(saves(), 0u);
}

TEST_F(ScriptPage, SlotsPickedInQuickSuccessionShowTheLastOnesScript) {
  auto* page = open();
  ASSERT_NE(page, nullptr);
  chooseSlot(page, 1);
  chooseSlot(page, 2);
  chooseSlot(page, 0);
  ASSERT_TRUE(editorShown(page));
  EXPECT_EQ(page->editor()->slot(), 0);
  EXPECT_EQ(edit(page)->toPlainText(), kBurstText);
  int shown = 0;
  for (QWidget* child : page->findChildren<QWidget*>())
    shown += dynamic_cast<ScriptEditor*>(child) && child->isVisible();
  EXPECT_EQ(shown, 1);
}

TEST_F(ScriptPage, ARenameKeepsTheTextNotYetWritten) {
  auto* page = open();
  ASSERT_NE(page, nullptr);
  QTest::mouseClick(page->toolbar()->autoSaveBox(), Qt::LeftButton);
  typeAtEnd(edit(page), "NOP");
  ScriptEditor* editor = page->editor();
  dialogs.answerNext([](QDialog* dialog) {
    auto* field = find<QLineEdit>(dialog, "textField");
    EXPECT_EQ(field->text(), "burst");
    field->setText("fast burst");
    find<QAbstractButton>(dialog, "ok")->click();
  });
  QTest::mouseClick(page->renameButton(), Qt::LeftButton);
  Bytes name;
  for (char c : std::string("fast burst")) name.insert(name.end(), {std::uint8_t(c), 0});
  name.resize(64, 0);
  ASSERT_TRUE(processUntil([&] { return model(0).record(fw::kScriptNames, 0) == name; }));
  EXPECT_EQ(page->slotList()->options()[0].second, "fast burst");
  EXPECT_EQ(page->editor(), editor);
  EXPECT_EQ(edit(page)->toPlainText(), kBurstText + "NOP");
  EXPECT_TRUE(unsaved(frame->configuration().device()));
  EXPECT_EQ(saves(), 0u);
}

TEST_F(ScriptPage, TheContextReplacesTheWholeTextAsAnEdit) {
  auto* page = open();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->context().codeEditor(), edit(page));
  EXPECT_EQ(page->context().codeText(), kBurstText);
  ASSERT_TRUE(page->context().replaceCodeText("SLEEP 1\n"));
  EXPECT_EQ(edit(page)->toPlainText(), "SLEEP 1\n");
  EXPECT_TRUE(slotHolds(0, imageOf(slotBytes({0x06, 0x01}))));
  edit(page)->undo();
  EXPECT_EQ(edit(page)->toPlainText(), kBurstText);
}

TEST_F(ScriptPage, ImportedFilesReplaceTheTextAndNameTheSlot) {
  auto* page = open();
  ASSERT_NE(page, nullptr);
  struct Case {
    const char* file;
    QString text;              // the editor's text afterwards
    QString name;              // slot 0's name afterwards
    QString failure;           // the start of the short message; empty when imported
  };
  const QString copyPaste =
      ".loc_0000:\nPRESS_SK hidkey_L_Ctrl\nPRESS_GK hidkey_C\nSLEEP 30\nRELEASE_GK hidkey_C\n"
      "RELEASE_SK hidkey_L_Ctrl\nSLEEP_U16 300\nPRESS_SK hidkey_L_Ctrl\nPRESS_GK hidkey_V\n"
      "RELEASE_GK hidkey_V\nRELEASE_SK hidkey_L_Ctrl\nSLEEP_X256 4\nJMP loc_0000\nEND";
  const QString pointer = "MO_XYZ 2  -1\nTB_XY 1920  1080\nEND";
  const QString makro = QString::fromUtf8("Makro \xc3\x84 \xe5\xae\x8f");
  const Case cases[] = {
      {"copy_paste_loop.json", copyPaste, "Copy & paste", {}},
      // The name is UTF-8 text.
      {"utf8_name.json", pointer, makro, {}},
      // Without a name the slot keeps its own.
      {"without_name.json", "PRESS_MK hidmouse_0\nRELEASE_MK hidmouse_0\nEND", makro, {}},
      // Files that are no script change nothing.
      {"cut_short.json", "PRESS_MK hidmouse_0\nRELEASE_MK hidmouse_0\nEND", makro,
       "Fail to import json: parse error at line 1, column 79"},
      {"latin1_name.json", "PRESS_MK hidmouse_0\nRELEASE_MK hidmouse_0\nEND", makro,
       "Fail to import json: parse error at line 1, column 18"},
  };
  std::size_t written = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ScriptEditor* editor = page->editor();
    importFile(page, c.file);
    EXPECT_EQ(page->editor(), editor) << "the editor stays";
    EXPECT_EQ(edit(page)->toPlainText(), c.text);
    EXPECT_TRUE(page->editor()->overlay()->messages().isEmpty());
    EXPECT_TRUE(processUntil([&] { return slotName(0) == c.name; })) << slotName(0).toStdString();
    EXPECT_EQ(page->slotList()->options()[0].second, c.name);
    const QString message = shortMessage(page);
    if (c.failure.isEmpty()) {
      EXPECT_EQ(message, "");
      // Auto Save writes the imported script.
      ++written;
      EXPECT_TRUE(processUntil([&] { return saves() == written; }));
    } else {
      EXPECT_TRUE(message.startsWith(c.failure)) << message.toStdString();
    }
    settle();
    EXPECT_EQ(saves(), written);
  }
  EXPECT_EQ(slotName(1), "paste");
  EXPECT_TRUE(unsaved(frame->configuration().device()));
  // The imported script is in the slot: a new editor reads it back.
  chooseSlot(page, 1);
  ASSERT_TRUE(editorShown(page));
  chooseSlot(page, 0);
  ASSERT_TRUE(editorShown(page));
  EXPECT_EQ(edit(page)->toPlainText(), "PRESS_MK hidmouse_0\nRELEASE_MK hidmouse_0\n");
}

// A script the slot does not hold: typed with Auto Save off, or a text
// with messages. Picking another slot or importing a file asks first; a
// rename keeps the text and does not ask (tested above).
TEST_F(ScriptPage, AScriptNotYetWrittenGoesOnlyWhenTheUserAgrees) {
  struct Case {
    bool autoSave;
    const char* typed;
    bool import;  // else another slot is picked
    bool drop;
  };
  const Case cases[] = {
      {false, "NOP", false, false}, {false, "NOP", false, true}, {true, "FOO", false, true},
      {false, "NOP", true, false},  {false, "NOP", true, true},  {true, "FOO", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.typed << (c.import ? " import" : " slot") << (c.drop ? " dropped" : " kept"));
    resetOptions();
    auto* page = open();
    ASSERT_NE(page, nullptr);
    if (!c.autoSave) QTest::mouseClick(page->toolbar()->autoSaveBox(), Qt::LeftButton);
    ASSERT_FALSE(page->editor()->holdsUnwrittenScript());
    typeAtEnd(edit(page), c.typed);
    settle();
    ASSERT_TRUE(page->editor()->holdsUnwrittenScript());
    ScriptEditor* editor = page->editor();

    if (c.import) {
      importFile(page, "copy_paste_loop.json", c.drop);
    } else {
      answerDrop(c.drop);
      chooseSlot(page, 1);
      ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
    }
    settle();
    if (c.drop && !c.import) {
      ASSERT_TRUE(editorShown(page));
      EXPECT_EQ(page->editor()->slot(), 1);
      EXPECT_EQ(ScriptPageOptions::selectedScript, 1);
      EXPECT_EQ(page->slotList()->value(), 1);
    } else {
      EXPECT_EQ(page->editor(), editor);
      EXPECT_EQ(ScriptPageOptions::selectedScript, 0);
      EXPECT_EQ(page->slotList()->value(), 0);
    }
    const bool imported = c.drop && c.import;
    if (!c.drop) {
      EXPECT_EQ(edit(page)->toPlainText(), kBurstText + c.typed);
    }
    if (imported) {
      EXPECT_TRUE(edit(page)->toPlainText().startsWith(".loc_0000:\nPRESS_SK hidkey_L_Ctrl\n"));
    }
    const QString name = imported ? "Copy & paste" : "burst";
    EXPECT_TRUE(processUntil([&] { return slotName(0) == name; }));
    EXPECT_EQ(slot(0), original[0]) << "nothing written without Auto Save";
    unplugAll();
  }
}

// Every way out of the page asks about a script not yet written, as a slot
// switch does: kept, the page stays with its text; dropped, the way out
// goes on. Either way the slot holds what it held.
using ways_out::WayOut;

class LeavingAnUnwrittenScript : public ScriptPage, public ::testing::WithParamInterface<std::tuple<WayOut, bool>> {};

TEST_P(LeavingAnUnwrittenScript, AsksFirst) {
  const auto [way, drop] = GetParam();
  followUnsavedChanges();
  // No device of this test has unsaved changes, whatever earlier tests
  // left: closing the window asks nothing about them.
  unhookBeforeLeave();
  watchCloseRequests(window());
  auto* page = open();
  ASSERT_NE(page, nullptr);
  const page_test::ZuviDevice other = plug("keypad").front();
  ++plugged;
  QTest::mouseClick(page->toolbar()->autoSaveBox(), Qt::LeftButton);
  typeAtEnd(edit(page), "NOP");
  settle();
  ASSERT_TRUE(page->editor()->holdsUnwrittenScript());

  answerDrop(drop);
  ways_out::take(way, frame, window(), other);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); })) << "the way out did not ask";
  settle();
  ways_out::expectTakenOrKept(way, drop, frame, page, ConfigPage::script, window(), other);
  if (!drop) {
    EXPECT_EQ(edit(page)->toPlainText(), kBurstText + "NOP");
  }
  settle();
  EXPECT_EQ(slot(0), original[0]) << "nothing written without Auto Save";
  EXPECT_EQ(saves(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, LeavingAnUnwrittenScript,
                         ::testing::Combine(ways_out::everyWayOut(),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return ::testing::PrintToString(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "Dropped" : "Kept");
                         });

// A name the slot cannot hold leaves the slot's own, and the user is told;
// the script is imported all the same.
TEST_F(ScriptPage, AnImportedNameTheSlotCannotHoldIsSaid) {
  auto* page = open();
  ASSERT_NE(page, nullptr);
  importFile(page, "long_name.json");
  EXPECT_EQ(edit(page)->toPlainText(), "MO_XYZ 2  -1\nTB_XY 1920  1080\nEND");
  EXPECT_EQ(shortMessage(page),
            AppL10n::of().script_name_too_long(QStringLiteral("A pointer script whose name runs past the slot")));
  EXPECT_TRUE(processUntil([&] { return saves() == 1; }));
  settle();
  EXPECT_EQ(slotName(0), "burst");
  EXPECT_EQ(page->slotList()->options()[0].second, "burst");
  EXPECT_TRUE(writesOf(product, fw::kScriptNames).empty());
}

TEST_F(ScriptPage, TheRecorderPanelShowsBesideTheEditorAndTransfersItsLines) {
  AppSettings::devMode = true;
  auto* page = open();
  ASSERT_NE(page, nullptr);
  IconButton* recorderButton = page->toolbar()->recorderButton();
  EXPECT_EQ(recorderButton->toolTip(), AppL10n::of().script_recorder());
  EXPECT_EQ(page->toolbar()->importButton()->toolTip(), AppL10n::of().import_v3_script());
  EXPECT_EQ(page->editor()->recorder(), nullptr);

  // The hex view gives way to the panel and back.
  QTest::mouseClick(page->toolbar()->hexButton(), Qt::LeftButton);
  ASSERT_NE(page->editor()->hexView(), nullptr);
  QTest::mouseClick(recorderButton, Qt::LeftButton);
  EXPECT_EQ(ScriptPageOptions::tools().value(), ScriptTool::recorder);
  EXPECT_EQ(page->editor()->hexView(), nullptr);
  ScriptRecorderWidget* panel = page->editor()->recorder();
  ASSERT_NE(panel, nullptr);
  settle();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->width(), 320);
  // Right of the text.
  EXPECT_GT(panel->mapTo(page, QPoint()).x(), edit(page)->mapTo(page, QPoint()).x() + edit(page)->width() - 1);
  auto* lines = find<QPlainTextEdit>(panel, "recorderLines");
  EXPECT_NE(lines->document()->findChild<QSyntaxHighlighter*>(), nullptr) << "highlighted as script text";

  // The transfer replaces the whole text, which assembles as typed text does.
  lines->setPlainText("PRESS_GK hidkey_B\nSLEEP 40\nRELEASE_GK hidkey_B\n");
  find<QAbstractButton>(panel, "recorderTransfer")->click();
  EXPECT_EQ(edit(page)->toPlainText(), "PRESS_GK hidkey_B\nSLEEP 40\nRELEASE_GK hidkey_B\n");
  EXPECT_EQ(page->editor()->saveAction()->accepted()->instrs.size(), 3);
  EXPECT_TRUE(slotHolds(0, imageOf(slotBytes({0x11, 0x05, 0x06, 40, 0x19, 0x05}))));
  edit(page)->undo();
  EXPECT_EQ(edit(page)->toPlainText(), kBurstText) << "one edit";

  // The panel is a choice of the page: the next slot's editor shows it too.
  chooseSlot(page, 1);
  ASSERT_TRUE(editorShown(page));
  ASSERT_NE(page->editor()->recorder(), nullptr);
  QTest::mouseClick(recorderButton, Qt::LeftButton);
  EXPECT_EQ(ScriptPageOptions::tools().value(), ScriptTool::none);
  EXPECT_EQ(page->editor()->recorder(), nullptr);
  EXPECT_FALSE(page->editor()->findChild<QWidget*>("toolPanel")->isVisible());
}

TEST_F(ScriptPage, WorksInA700PxWindowWithEverySidePanel) {
  AppSettings::devMode = true;
  auto* page = open();
  ASSERT_NE(page, nullptr);
  auto* slotList = page->slotList();
  ScriptToolbar* toolbar = page->toolbar();
  const auto top = [&](QWidget* widget) { return widget->mapTo(window(), QPoint()).y(); };
  const auto right = [&](QWidget* widget) { return widget->mapTo(window(), QPoint(widget->width(), 0)).x(); };

  // Wide, the toolbar stands at the right end of the slot's row.
  window()->resize(1400, 800);
  settle();
  EXPECT_LT(top(toolbar), top(slotList) + slotList->height());
  EXPECT_EQ(right(toolbar), right(page->editor()));
  const auto toolbarShowsBoxes = [&] {
    for (QCheckBox* box : {toolbar->autoSaveBox(), toolbar->jumpLabelBox()})
      EXPECT_TRUE(toolbar->rect().contains(box->geometry())) << box->objectName().toStdString();
  };
  toolbarShowsBoxes();

  for (const ScriptTool tool : {ScriptTool::none, ScriptTool::recorder, ScriptTool::hexView}) {
    SCOPED_TRACE(int(tool));
    ScriptPageOptions::tools().set(tool);
    window()->resize(700, 800);
    settle();
    EXPECT_LE(window()->minimumSizeHint().width(), 700);
    EXPECT_EQ(window()->width(), 700);
    // Narrow, the toolbar wraps below the slot; nothing ends past the page.
    EXPECT_GE(top(toolbar), top(slotList) + slotList->height());
    EXPECT_LE(right(toolbar), right(page));
    toolbarShowsBoxes();
    EXPECT_LE(right(page->editor()), right(page));
    if (QWidget* panel = page->editor()->findChild<QWidget*>("toolPanel"); panel->isVisible()) {
      EXPECT_LE(right(panel), right(page));
    }
    EXPECT_GE(edit(page)->width(), 200) << "room to read a line of script";
  }
}

TEST_F(ScriptPage, Screenshots) {
  auto* page = open();
  ASSERT_NE(page, nullptr);
  page->context().replaceCodeText(
      ".greeting: \"hello\"\n"
      ".keys: h\"zuvi\"\n"
      "MOV8 R0  5\n"
      ".loop:\n"
      "PRESS_GK hidkey_A  ; press\n"
      "SLEEP 20\n"
      "RELEASE_GK hidkey_A\n"
      "JZ R1  done\n"
      "MOV16 R2  greeting\n"
      "PRESS_GK hidkey_Nope\n"
      "DJNZ R0  loop\n"
      "FOO R0\n"
      "JMP loop\n"
      ".done:\n"
      "EXIT\n");
  settle();
  EXPECT_EQ(page->editor()->overlay()->messages().size(), 2);
  EXPECT_EQ(page->editor()->arrows()->lanes().highestLane, 2);
  cursorTo(edit(page), 4);
  shoot(frame, "script_editor");
  window()->resize(1000, 700);
  shoot(frame, "script_editor_narrow");

  window()->resize(1400, 860);
  QTest::mouseClick(page->toolbar()->recorderButton(), Qt::LeftButton);
  ASSERT_NE(page->editor()->recorder(), nullptr);
  find<QPlainTextEdit>(page->editor()->recorder(), "recorderLines")
      ->setPlainText("PRESS_GK hidkey_H\nSLEEP 84\nRELEASE_GK hidkey_H\nSLEEP_U16 412\nTB_XY 640  480\n"
                     "SLEEP 5\nPRESS_MK hidmouse_0\nSLEEP 96\nRELEASE_MK hidmouse_0\nMO_XYZ 2  -1\n");
  shoot(frame, "script_assets_recorder");
}

}  // namespace
