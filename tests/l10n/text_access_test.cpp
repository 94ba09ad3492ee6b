// The text getters in the three display modes, custom texts with their
// placeholders, and the display names of device command ids.
#include <gtest/gtest.h>

#include "l10n/custom_translation_loader.hpp"
#include "l10n/l10n_apis.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "l10n_test_support.hpp"
#include "services/settings/app_settings.hpp"

namespace {

// Reads texts through AppL10n in its three modes: original answers from the language table, keyStr
// with the key itself, and custom from the loaded file's texts. Mode and custom texts are
// process-wide and nothing here resets them, so a test sets what it depends on before it reads.
// Later cases cover how values are put into custom texts and how device command ids get their
// names.
const QStringList kValues{QStringLiteral("1 KB"), QStringLiteral("2 KB")};

// A failed ASSERT leaves only this helper; the calling test goes on.
void fill(const char* json) { ASSERT_TRUE(CustomTranslationLoader::fillMap(QString::fromUtf8(json)).ok()); }

TEST(TextAccess, EveryGetterFollowsTheDisplayMode) {
  QString file = "{";
  for (const auto& k : kPlainTextKeys) file += QStringLiteral("\"%1\": \"custom %1\",").arg(k.key);
  for (const auto& k : kPlaceholderTextKeys) file += QStringLiteral("\"%1\": \"custom %1\",").arg(k.key);
  // Drops the comma after the last entry, since the loader rejects JSON with a trailing one.
  file.chop(1);
  ASSERT_TRUE(CustomTranslationLoader::fillMap(file + "}").ok());

  for (const QString& code : AppLocalizations::supportedLanguages()) {
    auto t = AppLocalizations::forLanguage(code);
    const AppL10n l10n(t);
    for (const auto& k : kPlainTextKeys) {
      AppSettings::l10nMode = L10nMode::original;
      // The mode is read at the call, so a single l10n object serves all three. The table needs
      // get() because shared_ptr has no ->* operator.
      EXPECT_EQ((l10n.*k.getter)(), (t.get()->*k.fromTable)()) << k.key;
      AppSettings::l10nMode = L10nMode::keyStr;
      EXPECT_EQ((l10n.*k.getter)(), k.key);
      AppSettings::l10nMode = L10nMode::custom;
      EXPECT_EQ((l10n.*k.getter)(), QStringLiteral("custom ") + k.key);
    }
    for (const auto& k : kPlaceholderTextKeys) {
      const QStringList values = kValues.mid(0, qsizetype(k.arguments.size()));
      AppSettings::l10nMode = L10nMode::original;
      EXPECT_EQ(k.getter(l10n, values), k.fromTable(*t, values)) << k.key;
      AppSettings::l10nMode = L10nMode::keyStr;
      EXPECT_EQ(k.getter(l10n, values), k.key);
      AppSettings::l10nMode = L10nMode::custom;
      // These custom texts hold no placeholder, so the values leave no trace.
      EXPECT_EQ(k.getter(l10n, values), QStringLiteral("custom ") + k.key);
    }
  }
}

TEST(TextAccess, KeyModeShowsTheKeyNotTheText) {
  const AppL10n l10n(table("en"));
  AppSettings::l10nMode = L10nMode::keyStr;
  EXPECT_EQ(l10n.cancel(), "cancel");
  EXPECT_EQ(l10n.fw_device_info_pid(), "fw_device_info_pid");
  EXPECT_EQ(l10n.notEnoughSpace("1 KB", "2 KB"), "notEnoughSpace");
  // "delete" is a C++ keyword, hence the underscore in the method name; the key goes without it.
  EXPECT_EQ(l10n.delete_(), "delete");
  EXPECT_EQ(l10n.rebbot_now(), "rebbot_now");
}

TEST(TextAccess, CustomModeWithoutFileIsEmpty) {
  // What an earlier test of this program filled in goes.
  fill("{}");
  const AppL10n l10n(table("en"));
  AppSettings::l10nMode = L10nMode::custom;
  // A missing custom text shows as empty, with no fallback to the table or the key.
  for (const auto& k : kPlainTextKeys) EXPECT_EQ((l10n.*k.getter)(), QString()) << k.key;
  for (const auto& k : kPlaceholderTextKeys) EXPECT_EQ(k.getter(l10n, kValues), QString()) << k.key;
}

TEST(TextAccess, CustomModeShowsTheFilesTextsAndEmptyForMissingKeys) {
  fill(R"({"confirm": "OK!", "notEnoughSpace": "need {need}, {left} left",
           "gamepad_error_unbind": "{error} / {error}"})");
  const AppL10n l10n(table("en"));
  AppSettings::l10nMode = L10nMode::custom;
  EXPECT_EQ(l10n.confirm(), "OK!");
  EXPECT_EQ(l10n.cancel(), "");
  EXPECT_EQ(l10n.notEnoughSpace("1 KB", "2 KB"), "need 2 KB, 1 KB left");
  // Both occurrences of the placeholder are replaced, not just the first.
  EXPECT_EQ(l10n.gamepad_error_unbind("E"), "E / E");
  EXPECT_EQ(l10n.gamepad_error_reboot("E"), "");
}

TEST(TextAccess, CustomPlaceholdersAreReplacedOnce) {
  fill(R"({"t": "need {need}, {left} left", "plain": "keeps {left} and {need}", "x": "{left}{left}"})");
  struct Case {
    const char* key;
    ReplacementPairs pairs;
    QString expected;
  };
  // Replacement goes over the text once and does not look at inserted values again. In the second
  // row {left} becomes "{need}" and stays so, while the {need} of the text itself becomes "2 KB".
  // An empty placeholder is skipped, and pairs that match nothing change nothing.
  const Case cases[] = {
      {"t", {{"{left}", "1 KB"}, {"{need}", "2 KB"}}, "need 2 KB, 1 KB left"},
      // A value holding a placeholder is set in as it is.
      {"t", {{"{left}", "{need}"}, {"{need}", "2 KB"}}, "need 2 KB, {need} left"},
      {"t", {{"{left}", "1"}, {"{need}", "{left}"}}, "need {left}, 1 left"},
      {"plain", {}, "keeps {left} and {need}"},
      {"plain", {{"{error}", "E"}}, "keeps {left} and {need}"},
      {"x", {{"{left}", "ab"}}, "abab"},
      {"x", {{"", "zz"}, {"{left}", "a"}}, "aa"},
      {"missing", {{"{left}", "a"}}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AppL10n::getCustom(c.key, c.pairs), c.expected) << c.key;
}

TEST(ApisL10n, NamesCommandIdsInEveryMode) {
  // Supplies the English table for the names in original mode.
  L10nScope scope({"en"});
  fill(R"({"api_0x01": "Name!"})");
  struct Case {
    L10nMode mode;
    std::uint8_t code;
    QString expected;
  };
  // Known ids use keys with upper-case digits, such as "api_0x1A". Unknown ids show as lower-case
  // hex without padding, so 0x05 gives "0x5", and that holds in the key and custom modes too. A
  // known id without a custom text, like 0x16, is empty in custom mode and does not fall back to
  // hex.
  const Case cases[] = {
      {L10nMode::original, 0x16, "Passwords"},    {L10nMode::original, 0x1A, "Scripts"},
      {L10nMode::original, 0x23, "Sleep Screen"}, {L10nMode::original, 0x15, "0x15"},
      {L10nMode::original, 0x1B, "0x1b"},         {L10nMode::original, 0x05, "0x5"},
      {L10nMode::original, 0xFF, "0xff"},         {L10nMode::keyStr, 0x16, "api_0x16"},
      {L10nMode::keyStr, 0x1A, "api_0x1A"},       {L10nMode::keyStr, 0x1B, "0x1b"},
      {L10nMode::custom, 0x16, ""},               {L10nMode::custom, 0x01, "Name!"},
      {L10nMode::custom, 0x15, "0x15"},
  };
  for (const auto& c : cases) {
    AppSettings::l10nMode = c.mode;
    // Cast to int because a std::uint8_t would be printed as a character.
    EXPECT_EQ(ApisL10n::api(c.code), c.expected) << int(c.mode) << " " << int(c.code);
  }
}

}  // namespace
