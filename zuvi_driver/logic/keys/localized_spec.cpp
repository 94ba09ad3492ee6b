/*
 * Translates an argument spec without letting a translation change its structure. The constructor
 * cuts the stored spec into pieces, each tagged with its place in the grammar, and replacements
 * touch only the pieces that hold readable text. Inserted text is kept raw in runs of its own
 * until toString joins everything; there it is escaped or given look-alike characters according to
 * its place. Replacements must therefore come before toString, and their order can matter, since a
 * later word is also searched for in text that was inserted earlier.
 */
#include "logic/keys/localized_spec.hpp"

#include "logic/keys/key_arg_parser.hpp"
#include "logic/keys/user_chars.hpp"

namespace {

// Invisible and without width, so it can separate two characters in the output without showing.
constexpr QChar kWordJoiner(0x2060);

// Grammar characters and the look-alikes that stand for them where the
// grammar has no escape.
struct LookAlike {
  char16_t grammar;
  char16_t lookAlike;
};
constexpr LookAlike kLookAlikes[] = {
    {u'\\', u'\uFF3C'}, {u'{', u'\uFF5B'}, {u'}', u'\uFF5D'},
    {u'-', u'\u2010'},  {u'=', u'\uFF1D'}, {u'~', u'\u223C'},
};

// What ends an argument name or a group name, what ends an option text, and
// what a backslash makes literal in one.
constexpr QStringView kArgNameEnds = u"{}-=~\\";
constexpr QStringView kGroupNameEnds = u"\\{}~-";
// The backslash is missing because the scan in split must first decide whether it starts an escape
// or the next argument.
constexpr QStringView kOptionTextEnds = u"{}~-=";

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

QString withLookAlikes(QString text, QStringView grammar) {
  for (const LookAlike& pair : kLookAlikes)
    if (grammar.contains(QChar(pair.grammar))) text.replace(QChar(pair.grammar), QChar(pair.lookAlike));
  return text;
}

}  // namespace

LocalizedSpec::LocalizedSpec(QStringView storedSpec) : pieces_(split(storedSpec)) {}

QList<LocalizedSpec::Piece> LocalizedSpec::split(QStringView spec) {
  QList<Piece> pieces;
  const auto add = [&pieces](Place place, QStringView text) {
    // An empty text makes no piece, so later code never meets an empty stored run.
    if (text.isEmpty()) return;
    const RunKind kind = place == Place::syntax ? RunKind::syntax : RunKind::stored;
    pieces.append({place, {{kind, text.toString()}}});
  };

  qsizetype tilde = spec.indexOf(u'~');
  if (tilde < 0) tilde = spec.size();
  const QStringView args = spec.first(tilde);
  const qsizetype n = args.size();
  const auto scanTo = [&args, n](qsizetype from, QStringView ends) {
    while (from < n && !ends.contains(args[from])) ++from;
    return from;
  };
  const auto escapes = [&args, n](qsizetype at) {
    return args[at] == u'\\' && at + 1 < n && kSpecEscapable.contains(args[at + 1]);
  };

  qsizetype i = 0;
  while (i < n) {
    if (args[i] == u'{') {
      qsizetype close = args.indexOf(u'}', i);
      // Without a closing brace the rest of the arguments counts as syntax and stays untouched.
      close = close < 0 ? n : close + 1;
      add(Place::syntax, args.sliced(i, close - i));
      i = scanTo(close, kGroupNameEnds);
      add(Place::groupName, args.sliced(close, i - close));
      continue;
    }
    qsizetype key = i;
    while (key < n && args[key] == u'\\') ++key;
    // Takes the one character after the backslashes as the type. At least one character is
    // consumed even where no backslash stands, so the outer loop always advances and args[key - 1]
    // is valid.
    key = std::min(key + 1, n);
    const bool hasOptions = args[key - 1] == u'U';
    add(Place::syntax, args.sliced(i, key - i));
    i = scanTo(key, kArgNameEnds);
    add(Place::argName, args.sliced(key, i - key));

    // "\UMode-0Off-1On" is cut into \U, Mode, -0, Off, -1 and On, of which only Mode, Off and On
    // can be translated.
    while (hasOptions && i < n && !QStringView(u"{}~").contains(args[i])) {
      if (args[i] == u'\\' && !escapes(i)) break;  // the next argument
      // Separator (after a backslash that the parser drops) and value digits.
      qsizetype text = i + (args[i] == u'\\' ? 2 : 1);
      while (text < n && isAsciiDigit(args[text])) ++text;
      add(Place::syntax, args.sliced(i, text - i));
      // The text; its escapes stay as they are.
      i = text;
      while (i < n && !kOptionTextEnds.contains(args[i])) {
        if (args[i] != u'\\') {
          ++i;
          continue;
        }
        if (!escapes(i)) break;
        // An escape splits the text around it, so "A\-B" gives A, \- and B, and a word that spans
        // an escape is not found.
        add(Place::optionText, args.sliced(text, i - text));
        add(Place::syntax, args.sliced(i, 2));
        i += 2;
        text = i;
      }
      add(Place::optionText, args.sliced(text, i - text));
    }
  }
  if (tilde < spec.size()) {
    add(Place::syntax, spec.sliced(tilde, 1));
    add(Place::displayName, spec.sliced(tilde + 1));
  }
  return pieces;
}

namespace {

// Splits the stored text at each `word`; `onMatch` appends what stands for a
// match.
template <typename Run, typename StoredKind, typename OnMatch>
void splitStored(QList<Run>& runs, StoredKind stored, const QString& text, QStringView word,
                 OnMatch onMatch) {
  qsizetype from = 0;
  for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, from)) {
    if (at > from) runs.append({stored, text.sliced(from, at - from)});
    onMatch();
    from = at + word.size();
  }
  if (from < text.size()) runs.append({stored, text.sliced(from)});
}

}  // namespace

void LocalizedSpec::replace(QStringView word, const QString& text) {
  // An empty word would match without moving forward, and splitStored would never end.
  if (word.isEmpty()) return;
  for (Piece& piece : pieces_) {
    if (piece.place == Place::syntax) continue;
    QList<Run> runs;
    for (const Run& run : piece.runs) {
      switch (run.kind) {
        case RunKind::syntax:
          runs.append(run);
          break;
        case RunKind::inserted:
          // The new text is not searched again within the same call, so a translation that
          // contains its own word does no harm.
          runs.append({RunKind::inserted, QString(run.text).replace(word.toString(), text)});
          break;
        case RunKind::stored:
          splitStored(runs, RunKind::stored, run.text, word,
                      [&runs, &text] { runs.append({RunKind::inserted, text}); });
          break;
      }
    }
    piece.runs = std::move(runs);
  }
}

// With two profiles, a placeholder right after the text Off leaves Off followed by -240Profile
// 1-241Profile 2. The separators and values are added as syntax so that toString does not escape
// them; an empty list just removes the placeholder.
void LocalizedSpec::replaceWithOptions(QStringView word, const QList<std::pair<int, QString>>& options) {
  if (word.isEmpty()) return;
  for (Piece& piece : pieces_) {
    if (piece.place != Place::optionText) continue;
    QList<Run> runs;
    for (const Run& run : piece.runs) {
      if (run.kind != RunKind::stored) {
        runs.append(run);
        continue;
      }
      splitStored(runs, RunKind::stored, run.text, word, [&runs, &options] {
        for (const auto& [value, text] : options) {
          runs.append({RunKind::syntax, QLatin1Char('-') + QString::number(value)});
          runs.append({RunKind::inserted, text});
        }
      });
    }
    piece.runs = std::move(runs);
  }
}

QString LocalizedSpec::neutralised(const QString& text, Place place) {
  switch (place) {
    case Place::argName:
      return withLookAlikes(text, kArgNameEnds);
    case Place::groupName:
      return withLookAlikes(text, kGroupNameEnds);
    case Place::displayName:
      return withLookAlikes(text, u"~");
    case Place::optionText: {
      // Tildes are swapped before the escaping, so none from a translation reaches the output, not
      // even behind a backslash.
      const QString plain = withLookAlikes(text, u"~");
      QString escaped;
      for (QStringView c : userChars(plain)) {
        // A hyphen with a combining mark is one longer character to the parser, not a separator,
        // so only single units get a backslash.
        if (c.size() == 1 && kSpecEscapable.contains(c.front())) escaped += u'\\';
        escaped += c;
      }
      return escaped;
    }
    case Place::syntax:
      break;
  }
  return text;
}

QString LocalizedSpec::toString() const {
  QString out;
  RunKind last = RunKind::syntax;
  for (const Piece& piece : pieces_) {
    for (const Run& run : piece.runs) {
      const bool inserted = run.kind == RunKind::inserted;
      const QString text = inserted ? neutralised(run.text, piece.place) : run.text;
      // Skipped before `last` is set, so an empty translation does not hide what really stands in
      // front of the next run.
      if (text.isEmpty()) continue;
      if (!out.isEmpty() && (inserted || last == RunKind::inserted)) {
        // The value -1 followed by the text "2 keys" would read as option 12 with the text "
        // keys"; a joiner between them ends the number.
        const bool digitsWouldJoin =
            inserted && last == RunKind::syntax && isAsciiDigit(out.back()) && isAsciiDigit(text.front());
        // An inserted text that begins with a combining mark would merge with the character before
        // it, perhaps a separator, which the parser would then no longer recognise.
        if (digitsWouldJoin || !isUserCharBoundary(out + text, out.size())) out += kWordJoiner;
      }
      out += text;
      last = run.kind;
    }
  }
  return out;
}
