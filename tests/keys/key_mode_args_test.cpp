// The key-mode table and its localised specs.
#include "logic/keys/key_mode_args.hpp"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <vector>

#include "keys_test_support.hpp"
#include "l10n/custom_translation_loader.hpp"
#include "logic/keys/key_arg_parser.hpp"
#include "logic/keys/mode_arg_definitions.hpp"

using namespace Qt::StringLiterals;

namespace {

const std::vector<std::uint8_t> kWithApi26{0x00, 0x10, 26};
const std::vector<std::uint8_t> kWithoutApi26{0x00, 0x10, 0x19};

ParamParseResult parsed(const QString& spec) {
  const auto result = ParamParser::parse(spec);
  EXPECT_TRUE(result.ok()) << spec.toStdString() << ": " << result.error().toStdString();
  return result.ok() ? *result : ParamParseResult{};
}

// What a translation must not change: the arguments, their types, their
// option values and key kinds.
QString shapeOf(const ParamParseResult& result) {
  QString shape;
  for (const ParamOption& option : result.options) {
    shape += paramTypeName(option.type) + u'(';
    for (const auto& [text, value] : option.items) {
      const bool optionList =
          option.type == ParamType::singleSlection || option.type == ParamType::multiSelection;
      shape += (optionList ? QString::number(value) : text) + u' ';
    }
    shape += u')';
  }
  return shape;
}

QStringList optionTexts(const ParamOption& option) {
  QStringList texts;
  for (const auto& item : option.items) texts.append(item.first);
  return texts;
}

class KeyMode2ArgsTest : public KeysTest {};

TEST_F(KeyMode2ArgsTest, TableListsTheOfferedModesInOrder) {
  std::vector<int> modes;
  for (const ModeArgDefinition& definition : kModeArgDefinitions) modes.push_back(definition.mode);
  EXPECT_EQ(modes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 48, 59, 63, 64,
                                     128, 129, 130}));
  for (const ModeArgDefinition& definition : kModeArgDefinitions)
    EXPECT_FALSE(specWordsOf(definition.mode).empty()) << definition.mode;

  const AppL10n en = l10nOf("en");
  for (const int mode : {64, 100, 127, 240})
    EXPECT_EQ(KeyMode2Args::getArgs(en, mode, 1), uR"(\uArg0\uArg1\uArg2\uArg3~Scripts)"_s) << mode;
  for (const int mode : {16, 20, 31, 47, 128 + 3, 200, 239, 241, -1})
    EXPECT_EQ(KeyMode2Args::getArgs(en, mode, 1), QString()) << mode;
}

TEST_F(KeyMode2ArgsTest, EnglishSpecs) {
  const AppL10n en = l10nOf("en");
  const std::pair<int, QString> cases[] = {
      {0, uR"({\m\g}AB~Default)"_s},
      {1, uR"({\m\g\g\g}ABBB~Keyboard)"_s},
      {2, uR"(\MMouse Button\sMouse Offset Horizontal\sMouse Offset Vertical\sMouse Scroll~Mouse)"_s},
      {6, uR"({\m\g}Key1{\m\g}Key2~Two Step Key)"_s},
      {7, uR"({\m\g}Key\ATurn OnIndicator\ATurn OffIndicator~Key & Indicator)"_s},
      {8, uR"(\PPasswords\gKey\uInput Interval\UCase Lock-0off-1on~One Key Password)"_s},
      {13, uR"(\mModifier Key\gKey 1\gKey 2\gKey 3~Shortcut *3)"_s},
      {15, uR"(\jKeyIndex~Game Pad)"_s},
      {59, uR"(\aAxis\UAlign-0Start>>End-1End>>Start-2Middle>>Start-3Middle>>End~Axis)"_s},
      {128, uR"(\LFn Layer~Set Fn Layer)"_s},
      {130, uR"(\UDevice ID-0Device_0-1Device_1-2Device_2-3Device_3-4Device_4~Switch Bluetooth)"_s},
  };
  for (const auto& [mode, spec] : cases) EXPECT_EQ(KeyMode2Args::getArgs(en, mode, 1), spec) << mode;
}

TEST_F(KeyMode2ArgsTest, DeviceOptionsEndWithOneChoicePerProfile) {
  const AppL10n en = l10nOf("en");
  const ParamOption options = parsed(KeyMode2Args::getArgs(en, 63, 3)).options.front();
  ASSERT_EQ(options.type, ParamType::singleSlection);
  EXPECT_EQ(options.name, u"Device Options"_s);
  const QList<std::pair<QString, std::int64_t>> tail = options.items.sliced(options.items.size() - 5);
  EXPECT_EQ(tail, (QList<std::pair<QString, std::int64_t>>{{u"Led Test"_s, 254},
                                                           {u"Key Lock"_s, 255},
                                                           {u"Profile 1"_s, 240},
                                                           {u"Profile 2"_s, 241},
                                                           {u"Profile 3"_s, 242}}));
  EXPECT_EQ(options.items[7], std::make_pair(u"Led Brightness -"_s, std::int64_t(16)));
  EXPECT_EQ(options.items[8], std::make_pair(u"Led Brightness +"_s, std::int64_t(17)));
  EXPECT_EQ(options.items[12], std::make_pair(u"Toggle Led Effect"_s, std::int64_t(21)));
  EXPECT_EQ(options.items[13], std::make_pair(u"saturation_toggle"_s, std::int64_t(22)));

  // An unknown profile count counts as one profile.
  const ParamOption unknown = parsed(KeyMode2Args::getArgs(en, 63, std::nullopt)).options.front();
  EXPECT_EQ(unknown.items.back(), std::make_pair(u"Profile 1"_s, std::int64_t(240)));
  EXPECT_EQ(unknown.items.size(), options.items.size() - 2);
}

TEST_F(KeyMode2ArgsTest, DevicesWithoutApi26OfferModes0To15) {
  const AppL10n en = l10nOf("en");
  std::vector<int> offered;
  for (const auto& [mode, spec] : KeyMode2Args::getAllArgs(en, kWithoutApi26, 1)) {
    offered.push_back(mode);
    EXPECT_EQ(spec, KeyMode2Args::getArgs(en, mode, 1));
  }
  EXPECT_EQ(offered, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(KeyMode2Args::getAllArgs(en, kWithApi26, 1).size(), 23);
  EXPECT_EQ(KeyMode2Args::getAllArgs(en, {}, 1).size(), 16);
}

// Every language's texts, and the text keys themselves, leave every spec with
// the arguments of its stored form.
TEST_F(KeyMode2ArgsTest, EveryLanguageKeepsEverySpecsArguments) {
  for (const QString& language : AppLocalizations::supportedLanguages()) {
    const AppL10n l10n(AppLocalizations::forLanguage(language));
    for (const L10nMode mode : {L10nMode::original, L10nMode::keyStr}) {
      AppSettings::l10nMode = mode;
      for (const ModeArgDefinition& definition : kModeArgDefinitions) {
        const QString spec = KeyMode2Args::getArgs(l10n, definition.mode, 2);
        EXPECT_EQ(shapeOf(parsed(spec)),
                  shapeOf(parsed(KeyMode2Args::getArgs(l10nOf("en"), definition.mode, 2))))
            << language.toStdString() << " mode " << definition.mode << ": " << spec.toStdString();
      }
    }
  }
}

// The Russian layer text "Fn-слой" would end the argument name at its dash;
// in a name the dash becomes a look-alike hyphen.
TEST_F(KeyMode2ArgsTest, RussianLayerNameKeepsItsDash) {
  const ParamParseResult layer = parsed(KeyMode2Args::getArgs(l10nOf("ru"), 128, 1));
  ASSERT_EQ(layer.options.size(), 1);
  EXPECT_EQ(layer.options.front().name, u"Fn\u2010слой"_s);
}

// Display words are also sought in texts put in before, as in the key view
// of the translator controls, where "password" is found again inside
// "one_key_password".
TEST_F(KeyMode2ArgsTest, LaterWordsAreSoughtInTextsPutInBefore) {
  AppSettings::l10nMode = L10nMode::keyStr;
  EXPECT_EQ(parsed(KeyMode2Args::getArgs(l10nOf("en"), 8, 1)).name, u"one_key_passwords"_s);
}

// Custom translation files are outside input: whatever they hold, every spec
// keeps its arguments, and option texts show as written.
class HostileTranslationTest : public KeyMode2ArgsTest {
 protected:
  // Gives `text` to every key a spec uses.
  static void translateAllTo(const QString& text) {
    QJsonObject file;
    for (const ModeArgDefinition& definition : kModeArgDefinitions)
      for (const SpecWord& word : specWordsOf(definition.mode))
        for (const SpecTextPart& part : word.parts)
          if (part.getter) file.insert(keyOf(part.getter), text);
    file.insert(u"profile"_s, text);
    ASSERT_TRUE(CustomTranslationLoader::fillMap(QString::fromUtf8(QJsonDocument(file).toJson())).ok());
  }

  // The key of a getter: its answer in the key display mode.
  static QString keyOf(QString (AppL10nGetters::*getter)() const) {
    const L10nMode before = AppSettings::l10nMode;
    AppSettings::l10nMode = L10nMode::keyStr;
    const QString key = (l10nOf("en").*getter)();
    AppSettings::l10nMode = before;
    return key;
  }
};

TEST_F(HostileTranslationTest, NoTextChangesHowASpecParses) {
  const AppL10n en = l10nOf("en");
  const QString hostile[] = {
      uR"(a-b=c{d}e\f~g)"_s,
      uR"(\)"_s,
      u"-"_s,
      u"~"_s,
      u"}"_s,
      u""_s,
      u"5G"_s,                       // digits right after an option's value digits
      u"\u0301x"_s,                  // a combining mark that would join the character before
      u"x\u0600"_s,                  // a prepended mark that would join the character after
      u"\u200D"_s,                   // a joiner
      u"\r"_s,                       // would pair with a following line feed
      u"-\u0301"_s,                  // a dash that is no dash
      u"left right key device password string script arg axis lign"_s,  // display words
      u"lign"_s,                     // "\a" + "lign" would spell the word "align"
  };
  for (const QString& text : hostile) {
    translateAllTo(text);
    for (const ModeArgDefinition& definition : kModeArgDefinitions) {
      AppSettings::l10nMode = L10nMode::original;
      const QString expected = shapeOf(parsed(KeyMode2Args::getArgs(en, definition.mode, 2)));
      AppSettings::l10nMode = L10nMode::custom;
      const QString spec = KeyMode2Args::getArgs(en, definition.mode, 2);
      EXPECT_EQ(shapeOf(parsed(spec)), expected)
          << "text " << text.toStdString() << ", mode " << definition.mode << ": " << spec.toStdString();
    }
  }
}

TEST_F(HostileTranslationTest, TextsShowAsWrittenWhereTheGrammarAllows) {
  const QString text = uR"(a-b=c{d}e\f~g)"_s;
  translateAllTo(text);
  AppSettings::l10nMode = L10nMode::custom;
  const AppL10n en = l10nOf("en");

  const ParamParseResult axis = parsed(KeyMode2Args::getArgs(en, 59, 1));
  // Option texts keep every grammar character but the tilde, which splits a
  // spec even when escaped.
  const QString asOption = uR"(a-b=c{d}e\f)"_s + u"\u223Cg"_s;
  EXPECT_EQ(optionTexts(axis.options[1]).front(), asOption + u">>"_s + asOption);
  // Names have no escapes: their grammar characters become look-alikes.
  EXPECT_EQ(axis.options[0].name, u"a\u2010b\uFF1Dc\uFF5Bd\uFF5De\uFF3Cf\u223Cg"_s);
  EXPECT_EQ(axis.name, uR"(a-b=c{d}e\f)"_s + u"\u223Cg"_s);

  const ParamParseResult device = parsed(KeyMode2Args::getArgs(en, 63, 2));
  EXPECT_EQ(optionTexts(device.options[0]).last(), asOption + u" 2"_s);

  // A text that begins with a digit stays apart from the option value by an
  // invisible word joiner.
  translateAllTo(u"5G"_s);
  const ParamParseResult digits = parsed(KeyMode2Args::getArgs(en, 63, 1));
  EXPECT_EQ(digits.options[0].items.front(), std::make_pair(u"\u20605G"_s, std::int64_t(0)));
}

}  // namespace
