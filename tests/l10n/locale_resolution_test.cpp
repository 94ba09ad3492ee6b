// Which language table the screens read, and the scope that holds it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <optional>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "l10n/locale_resolution.hpp"
#include "l10n_test_support.hpp"

namespace {

// Follows a locale to the texts on screen: a support check by language code, the lookup of its
// table, the choice between picked and system languages, and the scope that makes the chosen table
// current. While a scope lives, text access goes through it; when it is destroyed, access fails
// again. Qt's own texts are tied to the same scope.
TEST(LocaleResolution, OnlyTheLanguageCodeCounts) {
  struct Case {
    const char* tag;
    bool supported;
  };
  // Script and territory are ignored, so "zh-Hant-HK" counts as "zh". The "C" locale is not taken
  // for English.
  const Case cases[] = {
      {"en", true},     {"en-GB", true}, {"es-MX", true},       {"ru-RU", true}, {"vi", true},
      {"zh-TW", true},  {"zh-CN", true}, {"zh-Hant-HK", true},  {"de", false},   {"pt-BR", false},
      {"iw", false},    {"C", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isSupported(QLocale(c.tag)), c.supported) << c.tag;
}

TEST(LocaleResolution, LookupGivesTheLanguagesTableOrNamesTheLocale) {
  EXPECT_EQ(lookupAppLocalizations(QLocale("en_GB")).value()->localeName(), "en");
  EXPECT_EQ(lookupAppLocalizations(QLocale("zh_TW")).value()->localeName(), "zh");

  const auto german = lookupAppLocalizations(QLocale("de"));
  ASSERT_FALSE(german.ok());
  EXPECT_TRUE(german.error().startsWith(
      "AppLocalizations.delegate failed to load unsupported locale \"de\". This is likely an issue "
      "with the localizations generation tool. "))
      << german.error().toStdString();
  EXPECT_TRUE(german.error().endsWith('.'));
  // Plain "de" above is named without a territory, though QLocale fills in Germany for it; Austria
  // is not the default and stays in the name.
  EXPECT_TRUE(lookupAppLocalizations(QLocale("de_AT")).error().contains("\"de_AT\""));
}

TEST(LocaleResolution, PickedLanguageElseFirstSupportedSystemLanguageElseEnglish) {
  struct Case {
    std::optional<QLocale> picked;
    QStringList system;
    QString language;
  };
  // System languages are tried in order, so "ru-RU" beats the later "vi". A picked language
  // without a table leads straight to English: with "de" picked, the system's Russian is not
  // considered.
  const Case cases[] = {
      {std::nullopt, {"es-MX"}, "es"},
      {std::nullopt, {"zh-TW"}, "zh"},
      {std::nullopt, {"pt-BR"}, "en"},
      {std::nullopt, {"de-DE", "de"}, "en"},
      {std::nullopt, {"de-DE", "ru-RU", "vi"}, "ru"},
      {std::nullopt, {}, "en"},
      {QLocale("vi"), {"ru-RU"}, "vi"},
      {QLocale("de"), {"ru-RU"}, "en"},
  };
  for (const auto& c : cases) {
    const QLocale resolved = resolveLocale(c.picked, c.system);
    // Taking value() here also requires the resolved locale to have a table.
    EXPECT_EQ(lookupAppLocalizations(resolved).value()->localeName(), c.language)
        << c.system.join(',').toStdString();
  }
  // The system's own locale is handed on, territory included, and not a bare "es".
  EXPECT_EQ(resolveLocale(std::nullopt, {"es-MX"}).territory(), QLocale::Mexico);
}

TEST(L10nScope, WithoutScopeThereIsNoTable) {
  EXPECT_EQ(L10nScope::current(), nullptr);
  EXPECT_EQ(AppLocalizations::of(), nullptr);
  // The two accessors differ without a scope: this one throws, the one above returns null.
  EXPECT_THROW(AppL10n::of(), NoLanguageTable);
  {
    L10nScope scope({"ru-RU"});
    EXPECT_EQ(L10nScope::current(), &scope);
    EXPECT_EQ(AppL10n::of().localeName(), "ru");
  }
  EXPECT_EQ(AppLocalizations::of(), nullptr);
  EXPECT_THROW(AppL10n::of(), NoLanguageTable);
}

TEST(L10nScope, PickingALanguageChangesEveryTextAtOnce) {
  // German has no table, so the scope starts in Russian.
  L10nScope scope({"de-DE", "ru-RU"});
  int changes = 0;
  QObject::connect(&scope, &L10nScope::changed, [&] { ++changes; });
  const AppL10n russian = AppL10n::of();
  EXPECT_EQ(russian.cancel(), table("ru")->cancel());

  scope.setLocale(QLocale("vi"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(AppL10n::of().cancel(), table("vi")->cancel());
  EXPECT_EQ(russian.localeName(), "ru") << "a text access made before keeps its table";

  scope.setLocale(std::nullopt);  // back to the system's language
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(AppL10n::of().localeName(), "ru");

  // Signals a change though the locale stays the same.
  scope.notifyChanged();
  EXPECT_EQ(changes, 3);
}

// Qt's own windows (the file picker here) follow the language the user
// reads, where Qt has texts for it.
TEST(L10nScope, QtsOwnTextsFollowTheLanguage) {
  int argc = 1;
  char name[] = "l10n_tests";
  char* argv[] = {name};
  QCoreApplication app(argc, argv);
  // translate() returns the source text when no translator knows it, so this text means that none
  // applies.
  const QString english = QStringLiteral("Look in:");
  const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
  {
    L10nScope scope({"ru-RU"});
    EXPECT_NE(lookIn(), english);
    const QString russian = lookIn();
    for (const char* tag : {"es", "zh-CN", "zh-TW"}) {
      scope.setLocale(QLocale(tag));
      EXPECT_NE(lookIn(), english) << tag;
      // Differing from Russian as well shows that the earlier translation no longer answers.
      EXPECT_NE(lookIn(), russian) << tag;
    }
    scope.setLocale(QLocale("vi"));
    // Falling back to English also proves that the Chinese texts of the last round were removed.
    EXPECT_EQ(lookIn(), english) << "Qt has no Vietnamese texts";
    scope.setLocale(std::nullopt);
    EXPECT_EQ(lookIn(), russian);
  }
  EXPECT_EQ(lookIn(), english) << "gone with the scope";
}

}  // namespace
