// The integer field as typed into: refused typing keeps the text, accepted
// typing applies at once, flagged values wait for Enter in the error colour.
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <cstdint>

#include "pages/page_harness.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/common/outlined_field.hpp"

namespace {

// Fixture that puts one NumberOptions field on a shown page and records what it reports. Tests
// call makeField first, send keys to edit() and then compare applied and warnings. The field's
// callbacks capture the fixture, so they write straight into these members; both lists grow for
// the whole test and start empty in the next, since each test gets its own fixture object.
class NumberOptionsField : public page_test::PageTest {
 protected:
  NumberOptions* makeField(int value, std::pair<int, int> range, NumberOptionsOptions options = {}) {
    // Set after the options arrive, so an onWarn supplied by a test would be replaced.
    options.onWarn = [this](bool warning) { warnings.push_back(warning); };
    field = new NumberOptions(value, QStringLiteral("Speed"), [this](int v) { applied.push_back(v); }, range,
                              std::move(options));
    // In a settings column, as the pages place it.
    page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    field->setFixedWidth(240);
    column->addWidget(field);
    // The stretch takes the spare height, so the field stays at the top of the page.
    column->addStretch();
    show(page);
    // The field must hold the focus for a later clearFocus to count as leaving it.
    field->lineEdit()->setFocus();
    return field;
  }
  QLineEdit* edit() const { return field->lineEdit(); }

  QWidget* page = nullptr;
  NumberOptions* field = nullptr;
  // Numbers in the order they were handed on. Tests compare the whole list, so a repeated or
  // surplus call fails them too.
  std::vector<int> applied;
  // Warning states in the order they were reported, beginning with the field's initial state.
  std::vector<bool> warnings;
};

TEST_F(NumberOptionsField, KeepsOnlyIntegersInRangeAndAppliesThemAsTyped) {
  makeField(25, {0, 255});
  EXPECT_EQ(edit()->text(), QStringLiteral("25"));
  EXPECT_EQ(field->caption(), QStringLiteral("Speed (0, 255)"));
  EXPECT_EQ(field->findChild<OutlinedField*>()->label(), QStringLiteral("Speed (0, 255)"));
  // The description carries the name and the current value but not the range.
  EXPECT_EQ(field->toString(), QStringLiteral("Speed 25"));

  edit()->end(false);
  // The cursor stands after 25, so the key would make 256, one above the maximum. Text and cursor
  // must both return to where they were.
  QTest::keyClick(edit(), Qt::Key_6);  // 256
  EXPECT_EQ(edit()->text(), QStringLiteral("25"));
  EXPECT_EQ(edit()->cursorPosition(), 2);
  QTest::keyClick(edit(), Qt::Key_Backspace);  // 2
  // Removing the last digit would leave no number, so the 2 comes back and nothing is applied.
  QTest::keyClick(edit(), Qt::Key_Backspace);  // empty: refused
  EXPECT_EQ(edit()->text(), QStringLiteral("2"));
  QTest::keyClick(edit(), Qt::Key_A);
  EXPECT_EQ(edit()->text(), QStringLiteral("2"));
  edit()->home(false);
  // Typed in front of the 2, this gives 12 with the cursor at 1. An accepted key must not send the
  // cursor to the end.
  QTest::keyClick(edit(), Qt::Key_1);  // 12
  // Only the two accepted edits are handed on; 256, the empty text and the letter leave no trace
  // in the list.
  EXPECT_EQ(applied, (std::vector<int>{2, 12}));
  EXPECT_EQ(edit()->cursorPosition(), 1);
  // One report in spite of all the edits: the initial state is announced once, and plain typing
  // adds nothing.
  EXPECT_TRUE(warnings == std::vector<bool>{false});

  // The owner's new value replaces the text unless it already stands for it.
  field->setValue(12);
  // Rewriting the text would have moved the cursor to the end, so position 1 shows that "12" was
  // left alone.
  EXPECT_EQ(edit()->cursorPosition(), 1);
  field->setValue(40);
  EXPECT_EQ(edit()->text(), QStringLiteral("40"));
}

TEST_F(NumberOptionsField, AFlaggedValueShowsInTheErrorColourUntilEnter) {
  makeField(300, {0, 1000}, {.warnInput = [](int v) { return v < 100; }});
  // With everything selected the first key replaces 300, so the field passes through 5 and then
  // 50, both below 100 and flagged.
  edit()->selectAll();
  QTest::keyClicks(edit(), QStringLiteral("50"));
  EXPECT_EQ(edit()->text(), QStringLiteral("50"));
  EXPECT_TRUE(applied.empty());
  EXPECT_TRUE(field->warning());
  // The state is also published as a dynamic property on the line edit, apart from the colour.
  EXPECT_TRUE(edit()->property("invalid").toBool());
  EXPECT_EQ(edit()->palette().color(QPalette::Text), Themes::active().colors.error);
  shoot(page, QStringLiteral("number_field_warning"));

  QTest::keyClick(edit(), Qt::Key_Return);
  // Enter confirms the held value: 50 is handed on once and the warning ends, although the
  // predicate still flags 50.
  EXPECT_EQ(applied, std::vector<int>{50});
  EXPECT_FALSE(field->warning());
  // The normal colour is taken from the page's palette, so the error colour must be gone entirely
  // and not just changed.
  EXPECT_EQ(edit()->palette().color(QPalette::Text), page->palette().color(QPalette::Text));

  edit()->selectAll();
  QTest::keyClicks(edit(), QStringLiteral("300"));  // 3, 30 flagged; 300 is the field's value
  EXPECT_EQ(applied, (std::vector<int>{50, 300}));
  EXPECT_FALSE(field->warning());
  // False at the start, true at 5 (50 adds no second report), false at Enter, true at 3 (30 adds
  // none), false at 300. Only changes are reported.
  EXPECT_EQ(warnings, (std::vector<bool>{false, true, false, true, false}));
}

TEST_F(NumberOptionsField, AMinusMayStartANegativeNumber) {
  makeField(0, {-32768, 32767}, {.showLabel = false});
  // Hiding the name leaves the separating space at the front of the caption.
  EXPECT_EQ(field->caption(), QStringLiteral(" (-32768, 32767)"));
  edit()->selectAll();
  QTest::keyClicks(edit(), QStringLiteral("-5"));
  EXPECT_EQ(edit()->text(), QStringLiteral("-5"));
  // The lone minus was shown on the way but gave no number, so -5 is the only entry.
  EXPECT_EQ(applied, std::vector<int>{-5});
}

TEST_F(NumberOptionsField, AConvertingValidatorShowsItsTextAndAFailingOneKeepsTheOld) {
  makeField(1500, {0, 4000},
            {.customValidator = [](std::optional<FieldText> n,
                                   std::optional<FieldText>) -> std::pair<FieldText, std::optional<int>> {
               if (!n) return {FieldText::atEnd(QStringLiteral("1.500")), 1500};
               // An exception from the validator must not escape the key event; it counts as a
               // refusal and the old text stays.
               if (n->text.contains(QLatin1Char('x'))) throw std::runtime_error("not a length");
               return {*n, int(n->text.toDouble() * 1000)};
             },
             .suffix = QStringLiteral("mm")});
  EXPECT_EQ(edit()->text(), QStringLiteral("1.500"));
  auto* unit = edit()->findChild<QLabel*>();
  // Stops the test here if there is no unit label, since the next lines dereference it.
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->text(), QStringLiteral("mm"));
  // The unit sits inside the line edit, so the text margin must be at least as wide as the label
  // or long text would run beneath it.
  EXPECT_GE(edit()->textMargins().right(), unit->width());
  // "1.50" stands for the number the field holds, and a refused key keeps
  // it: neither hands a number on.
  edit()->end(false);
  QTest::keyClick(edit(), Qt::Key_Backspace);
  QTest::keyClick(edit(), Qt::Key_X);
  EXPECT_EQ(edit()->text(), QStringLiteral("1.50"));
  EXPECT_EQ(applied, std::vector<int>{});
  // The two keys give "1.5", still 1500 and so not handed on, and then "1.", which reads as 1000
  // and is the first different number.
  QTest::keyClick(edit(), Qt::Key_Backspace);
  QTest::keyClick(edit(), Qt::Key_Backspace);
  EXPECT_EQ(edit()->text(), QStringLiteral("1."));
  EXPECT_EQ(applied, std::vector<int>{1000});
  shoot(page, QStringLiteral("number_field_unit"));
}

// A validator that shows other text than was typed also says where the
// cursor goes, and it is told where the cursor stood before the edit.
TEST_F(NumberOptionsField, TheCursorGoesWhereTheValidatorPutsIt) {
  std::vector<int> cursorsBefore;
  // Shows the first digit typed as whole millimetres, the cursor after it.
  makeField(1000, {0, 9000},
            {.customValidator = [&](std::optional<FieldText> n,
                                    std::optional<FieldText> o) -> std::pair<FieldText, std::optional<int>> {
              // Without both texts there is no edit to judge, so the validator returns its fixed
              // starting text and number.
              if (!n || !o) return {FieldText::atEnd(QStringLiteral("1.000")), 1000};
              // Records where the cursor stood before the edit, to be compared once all keys are
              // sent.
              cursorsBefore.push_back(o->cursor);
              const QString digit = n->text.left(1);
              // Typing 3 gives "3.000" and 3000, with the cursor at 1, right behind the digit that
              // was typed.
              return {{digit + QStringLiteral(".000"), 1}, digit.toInt() * 1000};
            }});
  edit()->selectAll();
  // The key replaces the selected text, so the old cursor passed to the validator is the
  // selection's start, 0, and not its end.
  QTest::keyClick(edit(), Qt::Key_3);
  EXPECT_EQ(edit()->text(), QStringLiteral("3.000"));
  EXPECT_EQ(edit()->cursorPosition(), 1);
  QTest::keyClick(edit(), Qt::Key_Right);
  QTest::keyClick(edit(), Qt::Key_Right);
  // Two steps right moved the cursor from 1 to 3, the second recorded position. The first
  // character is still 3, so text and number come out as before and only the cursor jumps back to
  // 1.
  QTest::keyClick(edit(), Qt::Key_7);  // 3.07000: the validator keeps 3
  EXPECT_EQ(edit()->cursorPosition(), 1);
  EXPECT_EQ(cursorsBefore, (std::vector<int>{0, 3})) << "the selection's start, then the cursor moved by hand";
  EXPECT_EQ(applied, (std::vector<int>{3000})) << "the number kept is handed on once";

  // Text that stands for the owner's value stays, cursor and all, unless
  // the owner asks for the value's own text.
  field->setValue(3000);
  EXPECT_EQ(edit()->text(), QStringLiteral("3.000"));
  EXPECT_EQ(edit()->cursorPosition(), 1);
  // Asks the validator without new text, and this one then answers "1.000" whatever the value. The
  // changed text proves that showValue rewrites where setValue left the text alone.
  field->showValue(3000);
  EXPECT_EQ(edit()->text(), QStringLiteral("1.000")) << "the validator's text for the field's value";
}

TEST_F(NumberOptionsField, AnUnsigned32BitFieldTakesItsLargestValueAndRefusesOneMore) {
  std::vector<std::int64_t> applied32;
  // Built directly and not through makeField, whose int parameters and int callback cannot hold
  // 4294967295.
  auto* wide = new NumberOptions(4294967295, QStringLiteral("Address"),
                                 [&](std::int64_t v) { applied32.push_back(v); }, {0, 4294967295});
  show(wide);
  EXPECT_EQ(wide->lineEdit()->text(), QStringLiteral("4294967295"));
  EXPECT_EQ(wide->caption(), QStringLiteral("Address (0, 4294967295)"));
  wide->lineEdit()->setFocus();
  wide->lineEdit()->selectAll();
  // The first nine digits are accepted one after another. The final 6 would make 4294967296, one
  // too many, and is dropped, so a 5 can still complete the maximum.
  QTest::keyClicks(wide->lineEdit(), QStringLiteral("4294967296"));
  EXPECT_EQ(wide->lineEdit()->text(), QStringLiteral("429496729"));
  QTest::keyClick(wide->lineEdit(), Qt::Key_5);
  EXPECT_EQ(wide->lineEdit()->text(), QStringLiteral("4294967295"));
  // The shorter numbers typed on the way are applied too, so only the last entry is compared. The
  // check stops the test before back() could be called on an empty vector.
  ASSERT_FALSE(applied32.empty());
  EXPECT_EQ(applied32.back(), 4294967295);
}

TEST_F(NumberOptionsField, ApplyWhenDoneWaitsForEnterOrFocusLossAndSkipsTheSameNumber) {
  NumberOptionsOptions options;
  options.applyWhenDone = true;
  makeField(25, {0, 255}, std::move(options));
  edit()->selectAll();
  // 1, 12 and 120 are all in range and would each be applied in the default mode.
  QTest::keyClicks(edit(), "120");
  EXPECT_EQ(edit()->text(), QStringLiteral("120"));
  EXPECT_TRUE(applied.empty()) << "typing alone applies nothing";
  QTest::keyClick(edit(), Qt::Key_Return);
  QTest::keyClick(edit(), Qt::Key_Return);
  EXPECT_EQ(applied, (std::vector<int>{120})) << "the same number is not applied twice";

  QTest::keyClick(edit(), Qt::Key_Backspace);  // 12
  // The focus loss must hand on the pending 12 just as Enter does.
  edit()->clearFocus();
  EXPECT_EQ(applied, (std::vector<int>{120, 12})) << "leaving the field applies it";

  // The new value replaces the text and also becomes the number to compare with, so Enter on an
  // unchanged 40 has nothing to hand on.
  field->setValue(40);
  edit()->setFocus();
  QTest::keyClick(edit(), Qt::Key_Return);
  EXPECT_EQ(applied, (std::vector<int>{120, 12})) << "the owner's value counts as applied";
}

}  // namespace
