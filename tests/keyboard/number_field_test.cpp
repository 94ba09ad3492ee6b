// What the integer field keeps, applies and holds back, as a table of edits.
// No window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "widgets/common/number_options_model.hpp"

namespace {

// One row of the table: a field that holds value and allows range has its text changed from
// oldText to newText. shown is the text the field must keep afterwards, and applied is the number
// handed on, or nullopt when nothing is. what labels the row in a failure message.
struct EditCase {
  const char* what;
  NumberOptionsModel::Range range;
  std::int64_t value;
  QString oldText, newText;
  QString shown;
  std::optional<std::int64_t> applied;
};

TEST(NumberField, EditsWithoutValidatorKeepOnlyIntegersInRange) {
  const NumberOptionsModel::Range byte{0, 255}, word{-32768, 32767};
  // The bounds are 64-bit, so 4294967295 and 2147483648 fit without wrapping, which the u32 and
  // i32 rows below depend on.
  const NumberOptionsModel::Range u32{0, 4294967295}, i32{-2147483648, 2147483647};
  // The limits come from numeric_limits because the smallest 64-bit value cannot be written as a
  // plain literal: its digits without the minus do not fit a signed 64-bit integer.
  const NumberOptionsModel::Range i64{std::numeric_limits<std::int64_t>::min(),
                                      std::numeric_limits<std::int64_t>::max()};
  // A refused edit shows oldText again and applies nothing: 25 to 256 exceeds 255, so 25 stays.
  // The old text is not checked itself, which is why 9999999999 survives in a field that ends at
  // 32767. A lone minus is shown without a number even where the range starts at 0, and the 5
  // after it is then refused. The last row types one more 0 after the largest 64-bit value, which
  // must fail to parse instead of wrapping to something in range.
  const EditCase cases[] = {
      {"above the range", byte, 25, "25", "256", "25", std::nullopt},
      {"in range applies at once", byte, 1, "1", "12", "12", 12},
      {"deleting the last digit", byte, 5, "5", "", "5", std::nullopt},
      {"a lone minus starts a number", byte, 5, "", "-", "-", std::nullopt},
      {"negative below the range", byte, 5, "-", "-5", "-", std::nullopt},
      {"negative in range", word, 5, "-", "-5", "-5", -5},
      {"both ends are in range", word, 0, "3276", "32767", "32767", 32767},
      {"not a number", byte, 5, "5", "5a", "5", std::nullopt},
      {"hexadecimal is not decimal", byte, 5, "0", "0x1", "0", std::nullopt},
      {"blanks are not digits", byte, 5, "5", "5 ", "5", std::nullopt},
      {"a plus sign is allowed", byte, 5, "", "+7", "+7", 7},
      {"far beyond the range", word, 5, "9999999999", "99999999999", "9999999999", std::nullopt},
      {"the largest u32", u32, 0, "429496729", "4294967295", "4294967295", 4294967295},
      {"one beyond u32", u32, 0, "429496729", "4294967296", "429496729", std::nullopt},
      {"the smallest i32", i32, 0, "-214748364", "-2147483648", "-2147483648", -2147483648},
      {"one below i32", i32, 0, "-214748364", "-2147483649", "-214748364", std::nullopt},
      {"the largest i32", i32, 0, "214748364", "2147483647", "2147483647", 2147483647},
      {"one beyond i32", i32, 0, "214748364", "2147483648", "214748364", std::nullopt},
      {"beyond 64 bits never wraps", i64, 0, "9223372036854775807", "92233720368547758070", "9223372036854775807",
       std::nullopt},
  };
  for (const EditCase& c : cases) {
    // Each row gets its own model, so no row depends on the edits before it.
    const NumberOptionsModel model(c.value, c.range);
    const auto edit = model.edit(FieldText::atEnd(c.oldText), FieldText::atEnd(c.newText));
    EXPECT_EQ(edit.shown.text, c.shown) << c.what;
    EXPECT_EQ(edit.applied, c.applied) << c.what;
    // Without a warning predicate the model has nothing to say about warnings, so the result is
    // nullopt, which is not the same as false.
    EXPECT_EQ(edit.warning, std::nullopt) << c.what;
  }
}

TEST(NumberField, FlaggedValuesWaitForEnter) {
  // Field of value 300 that flags values below 100.
  const NumberOptionsModel model(300, {0, 1000}, {}, [](int v) { return v < 100; });
  EXPECT_FALSE(model.initialWarning());

  auto edit = model.edit(FieldText::atEnd("5"), FieldText::atEnd("50"));
  EXPECT_EQ(edit.shown.text, "50");
  // 50 lies within 0 to 1000, so the text is accepted, but the predicate flags it and the number
  // is held back. readBack then returns it from the text alone, without another edit.
  EXPECT_EQ(edit.applied, std::nullopt);
  EXPECT_EQ(edit.warning, true);
  EXPECT_EQ(model.readBack("50"), 50);  // what Enter applies

  edit = model.edit(FieldText::atEnd("30"), FieldText::atEnd("300"));  // back to the field's value: no warning
  EXPECT_EQ(edit.applied, 300);
  // An explicit false, not nullopt: this edit must clear the warning that an earlier flagged text
  // raised.
  EXPECT_EQ(edit.warning, false);

  edit = model.edit(FieldText::atEnd(""), FieldText::atEnd("5"));  // flagged values are still refused outside the range
  EXPECT_EQ(edit.warning, true);
  edit = model.edit(FieldText::atEnd("100"), FieldText::atEnd("1001"));
  EXPECT_EQ(edit.shown.text, "100");
  // A refused edit gives no verdict: the old text stays, so the warning state that belonged to it
  // must stay too.
  EXPECT_EQ(edit.warning, std::nullopt);
}

// Micrometres shown as millimetres with three decimals.
std::pair<FieldText, std::optional<int>> millimetres(int value, std::optional<FieldText> newValue,
                                                     std::optional<FieldText>) {
  // A call without new text asks for the value's own text: 1500 / 1000.0 is 1.5, printed as
  // "1.500". Dividing by 1000.0 and not 1000 keeps the decimals.
  if (!newValue) return {FieldText::atEnd(QString::number(value / 1000.0, 'f', 3)), value};
  bool ok = false;
  const double mm = newValue->text.toDouble(&ok);
  // Text that is not a number is still returned as the text to show, just without a number to
  // apply.
  if (!ok) return {*newValue, std::nullopt};
  // Rounding matters because most decimal fractions are not exact in binary: a product slightly
  // below a whole number would lose one micrometre if it were truncated.
  return {*newValue, int(std::lround(mm * 1000))};
}

TEST(NumberField, ACustomValidatorConvertsBothWaysAndOwnsTheRange) {
  // The lambda binds 1500 as the value to format, since a validator receives only the new and old
  // text and never the field's value.
  const auto validator = [](std::optional<FieldText> n, std::optional<FieldText> o) { return millimetres(1500, n, o); };
  const NumberOptionsModel model(1500, {0, 4000}, validator);
  EXPECT_EQ(model.initialText(), "1.500");
  auto edit = model.edit(FieldText::atEnd("1.500"), FieldText::atEnd("1.25"));
  EXPECT_EQ(edit.shown.text, "1.25");
  // 1.25 * 1000 gives 1250, while the text stays as typed and is not padded to "1.250".
  EXPECT_EQ(edit.applied, 1250);
  // Beyond the range: the validator's word counts.
  edit = model.edit(FieldText::atEnd("1.25"), FieldText::atEnd("9.9"));
  // 9900 is applied although the range ends at 4000: with a custom validator the model leaves the
  // bounds to it.
  EXPECT_EQ(edit.applied, 9900);
  // Reading back goes through the validator as well, so "2" means 2 mm and not the integer 2.
  EXPECT_EQ(model.readBack("2"), 2000);

  // A validator may show other text than was typed, with its own cursor.
  const NumberOptionsModel upper(
      0, {0, 9}, [](std::optional<FieldText> n, std::optional<FieldText>) -> std::pair<FieldText, std::optional<int>> {
        // The new text may be missing, when the model asks for the initial text, so an empty
        // FieldText stands in. The cursor is fixed at 1 to differ from the end of the text.
        return {{n.value_or(FieldText{}).text.toUpper() + QStringLiteral(".0"), 1}, 1};
      });
  const FieldText shown = upper.edit(FieldText::atEnd(""), FieldText::atEnd("ab")).shown;
  EXPECT_EQ(shown.text, "AB.0");
  // The end of "AB.0" would be 4, so 1 proves that the validator's cursor is passed through.
  EXPECT_EQ(shown.cursor, 1);
}

// Text the field shows may stay for a new value of its owner only when it
// reads back as that value and the validator would show it as it is.
TEST(NumberField, TextStandsForAValueTheValidatorShowsItAs) {
  // Values above 4000 read as 4000 and show as "4.000".
  const auto clamping = [](std::optional<FieldText> n, std::optional<FieldText>) {
    // "4.200" gives 4200, cut to 4000, and is then formatted as "4.000". Without text the number
    // is 0.
    const int um = n ? std::min(int(std::lround(n->text.toDouble() * 1000)), 4000) : 0;
    return std::pair<FieldText, std::optional<int>>(FieldText::atEnd(QString::number(um / 1000.0, 'f', 3)), um);
  };
  const NumberOptionsModel model(0, {0, 4000}, clamping);
  // Both conditions hold: "3.800" reads as 3800 and is formatted as "3.800" again.
  EXPECT_TRUE(model.standsFor("3.800", 3800));
  // The text would be shown unchanged, but it reads as 3800 and not 3300.
  EXPECT_FALSE(model.standsFor("3.800", 3300));
  EXPECT_FALSE(model.standsFor("4.200", 4000)) << "it reads as 4000 but shows as 4.000";
  const NumberOptionsModel plain(0, {0, 255});
  EXPECT_TRUE(plain.standsFor("12", 12));
  EXPECT_FALSE(plain.standsFor("12", 13));
}

TEST(NumberField, AValidatedValueIsFlaggedLikeATypedOne) {
  const auto validator = [](std::optional<FieldText> n, std::optional<FieldText> o) { return millimetres(1500, n, o); };
  const NumberOptionsModel model(1500, {0, 4000}, validator, [](int v) { return v > 3000; });
  auto edit = model.edit(FieldText::atEnd("1.5"), FieldText::atEnd("3.5"));
  // The predicate sees the validator's number, not the typed text: "3.5" becomes 3500, which is
  // above 3000.
  EXPECT_EQ(edit.warning, true);
  EXPECT_EQ(edit.applied, std::nullopt);
  edit = model.edit(FieldText::atEnd("3.5"), FieldText::atEnd("1.500"));
  EXPECT_EQ(edit.warning, false);
  EXPECT_EQ(edit.applied, 1500);
}

TEST(NumberField, StartsWarningOnlyWhenItsTextDoesNotReadBackAsItsValue) {
  // Text "1.500" reads back as 1500 while the field's value is 1501.
  const auto validator = [](std::optional<FieldText> n, std::optional<FieldText> o) { return millimetres(1500, n, o); };
  // The predicate flags everything here and in the next check, so the two differ only in whether
  // the text reads back as the value.
  EXPECT_TRUE(NumberOptionsModel(1501, {0, 4000}, validator, [](int) { return true; }).initialWarning());
  EXPECT_FALSE(NumberOptionsModel(1500, {0, 4000}, validator, [](int) { return true; }).initialWarning());
  // The text does not match the value here either, but without a predicate there is nothing to
  // warn about.
  EXPECT_FALSE(NumberOptionsModel(1501, {0, 4000}, validator).initialWarning());
}

// The first flag switches the name on and the second the range. The space between them stays even
// when either or both are left out, so a caption can begin or end with it.
TEST(NumberField, Captions) {
  EXPECT_EQ(NumberOptionsModel::caption("Speed", {0, 255}, true, true), "Speed (0, 255)");
  EXPECT_EQ(NumberOptionsModel::caption("Speed", {-5, 5}, false, true), " (-5, 5)");
  EXPECT_EQ(NumberOptionsModel::caption("Speed", {0, 255}, true, false), "Speed ");
  EXPECT_EQ(NumberOptionsModel::caption("Speed", {0, 255}, false, false), " ");
  EXPECT_EQ(NumberOptionsModel::caption("Address", {0, 4294967295}, true, true), "Address (0, 4294967295)");
}

}  // namespace
