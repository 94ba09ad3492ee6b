/*
 * Parses an argument spec of the form arguments~name into a list of ParamOption. parse() splits at
 * the tilde and feeds the part before it to a CharQueue, which parseOne() and parseCombined()
 * share. Each of them consumes exactly one argument and leaves the queue at the character that
 * ended it, where parse() expects the next argument to begin. The first error ends the parse and
 * discards the options gathered so far.
 */
#include "logic/keys/key_arg_parser.hpp"

#include <limits>

#include "logic/keys/user_chars.hpp"

namespace {

using Error = zuvi::Err<QString>;

Error fail(const QString& text) { return zuvi::err(QStringLiteral("Invalid format: ") + text); }

// The size test turns away the empty view of an exhausted queue as well as characters made of
// several UTF-16 units.
bool isOneOf(QStringView c, QStringView set) { return c.size() == 1 && set.contains(c.front()); }

// The argument text as a queue of user-perceived characters; an empty view
// stands for "nothing left".
class CharQueue {
 public:
  // The queue holds views only, so the text they point into must outlive it.
  explicit CharQueue(QList<QStringView> chars) : chars_(std::move(chars)) {}

  bool atEnd() const { return pos_ >= chars_.size(); }
  QStringView peek(qsizetype ahead = 0) const {
    return pos_ + ahead < chars_.size() ? chars_[pos_ + ahead] : QStringView();
  }
  // Must not be called at the end; callers check atEnd() first or have matched a non-empty peek().
  QStringView next() { return chars_[pos_++]; }
  qsizetype position() const { return pos_; }

  // Takes characters up to, not including, one of `stops` or the end.
  QString takeUntil(QStringView stops) {
    QString taken;
    while (!atEnd() && !isOneOf(peek(), stops)) taken += next();
    return taken;
  }

 private:
  QList<QStringView> chars_;
  qsizetype pos_ = 0;
};

bool isAsciiDigit(QStringView c) { return c.size() == 1 && c.front() >= u'0' && c.front() <= u'9'; }

// Decimal digits, none giving 0; a value beyond the integer range stays at
// its largest value (no byte holds it anyway).
std::int64_t takeNumber(CharQueue& queue) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  while (isAsciiDigit(queue.peek())) {
    const int digit = queue.next().front().unicode() - u'0';
    // Tested before multiplying, since signed overflow is undefined. Once the value is at kMax it
    // stays there, but the remaining digits are still consumed and do not end up in the option's
    // text.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return value;
}

QString takeOptionText(CharQueue& queue) {
  QString text;
  while (!queue.atEnd()) {
    const QStringView c = queue.peek();
    if (isOneOf(c, u"{}~-=")) break;
    if (c == u"\\") {
      // A backslash that escapes nothing belongs to the next argument and is left in the queue; so
      // is one at the very end, where peek(1) is empty.
      if (!isOneOf(queue.peek(1), kSpecEscapable)) break;
      queue.next();
    }
    // After an escape this takes the character as it is, even one that would otherwise end the
    // text.
    text += queue.next();
  }
  return text;
}

// Reads repeated groups of sign, number and text up to the next argument: "-0Off-1On" gives (Off,
// 0) and (On, 1). Leading digits go to the number, so "-12V" is V with value 12, and "-5" without
// a text is named "5".
zuvi::Result<QList<std::pair<QString, std::int64_t>>, QString> takeOptions(CharQueue& queue,
                                                                         bool multiple) {
  QList<std::pair<QString, std::int64_t>> options;
  while (!queue.atEnd()) {
    const QStringView c = queue.peek();
    if (isOneOf(c, u"{}~")) break;
    if (c == u"\\") {
      if (!isOneOf(queue.peek(1), kSpecEscapable)) break;  // the next argument
      queue.next();
    }
    const bool equals = queue.next() == u"=";
    // The first sign has set multiple, and each later one must agree: "-1On=2Off" is an error.
    if (equals != multiple) return fail(QStringLiteral("- and = mixed"));
    const std::int64_t value = takeNumber(queue);
    QString text = takeOptionText(queue);
    if (text.isEmpty()) text = QString::number(value);
    options.append({std::move(text), value});
  }
  return options;
}

zuvi::Result<ParamOption, QString> parseOne(CharQueue& queue) {
  // All leading backslashes become part of the key, so one and two backslashes before the same
  // letter are looked up as different types.
  QString key;
  while (queue.peek() == u"\\") key += queue.next();
  if (queue.atEnd()) return fail(QStringLiteral("no char after \\"));
  key += queue.next();
  const auto type = paramTypeOfKey(key);
  if (!type) return fail(QStringLiteral("unknown type ") + key);

  ParamOption option{*type, queue.takeUntil(u"{}-=~\\"), {}};
  if (*type != ParamType::singleSlection) {
    // A plain type gets a single item, its key without backslashes. A "-" or "=" after its name is
    // not consumed here, so parse() rejects it as a bad first character.
    option.items.append({QString(key).remove(u'\\'), 0});
    return option;
  }
  if (!isOneOf(queue.peek(), u"-=")) return fail(QStringLiteral("no - or = in custom type"));
  const bool multiple = queue.peek() == u"=";
  auto options = takeOptions(queue, multiple);
  if (!options) return zuvi::err(options.error());
  // The type key alone does not tell the two kinds of list apart; the sign does, "=" for multiple
  // and "-" for single choice.
  option.type = multiple ? ParamType::multiSelection : ParamType::singleSlection;
  option.items = std::move(*options);
  return option;
}

// Reads a key group such as {\g\m}Combo, which gives the items g and m and the name Combo.
// ArgLayout::byteWidth counts these items, so this group takes two value bytes.
zuvi::Result<ParamOption, QString> parseCombined(CharQueue& queue) {
  if (queue.peek() != u"{") return fail(QStringLiteral("no {"));
  queue.next();
  ParamOption group{ParamType::multiKey, {}, {}};
  for (;;) {
    if (queue.atEnd()) return fail(QStringLiteral("unclosed {"));
    const QStringView c = queue.peek();
    if (c == u"}") break;
    // A bare g or m passes this test only to get the more exact message of the next one.
    if (!isOneOf(c, u"\\gm")) return fail(QStringLiteral("unknown type in combined"));
    if (c != u"\\") return fail(QStringLiteral("no \\ in combined"));
    queue.next();
    if (queue.atEnd()) return fail(QStringLiteral("unclosed {"));
    if (!isOneOf(queue.peek(), u"gm")) return fail(QStringLiteral("no valid char after \\ in combined"));
    group.items.append({queue.next().toString(), 0});
  }
  queue.next();
  // Unlike the names in parseOne, a group's name may contain "=".
  group.name = queue.takeUntil(u"\\{}~-");
  return group;
}

QString itemsText(const QList<std::pair<QString, std::int64_t>>& items) {
  QStringList parts;
  for (const auto& [text, value] : items)
    parts.append(QStringLiteral("(%1, %2)").arg(text).arg(value));
  return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace

QString ParamOption::toString() const {
  return QStringLiteral("ParamOption(type: %1, name: %2, items: %3)")
      .arg(paramTypeName(type), name, itemsText(items));
}

QString ParamParseResult::toString() const {
  QStringList parts;
  for (const ParamOption& option : options) parts.append(option.toString());
  return QStringLiteral("ParamParseResult(name: %1, options: [%2])")
      .arg(name, parts.join(QStringLiteral(", ")));
}

zuvi::Result<ParamParseResult, QString> ParamParser::parse(QStringView spec) {
  // An empty spec is valid and means no name and no arguments.
  if (spec.isEmpty()) return ParamParseResult{};

  QList<QStringView> chars = userChars(spec);
  qsizetype tilde = -1;
  for (qsizetype i = 0; i < chars.size(); ++i) {
    if (chars[i] != u"~") continue;
    if (tilde >= 0) {
      // Back to -1, so that a second tilde ends in the same error as none at all.
      tilde = -1;
      break;
    }
    tilde = i;
  }
  if (tilde < 0) return fail(QStringLiteral("only one ~ in arg is allowed: ") + spec.toString());

  ParamParseResult result;
  // The name has to be collected before the resize below cuts off the tilde and all that follows.
  // A spec of "~Name" leaves an empty queue and so yields a name without options.
  for (qsizetype i = tilde + 1; i < chars.size(); ++i) result.name += chars[i];
  chars.resize(tilde);

  CharQueue queue(std::move(chars));
  while (!queue.atEnd()) {
    const QStringView c = queue.peek();
    if (c != u"\\" && c != u"{")
      return fail(QStringLiteral("first char is not \\ or { at %1: %2").arg(queue.position()).arg(c));
    // Both parsers consume at least the character just peeked at, so the loop moves forward on
    // each pass.
    auto option = c == u"\\" ? parseOne(queue) : parseCombined(queue);
    if (!option) return zuvi::err(option.error());
    result.options.append(std::move(*option));
  }
  return result;
}
