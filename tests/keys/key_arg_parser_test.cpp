// The argument-spec grammar: what each spec parses to, and every error.
#include "logic/keys/key_arg_parser.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "keys_test_support.hpp"

using namespace Qt::StringLiterals;

namespace {

using Items = QList<std::pair<QString, std::int64_t>>;

// Pins down the argument-spec grammar, in which a spec is a run of arguments, one tilde and a
// name. Accepted specs are compared as whole results against expected ones built from a type, a
// name and a list of text and value pairs. Rejected specs are compared by their exact message, so
// the wording and the reported position are part of what is tested. The remaining tests cover
// escapes, combining marks and the printed form of a result.
ParamOption option(ParamType type, const QString& name, Items items) { return {type, name, std::move(items)}; }

// A row with `{}` expects a default result, without name or options, and still a successful parse.
struct ParseCase {
  QString spec;
  ParamParseResult expected;
};

TEST(ParamParser, ParsesSpecs) {
  const ParseCase cases[] = {
      {u""_s, {}},
      {u"~"_s, {}},
      {uR"(\u~x)"_s, {u"x"_s, {option(ParamType::u8, u""_s, {{u"u"_s, 0}})}}},
      {uR"(\\\s count~x)"_s, {u"x"_s, {option(ParamType::i32, u" count"_s, {{u"s"_s, 0}})}}},
      {uR"(\Ux-0a-1b~n)"_s,
       {u"n"_s, {option(ParamType::singleSlection, u"x"_s, {{u"a"_s, 0}, {u"b"_s, 1}})}}},
      {uR"(\Ux=1=2~n)"_s,
       {u"n"_s, {option(ParamType::multiSelection, u"x"_s, {{u"1"_s, 1}, {u"2"_s, 2}})}}},
      // The escaped dash belongs to the first option's text.
      {uR"(\Uv-16brightness \--17b~n)"_s,
       {u"n"_s, {option(ParamType::singleSlection, u"v"_s, {{u"brightness -"_s, 16}, {u"b"_s, 17}})}}},
      {uR"({\m\g\g}name\uafter~n)"_s,
       {u"n"_s,
        {option(ParamType::multiKey, u"name"_s, {{u"m"_s, 0}, {u"g"_s, 0}, {u"g"_s, 0}}),
         option(ParamType::u8, u"after"_s, {{u"u"_s, 0}})}}},
      // Options without digits have value 0; without text their value is the text.
      {uR"(\Uo-x-7~n)"_s, {u"n"_s, {option(ParamType::singleSlection, u"o"_s, {{u"x"_s, 0}, {u"7"_s, 7}})}}},
      // A backslash that escapes nothing ends the options: the next argument.
      {uR"(\Uo-1a\gk~n)"_s,
       {u"n"_s,
        {option(ParamType::singleSlection, u"o"_s, {{u"a"_s, 1}}),
         option(ParamType::standardKey, u"k"_s, {{u"g"_s, 0}})}}},
      {uR"(\\u16\Pp\Ss\Aa\Ll\jj\aa\cc\Mm~name with spaces)"_s,
       {u"name with spaces"_s,
        {option(ParamType::u16, u"16"_s, {{u"u"_s, 0}}), option(ParamType::password, u"p"_s, {{u"P"_s, 0}}),
         option(ParamType::string, u"s"_s, {{u"S"_s, 0}}),
         option(ParamType::indicatorLed, u"a"_s, {{u"A"_s, 0}}),
         option(ParamType::fnLayer, u"l"_s, {{u"L"_s, 0}}),
         option(ParamType::joysitckKey, u"j"_s, {{u"j"_s, 0}}),
         option(ParamType::joystickAxis, u"a"_s, {{u"a"_s, 0}}),
         option(ParamType::mediaKey, u"c"_s, {{u"c"_s, 0}}),
         option(ParamType::mouseKey, u"m"_s, {{u"M"_s, 0}})}}},
      // A huge option value stays at the largest integer.
      {uR"(\Uo-99999999999999999999999~n)"_s,
       {u"n"_s,
        {option(ParamType::singleSlection, u"o"_s,
                {{u"9223372036854775807"_s, std::numeric_limits<std::int64_t>::max()}})}}},
  };
  for (const ParseCase& c : cases) {
    const auto parsed = ParamParser::parse(c.spec);
    // Fatal because `*parsed` is read next; the first spec that fails to parse therefore hides the
    // ones after it.
    ASSERT_TRUE(parsed.ok()) << c.spec.toStdString() << ": " << parsed.error().toStdString();
    EXPECT_EQ(*parsed, c.expected) << c.spec.toStdString() << " gave " << parsed->toString().toStdString();
  }
}

TEST(ParamParser, EscapesInOptionTexts) {
  // This text holds two tildes, the escaped one and the one before the name, and is refused for
  // that.
  const auto parsed = ParamParser::parse(uR"(\Uo-1\\\{\}\-\=x-2\~y~n)"_s);
  ASSERT_FALSE(parsed.ok());  // an escaped tilde still counts for the split
  const auto escaped = ParamParser::parse(uR"(\Uo-1\\\{\}\-\=x~n)"_s);
  ASSERT_TRUE(escaped.ok()) << escaped.error().toStdString();
  // The 1 is the value; each escape pair then yields its second character. The escaped dash and
  // equals sign do not separate, so a single option comes out.
  EXPECT_EQ(escaped->options.front().items, Items({{uR"(\{}-=x)"_s, 1}}));
}

TEST(ParamParser, ReportsEveryError) {
  const std::pair<QString, QString> cases[] = {
      {u"abc"_s, u"Invalid format: only one ~ in arg is allowed: abc"_s},
      {u"a~b~c"_s, u"Invalid format: only one ~ in arg is allowed: a~b~c"_s},
      {uR"({\m)"_s, uR"(Invalid format: only one ~ in arg is allowed: {\m)"_s},
      {uR"(x\u~n)"_s, uR"(Invalid format: first char is not \ or { at 0: x)"_s},
      {uR"(\ua}~n)"_s, uR"(Invalid format: first char is not \ or { at 3: })"_s},
      {uR"(\~n)"_s, uR"(Invalid format: no char after \)"_s},
      {uR"(\u\\~n)"_s, uR"(Invalid format: no char after \)"_s},
      {uR"(\x~n)"_s, uR"(Invalid format: unknown type \x)"_s},
      {uR"(\\\\u~n)"_s, uR"(Invalid format: unknown type \\\\u)"_s},
      {uR"(\Ux~n)"_s, u"Invalid format: no - or = in custom type"_s},
      {uR"(\Ux{\g}~n)"_s, u"Invalid format: no - or = in custom type"_s},
      {uR"(\Ux-1=2~n)"_s, u"Invalid format: - and = mixed"_s},
      {uR"(\Ux=1-2~n)"_s, u"Invalid format: - and = mixed"_s},
      {uR"({\m\x}~n)"_s, uR"(Invalid format: no valid char after \ in combined)"_s},
      {uR"({m}~n)"_s, uR"(Invalid format: no \ in combined)"_s},
      {uR"({\mx}~n)"_s, u"Invalid format: unknown type in combined"_s},
      {uR"({\m~n)"_s, u"Invalid format: unclosed {"_s},
      {uR"({\~n)"_s, u"Invalid format: unclosed {"_s},
  };
  for (const auto& [spec, message] : cases) {
    const auto parsed = ParamParser::parse(spec);
    ASSERT_FALSE(parsed.ok()) << spec.toStdString();
    // Compares the full text, so rewording a message in the parser means changing its row here.
    EXPECT_EQ(parsed.error(), message) << spec.toStdString();
  }
}

// Characters are what the user sees: a letter with its combining mark is one
// character, for positions and for the grammar.
TEST(ParamParser, ReadsUserPerceivedCharacters) {
  const auto position = ParamParser::parse(u"\\ua\u0301}~n"_s);
  ASSERT_FALSE(position.ok());
  // Backslash, u and the marked a are three characters, so the brace is at 3. Counting UTF-16
  // units would give 4.
  EXPECT_EQ(position.error(), u"Invalid format: first char is not \\ or { at 3: }"_s);

  // A dash carrying a combining mark is no separator: it stays in the name.
  const auto name = ParamParser::parse(u"\\ua-\u0301b~n\u0303"_s);
  ASSERT_TRUE(name.ok()) << name.error().toStdString();
  // Both marks must come back in the names, since the parser may group characters but not change
  // them.
  EXPECT_EQ(name->options.front().name, u"a-\u0301b"_s);
  EXPECT_EQ(name->name, u"n\u0303"_s);

  // A tilde carrying a mark does not split an argument spec.
  EXPECT_FALSE(ParamParser::parse(u"\\ua~\u0301b"_s).ok());
}

TEST(ParamParser, TextFormsNameTheirFields) {
  const auto parsed = ParamParser::parse(uR"(\Ux-0a~n)"_s);
  ASSERT_TRUE(parsed.ok());
  // The type is printed with the enumerator's own spelling, and each item as text before value:
  // `-0a` becomes (a, 0).
  EXPECT_EQ(parsed->toString(),
            u"ParamParseResult(name: n, options: [ParamOption(type: singleSlection, name: x, items: [(a, 0)])])"_s);
}

}  // namespace
