// The standard-key editor and its dialog: the names the field shows for
// the bytes it gets under either OS layout, what the dialog lets the user
// pick for each argument type and the bytes OK writes, Cancel, the OS switch
// inside the dialog, and the key page's way in (openKeyboardDialog).
// Screenshots of the dialog in light and dark, for both layouts.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "keys/keys_test_support.hpp"
#include "logic/keys/qwerty.hpp"
#include "logic/keys/selected_os_key_layout.hpp"
#include "pages/page_harness.hpp"
#include "support/log_capture.hpp"
#include "widgets/key_options/keyboard_keys.hpp"
#include "widgets/key_options/keyboard_keys_dialog.hpp"
#include "widgets/keyboard/keyboard.hpp"

namespace {

using page_test::processUntil;
using page_test::settle;

constexpr int kKey = Qwerty::kKeyRow;
constexpr int kMod = Qwerty::kModifierRow;

// One pick in the dialog: the drawn key of this kind and value, or the
// button of an undrawn key.
struct Pick {
  int kind;
  int value;
  bool button = false;
};

class KeyboardKeysEditor : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    SelectedOsKeyLayout::select(SelectedOsKeyLayout::kWindows);
  }
  void TearDown() override {
    SelectedOsKeyLayout::select(SelectedOsKeyLayout::kWindows);
    PageTest::TearDown();
  }

  // An editor at the top of the window; what it writes goes to `written`.
  KeyboardKeyOptions* build(const QString& argType, std::vector<int> bytes, const QString& label = "Keys") {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* editor = new KeyboardKeyOptions(label, argType, std::move(bytes),
                                          [this](const std::vector<int>& b) { written.push_back(b); });
    editor->setFixedWidth(320);
    column->addWidget(editor);
    column->addStretch();
    show(page);
    return editor;
  }

  static QLineEdit* field(KeyboardKeyOptions* editor) {
    return page_test::find<QLineEdit>(editor, QStringLiteral("keyboardKeysField"));
  }

  // The dialog open now, laid out; nullptr (a failed expectation) when none opens.
  static KeyboardKeysDialog* openedDialog() {
    KeyboardKeysDialog* dialog = nullptr;
    EXPECT_TRUE(processUntil([&] {
      dialog = dynamic_cast<KeyboardKeysDialog*>(page_test::openDialog(QStringLiteral("keyboardKeysDialog")));
      return dialog != nullptr;
    }));
    settle();
    return dialog;
  }

  // Clicks the editor's field; the dialog that opens.
  static KeyboardKeysDialog* openByClick(KeyboardKeyOptions* editor) {
    QTest::mouseClick(field(editor), Qt::LeftButton);
    return openedDialog();
  }

  static void pick(KeyboardKeysDialog* dialog, const Pick& pick) {
    if (pick.button) {
      auto* button = page_test::find<QAbstractButton>(dialog, QStringLiteral("addedKey%1").arg(pick.value));
      ASSERT_NE(button, nullptr) << "no button for usage " << pick.value;
      button->click();
      return;
    }
    Keyboard* keyboard = dialog->keyboard();
    for (const KeyHolder& key : keyboard->keys())
      if (key->value()->mode == pick.kind && key->value()->value == pick.value) {
        QTest::mouseClick(keyboard, Qt::LeftButton, {}, keyboard->keyBox(key).center().toPoint());
        return;
      }
    ADD_FAILURE() << "no drawn key of kind " << pick.kind << " and value " << pick.value;
  }

  static void close(KeyboardKeysDialog* dialog, const char* button) {
    const QPointer<KeyboardKeysDialog> alive(dialog);
    page_test::find<QAbstractButton>(dialog, QString::fromLatin1(button))->click();
    EXPECT_TRUE(processUntil([&] { return !alive || !alive->isVisible(); }));
  }

  static std::vector<std::int64_t> valuesOf(const QList<KeyLayout>& rows) {
    std::vector<std::int64_t> values;
    for (const KeyLayout& row : rows) values.push_back(row.value);
    return values;
  }

  std::vector<std::vector<int>> written;
};

TEST_F(KeyboardKeysEditor, ShowsTheNamesOfItsBytesInTheChosenLayout) {
  const struct {
    QString argType;
    std::vector<int> bytes;
    int os;
    QString text;
  } cases[] = {
      {"mg", {0x03, 0x04}, SelectedOsKeyLayout::kWindows, "Ctrl+Shift+A"},
      // The Linux/Mac labels lose their line breaks.
      {"mg", {0x03, 0x04}, SelectedOsKeyLayout::kLinuxMac, QString::fromUtf8("control⌃+shift⇧+A")},
      {"m", {0x88}, SelectedOsKeyLayout::kLinuxMac, QString::fromUtf8("⌘command+command⌘")},
      // Keys in byte order, modifiers where their byte stands.
      {"gggg", {5, 4, 0, 0}, SelectedOsKeyLayout::kWindows, "B+A"},
      {"gm", {4, 0x01}, SelectedOsKeyLayout::kWindows, "A+Ctrl"},
      // An undrawn key; one that only the Linux/Mac layout has.
      {"g", {224}, SelectedOsKeyLayout::kWindows, "LeftControl"},
      {"g", {102}, SelectedOsKeyLayout::kWindows, ""},
      {"g", {102}, SelectedOsKeyLayout::kLinuxMac, "Power"},
      // Fewer bytes than the type has characters: nothing at all.
      {"mg", {0x03}, SelectedOsKeyLayout::kWindows, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.argType + " " + QString::number(c.os)).toStdString());
    SelectedOsKeyLayout::select(c.os);
    KeyboardKeyOptions* editor = build(c.argType, c.bytes);
    EXPECT_EQ(editor->text(), c.text);
    EXPECT_EQ(field(editor)->text(), c.text);
    EXPECT_EQ(field(editor)->toolTip(), c.text);
    EXPECT_TRUE(field(editor)->isReadOnly());
  }
}

TEST_F(KeyboardKeysEditor, LogsAKeyByteThatNamesNoKey) {
  zuvi::testing::LogCapture log;
  KeyboardKeyOptions* editor = build("mg", {0x02, 0});
  EXPECT_EQ(editor->text(), "Shift");
  EXPECT_TRUE(log.wait_for("Standard key not found: 0"));
}

TEST_F(KeyboardKeysEditor, OkWritesWhatThePicksAllow) {
  const struct {
    const char* name;
    QString argType;
    std::vector<int> bytes;
    std::vector<Pick> picks;
    std::vector<int> written;
    QString text;
  } cases[] = {
      // One key: a second one replaces the first.
      {"single key", "g", {4}, {{kKey, 5}}, {5}, "B"},
      {"single key picked twice", "g", {0}, {{kKey, 6}, {kKey, 5}}, {5}, "B"},
      // Keys in the order picked, then zeros.
      {"key group", "gggg", {0, 0, 0, 0}, {{kKey, 6}, {kKey, 4}}, {6, 4, 0, 0}, "C+A"},
      // A picked key taps off again.
      {"key dropped", "gg", {4, 5}, {{kKey, 4}}, {5, 0}, "B"},
      // Four modifiers in one byte, then the key.
      {"four modifiers", "mggg", {0, 0, 0, 0},
       {{kMod, 1}, {kMod, 2}, {kMod, 4}, {kMod, 8}, {kKey, 4}}, {15, 4, 0, 0}, "Ctrl+Shift+Alt+Win+A"},
      // A fifth modifier pushes out the first one picked.
      {"fifth modifier", "mggg", {0, 0, 0, 0},
       {{kMod, 1}, {kMod, 2}, {kMod, 4}, {kMod, 8}, {kKey, 4}, {kMod, 16}}, {30, 4, 0, 0},
       "Shift+Alt+Win+Ctrl+A"},
      // A modifier byte alone offers no key.
      {"modifiers only", "m", {0}, {{kKey, 4}, {kMod, 2}}, {2}, "Shift"},
      // Bytes follow the type's order, the text shows modifiers first.
      {"key before modifier", "gm", {0, 0}, {{kKey, 4}, {kMod, 1}}, {4, 1}, "Ctrl+A"},
      // Keys that are not drawn are picked by their buttons.
      {"undrawn key", "gg", {0, 0}, {{kKey, 104, true}, {kKey, 4}}, {104, 4}, "F13+A"},
      {"undrawn key replaced", "g", {0}, {{kKey, 104, true}, {kKey, 224, true}}, {224}, "LeftControl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    written.clear();
    KeyboardKeyOptions* editor = build(c.argType, c.bytes);
    KeyboardKeysDialog* dialog = openByClick(editor);
    ASSERT_NE(dialog, nullptr);
    for (const Pick& p : c.picks) pick(dialog, p);
    close(dialog, "ok");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.front(), c.written);
    EXPECT_EQ(editor->text(), c.text);
    EXPECT_FALSE(field(editor)->hasFocus()) << "the field keeps the focus after the dialog";
  }
}

// OK on the keys the dialog opened with is no edit, however the picks came
// back to them; a byte that names no key the field could show stays the
// device's.
TEST_F(KeyboardKeysEditor, OkOnTheKeysItOpenedWithWritesNothing) {
  const struct {
    const char* name;
    QString argType;
    std::vector<int> bytes;
    std::vector<Pick> picks;
  } cases[] = {
      {"untouched", "mg", {0x03, 0x04}, {}},
      {"a key tapped off and on", "mg", {0x03, 0x04}, {{kKey, 4}, {kKey, 4}}},
      {"modifiers picked again in another order", "mg", {0x03, 0x04}, {{kMod, 1}, {kMod, 2}, {kMod, 2}, {kMod, 1}}},
      {"a byte that names no key", "mg", {0x02, 0xFF}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    written.clear();
    KeyboardKeyOptions* editor = build(c.argType, c.bytes);
    const QString shown = editor->text();
    KeyboardKeysDialog* dialog = openByClick(editor);
    ASSERT_NE(dialog, nullptr);
    for (const Pick& p : c.picks) {
      pick(dialog, p);
      // Two taps on one key within the double-tap time would count as one.
      QTest::qWait(320);
    }
    close(dialog, "ok");
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(editor->text(), shown);
  }
}

TEST_F(KeyboardKeysEditor, UndrawnKeyButtonsShowWhetherTheirKeyIsPicked) {
  KeyboardKeyOptions* editor = build("g", {104});
  KeyboardKeysDialog* dialog = openByClick(editor);
  ASSERT_NE(dialog, nullptr);
  auto* f13 = page_test::find<QAbstractButton>(dialog, "addedKey104");
  auto* f14 = page_test::find<QAbstractButton>(dialog, "addedKey105");
  ASSERT_TRUE(f13 && f14);
  EXPECT_TRUE(f13->isChecked());
  EXPECT_FALSE(f14->isChecked());
  f14->click();
  EXPECT_FALSE(f13->isChecked());
  EXPECT_TRUE(f14->isChecked());
  // A drawn key pushes out the undrawn one too.
  pick(dialog, {kKey, 4});
  EXPECT_FALSE(f14->isChecked());
  EXPECT_EQ(valuesOf(dialog->selection()), (std::vector<std::int64_t>{4}));
  close(dialog, "cancel");
}

TEST_F(KeyboardKeysEditor, CancelChangesNothing) {
  KeyboardKeyOptions* editor = build("mg", {0x03, 0x04});
  KeyboardKeysDialog* dialog = openByClick(editor);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(valuesOf(dialog->selection()), (std::vector<std::int64_t>{1, 2, 4}));
  pick(dialog, {kKey, 5});
  pick(dialog, {kMod, 16});
  close(dialog, "cancel");
  EXPECT_TRUE(written.empty());
  EXPECT_EQ(editor->text(), "Ctrl+Shift+A");
  EXPECT_FALSE(field(editor)->hasFocus());

  // The next dialog starts again from what the editor shows.
  dialog = openByClick(editor);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(valuesOf(dialog->selection()), (std::vector<std::int64_t>{1, 2, 4}));
  close(dialog, "cancel");
}

TEST_F(KeyboardKeysEditor, SwitchingTheLayoutKeepsThePicksAndHoldsForTheRun) {
  KeyboardKeyOptions* editor = build("mg", {0x03, 0x04});
  KeyboardKeysDialog* dialog = openByClick(editor);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(page_test::find<QAbstractButton>(dialog, "osWin")->isChecked());
  EXPECT_NE(page_test::find<QAbstractButton>(dialog, "addedKey104"), nullptr);
  EXPECT_EQ(page_test::find<QAbstractButton>(dialog, "addedKey102"), nullptr) << "Power is no Windows key";

  page_test::find<QAbstractButton>(dialog, "osLinuxMac")->click();
  EXPECT_EQ(SelectedOsKeyLayout::osIndex(), SelectedOsKeyLayout::kLinuxMac);
  EXPECT_TRUE(page_test::find<QAbstractButton>(dialog, "osLinuxMac")->isChecked());
  // The editor names its modifiers by the new layout at once.
  EXPECT_EQ(editor->text(), QString::fromUtf8("control⌃+shift⇧+A"));
  // The new keyboard draws the same picks, now as its own keys.
  Keyboard* keyboard = dialog->keyboard();
  ASSERT_EQ(keyboard->selected()->size(), 3u);
  for (const KeyHolder& picked : *keyboard->selected())
    EXPECT_NE(std::find(keyboard->keys().begin(), keyboard->keys().end(), picked), keyboard->keys().end())
        << picked->value()->label.toStdString();
  EXPECT_EQ(dialog->selection().front().label, QString::fromUtf8("control\n⌃"));
  EXPECT_NE(page_test::find<QAbstractButton>(dialog, "addedKey102"), nullptr);

  // The Linux/Mac command key stands where Windows has Alt.
  pick(dialog, {kMod, 8});
  close(dialog, "ok");
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written.front(), (std::vector<int>{0x0B, 0x04}));
  EXPECT_EQ(editor->text(), QString::fromUtf8("control⌃+shift⇧+⌘command+A"));

  // The next dialog, and the next editor, start with the Linux/Mac layout.
  dialog = openByClick(build("g", {102}));
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(page_test::find<QAbstractButton>(dialog, "osLinuxMac")->isChecked());
  EXPECT_TRUE(page_test::find<QAbstractButton>(dialog, "addedKey102")->isChecked());
  close(dialog, "cancel");
}

TEST_F(KeyboardKeysEditor, OpenKeyboardDialogOpensTheLastEditorsDialogWhileItLives) {
  KeyboardKeyOptions* first = build("g", {4}, "First");
  auto* second = new KeyboardKeyOptions("Second", "mg", {0x01, 0x05}, [this](const std::vector<int>& b) {
    written.push_back(b);
  });
  first->parentWidget()->layout()->addWidget(second);
  settle();

  ASSERT_TRUE(KeyboardKeyOptions::openKeyboardDialog());
  KeyboardKeysDialog* dialog = openedDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Second");
  EXPECT_EQ(valuesOf(dialog->selection()), (std::vector<std::int64_t>{1, 5}));
  // OK on the keys it opened with is no edit.
  close(dialog, "ok");
  EXPECT_TRUE(written.empty());

  // Once that editor is gone there is nothing to open, though an older one lives.
  delete second;
  EXPECT_FALSE(KeyboardKeyOptions::openKeyboardDialog());
  EXPECT_FALSE(KeyboardKeyOptions::openKeyboardDialog());
  settle();
  EXPECT_EQ(page_test::openDialog(QStringLiteral("keyboardKeysDialog")), nullptr);
  EXPECT_EQ(first->text(), "A");
}

TEST_F(KeyboardKeysEditor, DialogLooksRightInBothLayouts) {
  KeyboardKeyOptions* editor = build("mggg", {0x03, 0x04, 104, 0});
  shoot(editor->window(), QStringLiteral("keyboard_keys_field"));
  for (int os : {SelectedOsKeyLayout::kWindows, SelectedOsKeyLayout::kLinuxMac}) {
    SelectedOsKeyLayout::select(os);
    shootDialog(
        os == SelectedOsKeyLayout::kWindows ? QStringLiteral("keyboard_keys_dialog_win")
                                            : QStringLiteral("keyboard_keys_dialog_linux_mac"),
        [] {
          EXPECT_TRUE(KeyboardKeyOptions::openKeyboardDialog());
          return openedDialog();
        });
  }
}

}  // namespace
