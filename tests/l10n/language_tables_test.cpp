// The language tables: every key in every language, and the exact English
// table.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "english_table.hpp"
#include "l10n_test_support.hpp"

namespace {

// Checks the language tables through two key lists, one for plain texts and one for texts with
// placeholders, whose rows pair a key with its accessor. The keys are first counted and read in
// all supported languages, then the English texts are compared word for word with expected rows. A
// new key therefore needs a text in each language, a new total and an English row or case here.
// The sample values are marks that a translation would hardly contain by itself, so finding them
// shows that the arguments were set in.
const QStringList kSampleValues{QStringLiteral("<1>"), QStringLiteral("<2>")};

TEST(LanguageTables, FiveLanguagesEnglishFirst) {
  EXPECT_EQ(AppLocalizations::supportedLanguages(),
            (QStringList{"en", "es", "ru", "vi", "zh"}));
  for (const QString& code : AppLocalizations::supportedLanguages()) {
    auto t = AppLocalizations::forLanguage(code);
    // A missing table is a null pointer, so the loop must stop before it is read.
    ASSERT_TRUE(t) << code.toStdString();
    EXPECT_EQ(t->localeName(), code);
  }
  EXPECT_FALSE(AppLocalizations::forLanguage(u"de"));
}

TEST(LanguageTables, EveryKeyAnswersInEveryLanguage) {
  // The sum counts rows and the set below counts distinct names. A key listed twice among 632 rows
  // passes here but leaves only 631 names in the set.
  EXPECT_EQ(std::size(kPlainTextKeys) + std::size(kPlaceholderTextKeys), 632u);
  std::set<std::string> keys;
  for (const auto& k : kPlainTextKeys) keys.insert(k.key);
  for (const auto& k : kPlaceholderTextKeys) keys.insert(k.key);
  EXPECT_EQ(keys.size(), 632u) << "a key stands twice";

  for (const QString& code : AppLocalizations::supportedLanguages()) {
    auto t = AppLocalizations::forLanguage(code);
    for (const auto& k : kPlainTextKeys) {
      const QString text = (t.get()->*k.fromTable)();
      // Trimmed first, so a text of nothing but spaces counts as missing.
      EXPECT_FALSE(text.trimmed().isEmpty()) << code.toStdString() << " " << k.key;
    }
    for (const auto& k : kPlaceholderTextKeys) {
      // A key with one argument gets just "<1>". mid() stops at the end of the list, so a key with
      // three arguments would need a third sample value.
      const QStringList values = kSampleValues.mid(0, qsizetype(k.arguments.size()));
      const QString text = k.fromTable(*t, values);
      for (const QString& value : values)
        EXPECT_TRUE(text.contains(value)) << code.toStdString() << " " << k.key;
      // A table that answers "<1><2>" would pass the search above although its own words are
      // missing.
      EXPECT_NE(text, values.join(QString())) << code.toStdString() << " " << k.key
                                              << ": only the values";
    }
  }
}

TEST(LanguageTables, EnglishPlainTextsAreExactlyTheTable) {
  auto en = table("en");
  std::set<std::string> listed;
  for (const auto& row : kEnglishPlainTexts) {
    listed.insert(row.key);
    // Rows are looked up by key here, and the last loop goes the other way, from keys to rows.
    // Together they catch a row without an accessor and a key without a row.
    const auto text = textOf(*en, QString::fromUtf8(row.key));
    ASSERT_TRUE(text) << row.key << " has no accessor";
    EXPECT_EQ(text->toStdString(), std::string(row.text)) << row.key;
  }
  for (const auto& k : kPlainTextKeys) EXPECT_TRUE(listed.count(k.key)) << k.key << " is not listed";
}

TEST(LanguageTables, EnglishPlaceholderTextsJoinTheirPiecesUnchanged) {
  struct Case {
    const char* key;
    QStringList values;
    QString expected;
  };
  // The line feed and the trailing space must come through, so values are not trimmed.
  const QString nl = QStringLiteral("a\nb ");
  // Values stand in the accessor's order, which can differ from the sentence: notEnoughSpace takes
  // what is left first and what is needed second, but prints the need first. A value that looks
  // like a placeholder, such as "{need}", is set in as plain text, and an empty one simply leaves
  // its gap.
  const Case cases[] = {
      {"notEnoughSpace", {"1 KB", "2 KB"}, "Not enough space: need 2 KB, but only 1 KB left"},
      {"notEnoughSpace", {"", ""}, "Not enough space: need , but only  left"},
      {"notEnoughSpace", {"{need}", "{}"}, "Not enough space: need {}, but only {need} left"},
      {"gamepad_error_load_cfg", {"E"}, "Failed to load gamepad configuration: E"},
      {"gamepad_error_load_keyboard_layout", {"E"}, "Failed to load keyboard layout: E"},
      {"gamepad_error_reboot", {""}, "Failed to reboot: "},
      {"gamepad_error_reboot", {nl}, "Failed to reboot: " + nl},
      {"gamepad_error_save_binding", {"{error}"}, "Failed to save gamepad binding: {error}"},
      {"gamepad_error_save_cfg", {"E"}, "Failed to save gamepad configuration: E"},
      {"gamepad_error_unbind", {"E"}, "Failed to unbind: E"},
      {"backup_failed_group", {"Lights"},
       "Backup failed: Lights could not be read from the device. No file was written."},
      {"backup_reading", {"Keys"}, "Reading Keys…"},
      {"backup_stopping", {"Keys"}, "Stopping after Keys…"},
      {"restore_writing", {"Texts"}, "Writing Texts…"},
      {"restore_written_groups", {"Keys (4)"}, "Restored: Keys (4)."},
      {"restore_failed_groups", {"Scripts (1)"}, "Not restored: Scripts (1)."},
      {"backup_saved", {"zuvibk.zuvibak"}, "Backup saved as zuvibk.zuvibak."},
      {"restore_into_profile", {"Key Binding, Lights", "Profile 1"},
       "Profile 1, the profile shown now, takes these in place of its own: Key Binding, Lights."},
      {"backup_from_profile", {"Key Binding, Lights", "Profile 2"},
       "These are taken from Profile 2, the profile shown now, and from no other: Key Binding, Lights."},
      {"image_not_opened", {"notes.txt"}, "“notes.txt” could not be opened as a picture."},
      {"battery_level", {"87"}, "Battery 87%"},
      {"script_not_saved", {"Script too long: 4092 > 4096"},
       "The script was not written to the device: Script too long: 4092 > 4096"},
      {"script_name_too_long", {"Makro"}, "The name “Makro” is too long for this slot: the slot keeps its name."},
      {"script_unreadable", {"Invalid opcode: 238"},
       "This slot holds no script the editor can read: Invalid opcode: 238"},
      {"recording_failed", {"No X display"}, "Input recording could not start: No X display"},
      {"lcd_unknown_type", {"5"}, "Type 5"},
      {"end_writes_left", {"23", "Board 68HE"}, "Writing to Board 68HE: 23 changes left"},
      {"end_writes_not_answered", {"3", "Desk pad"}, "Desk pad stopped answering: 3 changes were not written"},
  };
  auto en = table("en");
  std::set<std::string> tested;
  for (const auto& c : cases) {
    // textOf gives an empty optional for an unknown key, which fails the comparison instead of
    // being dereferenced.
    EXPECT_EQ(textOf(*en, c.key, c.values), c.expected) << c.key;
    tested.insert(c.key);
  }
  for (const auto& k : kPlaceholderTextKeys) EXPECT_TRUE(tested.count(k.key)) << k.key;
  // The loop above finds keys without a case. Equal sizes also rule out cases for keys outside the
  // placeholder list; the three notEnoughSpace cases count once in the set.
  EXPECT_EQ(tested.size(), std::size(kPlaceholderTextKeys));
}

}  // namespace
