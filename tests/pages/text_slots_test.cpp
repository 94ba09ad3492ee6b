// The texts and passwords pages against the emulated screen pad: the slots
// as the device holds them, edits written as typed (texts) or when done
// (passwords) and refused when the slot cannot hold them (said for a
// password, whose characters cannot be seen), the encoding choice, rows
// dragged into another order, the key page's copies dropped, and
// screenshots.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "l10n/l10n_wrap.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/page_harness.hpp"
#include "pages/passwd_assets/passwd_assets.hpp"
#include "pages/passwd_assets/passwd_assets_model.hpp"
#include "pages/string_assets/string_assets.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/text_slots/text_slot_list.hpp"

namespace {

using page_test::processUntil;
using page_test::settle;
using page_test::shortMessage;
using zuvi::testing::Bytes;
namespace fw = zuvi::testing::fw_cmd;

constexpr std::uint8_t kUtf8 = 4;
constexpr std::uint8_t kUtf16 = 3;
constexpr std::uint8_t kGb18030 = 2;
constexpr std::size_t kArea = 64;  // the pad's text and password areas

Bytes area(Bytes text) {
  text.resize(kArea, 0);
  return text;
}

Bytes utf16(const std::string& ascii) {
  Bytes out;
  for (char c : ascii) out.insert(out.end(), {std::uint8_t(c), 0});
  return out;
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The text of an area up to its terminator (one zero byte; two for UTF-16LE).
Bytes textIn(const Bytes& record, std::uint8_t encoding) {
  const std::size_t step = encoding == kUtf16 ? 2 : 1;
  std::size_t end = 0;
  while (end + step <= record.size() && !(record[end] == 0 && (step == 1 || record[end + 1] == 0))) end += step;
  return Bytes(record.begin(), record.begin() + std::ptrdiff_t(end));
}

// Types `text` into `field` as a keyboard would, one key event per character.
void type(QLineEdit* field, const QString& text) {
  field->setFocus();
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &release);
  }
}

// "你好" in GB18030, as the pad's third text holds it.
const QString kGreeting = QString::fromUtf8("\xE4\xBD\xA0\xE5\xA5\xBD");

class TextSlots : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    show(new QWidget);
    window()->resize(1200, 800);
  }

  template <typename Page>
  Page* open(ConfigPage which, const std::function<void()>& beforeOpening = {}) {
    const auto device = plug("lcd").front();
    if (beforeOpening) beforeOpening();
    frame = page_test::openFrame(device, which);
    auto* page = page_test::loadedPage<Page>(frame);
    if (page) settle();
    return page;
  }

  QStringList fieldTexts(TextSlotsPage* page, int count) {
    QStringList texts;
    for (int slot = 0; slot < count; ++slot) texts << page->field(slot)->text();
    return texts;
  }

  // Drags the row at `from` by its handle and lets it go over the row at `over`.
  void drag(TextSlotsPage* page, int from, int over, int belowBy) {
    QWidget* handle = page->list()->handle(from);
    QWidget* target = page->list()->row(over);
    const QPoint start = handle->rect().center();
    const QPoint end = handle->mapFromGlobal(target->mapToGlobal(QPoint(10, target->height() / 2 + belowBy)));
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(handle, (start + end) / 2);
    QTest::mouseMove(handle, end);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, end);
  }

  ConfigurationFrame* frame = nullptr;
};

TEST_F(TextSlots, ShowsEverySlotAsTheDeviceHoldsIt) {
  auto* page = open<StringAssets>(ConfigPage::strings);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->state(), DevicePage::State::content);
  ASSERT_EQ(page->list()->rowCount(), 8);
  EXPECT_EQ(fieldTexts(page, 4), (QStringList{"Hello", "World", kGreeting, ""}));
  // Used bytes in the slot's own encoding: UTF-8, UTF-16LE, GB18030.
  EXPECT_EQ(page->counter(0)->text(), "5/64");
  EXPECT_EQ(page->counter(1)->text(), "10/64");
  EXPECT_EQ(page->counter(2)->text(), "4/64");
  // A UTF-8 slot shows its encoding, beside the two it can be switched to.
  EXPECT_EQ(page->encoding(0)->value(), kUtf8);
  EXPECT_EQ(page->encoding(0)->comboBox()->currentText(), "UTF-8");
  EXPECT_EQ(page->encoding(1)->value(), kUtf16);
  EXPECT_EQ(page->encoding(2)->value(), kGb18030);
  const auto numbers = page->list()->findChildren<QLabel*>("slotNumber");
  QStringList shown;
  for (QLabel* number : numbers) shown << number->text();
  shown.sort();
  EXPECT_EQ(shown.front(), "01");
  EXPECT_EQ(shown.back(), "08");
  EXPECT_TRUE(writesOf(fw::kTexts).empty()) << "opening writes nothing";
}

TEST_F(TextSlots, TypingWritesTheSlotAndMakesTheKeyPageReadAgain) {
  auto* page = open<StringAssets>(ConfigPage::strings);
  ASSERT_NE(page, nullptr);
  frame->configuration().setCachedTexts({"stale"});
  type(page->field(3), "Hi!");
  ASSERT_TRUE(processUntil([&] { return textIn(working(0, fw::kTexts, 3), kUtf8) == bytesOf("Hi!"); }));
  EXPECT_EQ(page->counter(3)->text(), "3/64");
  EXPECT_TRUE(unsaved(frame->device()));
  EXPECT_FALSE(frame->configuration().cachedTexts().has_value());
  EXPECT_EQ(working(0, fw::kTexts, 0), area(bytesOf("Hello"))) << "other slots are left alone";
}

TEST_F(TextSlots, AnEditTheSlotCannotHoldIsRefused) {
  // 31 characters in UTF-16LE: 62 bytes and the two-byte terminator fill
  // the slot.
  const std::string full(31, 'a');
  auto* page = open<StringAssets>(ConfigPage::strings, [&] { model(0).set_record(fw::kTexts, 1, area(utf16(full))); });
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->counter(1)->text(), "62/64");
  type(page->field(1), "b");
  settle();
  EXPECT_EQ(page->field(1)->text(), QString::fromStdString(full));
  EXPECT_EQ(page->counter(1)->text(), "62/64");
  EXPECT_TRUE(writesOf(fw::kTexts).empty());

  // A letter outside ASCII is taken where the slot's encoding has room.
  type(page->field(2), QString::fromUtf8("\xC3\xA9"));  // é, two bytes in GB18030
  EXPECT_EQ(page->field(2)->text(), kGreeting + QString::fromUtf8("\xC3\xA9"));
  ASSERT_TRUE(processUntil([&] { return !writesOf(fw::kTexts).empty(); }));
  EXPECT_EQ(page->counter(2)->text(), "6/64");
}

TEST_F(TextSlots, ANewEncodingReencodesTheTextAndWritesTheSlotOnce) {
  auto* page = open<StringAssets>(ConfigPage::strings);
  ASSERT_NE(page, nullptr);
  DropDownSingleSelection* choice = page->encoding(0);
  const int utf16Index = choice->comboBox()->findText("UTF16LE");
  choice->comboBox()->setCurrentIndex(utf16Index);
  emit choice->comboBox()->activated(utf16Index);
  ASSERT_TRUE(processUntil([&] { return model(0).text_encoding(fw::kTexts, 0) == kUtf16; }));
  EXPECT_EQ(working(0, fw::kTexts, 0), area(utf16("Hello")));
  EXPECT_EQ(page->counter(0)->text(), "10/64");
  EXPECT_EQ(page->field(0)->text(), "Hello");
  settle();
  EXPECT_EQ(model(0).record_writes(fw::kTexts, 0), 1u);
}

TEST_F(TextSlots, DraggingARowMovesItsTextToAnotherSlot) {
  auto* page = open<StringAssets>(ConfigPage::strings);
  ASSERT_NE(page, nullptr);
  frame->configuration().setCachedTexts({"stale"});
  // The first row let go just below the middle of the third.
  drag(page, 0, 2, 4);
  ASSERT_TRUE(processUntil([&] { return model(0).record_writes(fw::kTexts, 2) == 1; }));
  settle();
  EXPECT_EQ(fieldTexts(page, 4), (QStringList{"World", kGreeting, "Hello", ""}));
  EXPECT_EQ((std::vector<QString>{page->counter(0)->text(), page->counter(1)->text(), page->counter(2)->text()}),
            (std::vector<QString>{"10/64", "4/64", "5/64"}))
      << "each row keeps its own counter";
  // Each slot holds its new text in that text's own encoding.
  EXPECT_EQ(model(0).text_encoding(fw::kTexts, 0), kUtf16);
  EXPECT_EQ(textIn(working(0, fw::kTexts, 0), kUtf16), utf16("World"));
  EXPECT_EQ(model(0).text_encoding(fw::kTexts, 1), kGb18030);
  EXPECT_EQ(textIn(working(0, fw::kTexts, 1), kGb18030), (Bytes{0xC4, 0xE3, 0xBA, 0xC3}));
  EXPECT_EQ(model(0).text_encoding(fw::kTexts, 2), kUtf8);
  EXPECT_EQ(textIn(working(0, fw::kTexts, 2), kUtf8), bytesOf("Hello"));
  EXPECT_EQ(model(0).record_writes(fw::kTexts, 3), 0u) << "slots the move left alone are not written";
  // Key bindings that type a slot now type another text: the page says so.
  EXPECT_EQ(shortMessage(page), AppL10n::of().slots_moved_warning());
  EXPECT_FALSE(frame->configuration().cachedTexts().has_value());

  // Back up: the last of the three let go above the first.
  drag(page, 2, 0, -4);
  ASSERT_TRUE(processUntil([&] { return textIn(working(0, fw::kTexts, 0), kUtf8) == bytesOf("Hello"); }));
  EXPECT_EQ(fieldTexts(page, 3), (QStringList{"Hello", "World", kGreeting}));
}

// A failed write makes the page read the slots again and build every row
// anew: the focus stays in the row typed in, also in one a drag moved
// there, and the next key edits that slot.
TEST_F(TextSlots, AFailedWriteLeavesTheFocusInTheRowTypedIn) {
  auto* page = open<StringAssets>(ConfigPage::strings);
  ASSERT_NE(page, nullptr);
  window()->activateWindow();
  settle();
  struct Case {
    bool moved;  // the row typed in was dragged to its place first
    int slot;
  };
  for (const Case c : {Case{false, 4}, Case{true, 2}}) {
    SCOPED_TRACE(c.moved ? "a row moved there" : "a row where it was built");
    if (c.moved) {
      // The first row let go just below the middle of the third.
      const std::size_t writes = model(0).record_writes(fw::kTexts, 2);
      drag(page, 0, 2, 4);
      ASSERT_TRUE(processUntil([&] { return model(0).record_writes(fw::kTexts, 2) > writes; }));
      settle();
    }
    const auto records = model(0).records();
    model(0).refuse_writes(fw::kTexts, 1);
    QPointer<QLineEdit> typedIn = page->field(c.slot);
    type(typedIn, "x");
    ASSERT_TRUE(processUntil([&] { return typedIn.isNull() && page->state() == DevicePage::State::content; }));
    settle();
    ASSERT_EQ(model(0).records(), records) << "the write was refused";
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    int focused = -1;  // the slot whose field holds the focus
    for (int slot = 0; slot < page->list()->rowCount(); ++slot)
      if (page->field(slot) == focus) focused = slot;
    EXPECT_EQ(focused, c.slot) << "the focus is on " << focus->objectName().toStdString();

    // The next key goes where the focus is.
    const std::string expected = page->field(c.slot)->text().toStdString() + "y";
    QTest::keyClicks(focus, "y");
    const std::uint8_t slot = std::uint8_t(c.slot);
    ASSERT_TRUE(processUntil([&] { return textIn(working(0, fw::kTexts, slot), kUtf8) == bytesOf(expected); }));
    settle();
    auto held = model(0).records();
    held[{fw::kTexts, slot}] = records.at({fw::kTexts, slot});
    EXPECT_EQ(held, records) << "only the slot typed in changed";
  }
}

TEST_F(TextSlots, SlotNumbersHaveTwoDigitsAtLeast) {
  EXPECT_EQ(text_slots::slotNumber(0), "01");
  EXPECT_EQ(text_slots::slotNumber(11), "12");
  EXPECT_EQ(text_slots::slotNumber(99), "100");
}

TEST_F(TextSlots, AMoveChangesTheSlotsBetweenItsEnds) {
  struct Case {
    int from, to;
    std::vector<int> order;
    std::vector<int> moved;
  };
  for (const Case& c : std::vector<Case>{{0, 2, {1, 2, 0, 3}, {0, 1, 2}},
                                         {3, 1, {0, 3, 1, 2}, {1, 2, 3}},
                                         {1, 2, {0, 2, 1, 3}, {1, 2}},
                                         {2, 2, {0, 1, 2, 3}, {}}}) {
    std::vector<int> order{0, 1, 2, 3};
    text_slots::moveSlot(order, c.from, c.to);
    EXPECT_EQ(order, c.order) << c.from << " to " << c.to;
    EXPECT_EQ(text_slots::slotsMoved(c.from, c.to), c.moved) << c.from << " to " << c.to;
  }
}

TEST_F(TextSlots, PasswordsAreMaskedAndWrittenWhenTheEditIsDone) {
  auto* page = open<PasswdAssets>(ConfigPage::passwords,
                                  [&] { model(0).set_record(fw::kPasswords, 0, area(bytesOf("secret"))); });
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->list()->rowCount(), 2);
  QLineEdit* field = page->field(0);
  EXPECT_EQ(field->text(), "secret");
  EXPECT_EQ(field->displayText(), QString(6, QChar(0x2022)));
  EXPECT_EQ(page->counter(0)->text(), "6/64");
  frame->configuration().setCachedPasswordSlots(2);

  type(field, "42");
  settle();
  EXPECT_TRUE(writesOf(fw::kPasswords).empty()) << "nothing is written while typing";
  EXPECT_EQ(page->counter(0)->text(), "8/64") << "the counter follows the typing";
  field->selectAll();
  type(field, "abc");
  EXPECT_EQ(page->counter(0)->text(), "3/64");
  type(field, QString::fromUtf8("\xC3\xA9"));
  EXPECT_EQ(page->counter(0)->text(), "3/64") << "a refused letter counts nothing";
  field->selectAll();
  type(field, "secret42");
  settle();
  EXPECT_TRUE(writesOf(fw::kPasswords).empty());
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(processUntil([&] { return textIn(working(0, fw::kPasswords, 0), kUtf8) == bytesOf("secret42"); }));
  EXPECT_EQ(page->counter(0)->text(), "8/64");
  EXPECT_EQ(writesOf(fw::kPasswords).size(), 1u);
  EXPECT_TRUE(unsaved(frame->device()));
  EXPECT_FALSE(frame->configuration().cachedPasswordSlots().has_value());

  // Leaving the field unchanged writes nothing more.
  page->field(1)->setFocus();
  settle();
  EXPECT_EQ(writesOf(fw::kPasswords).size(), 1u);

  // An edit is done also when its page is left (the side menu takes no focus).
  type(page->field(1), "pin");
  frame->showPage(ConfigPage::strings);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(processUntil([&] { return textIn(working(0, fw::kPasswords, 1), kUtf8) == bytesOf("pin"); }));
}

// A character the field refuses cannot be seen among the dots: the field
// says so, and the device holds what the field holds.
TEST_F(TextSlots, APasswordTakesAsciiOnlyAndSaysWhatItRefused) {
  auto* page = open<PasswdAssets>(ConfigPage::passwords);
  ASSERT_NE(page, nullptr);
  type(page->field(1), QStringLiteral("ps"));
  EXPECT_EQ(shortMessage(window()), "") << "nothing refused, nothing said";
  type(page->field(1), QString::fromUtf8("\xC3\xA4"));
  EXPECT_EQ(shortMessage(window()), AppL10n::of().password_char_refused());
  type(page->field(1), QString::fromUtf8("sw\xC3\xB6rd"));
  EXPECT_EQ(page->field(1)->text(), "psswrd");
  QTest::keyClick(page->field(1), Qt::Key_Return);
  ASSERT_TRUE(processUntil([&] { return textIn(working(0, fw::kPasswords, 1), kUtf8) == bytesOf("psswrd"); }));

  // Past the slot's room too.
  page->field(1)->selectAll();
  type(page->field(1), QString(63, QLatin1Char('x')));
  qDeleteAll(window()->findChildren<QLabel*>(QStringLiteral("shortMessage")));
  type(page->field(1), QStringLiteral("x"));
  EXPECT_EQ(page->field(1)->text(), QString(63, QLatin1Char('x')));
  EXPECT_EQ(shortMessage(window()), AppL10n::of().password_char_refused());

  const auto record = page->slotRecords().at(1);
  EXPECT_TRUE(passwd_assets::acceptsPassword(record, QString(63, 'x')));
  EXPECT_FALSE(passwd_assets::acceptsPassword(record, QString(64, 'x'))) << "the terminator needs a byte";
  EXPECT_FALSE(passwd_assets::acceptsPassword(record, QString::fromUtf8("caf\xC3\xA9")));
}

TEST_F(TextSlots, Screenshots) {
  auto* texts = open<StringAssets>(ConfigPage::strings);
  ASSERT_NE(texts, nullptr);
  for (const auto& [width, layout] : {std::pair{1200, "wide"}, std::pair{760, "narrow"}}) {
    window()->resize(width, 700);
    settle();
    shoot(window(), QStringLiteral("string_assets_%1").arg(layout));
  }
  window()->resize(1200, 700);
  model(0).set_record(fw::kPasswords, 0, area(bytesOf("zuvi1234")));
  frame->showPage(ConfigPage::passwords);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* passwords = page_test::loadedPage<PasswdAssets>(frame);
  ASSERT_NE(passwords, nullptr);
  for (const auto& [width, layout] : {std::pair{1200, "wide"}, std::pair{760, "narrow"}}) {
    window()->resize(width, 700);
    settle();
    shoot(window(), QStringLiteral("passwd_assets_%1").arg(layout));
  }
}

}  // namespace
