#pragma once
// Puts texts of the current language into a stored argument spec so that no
// text can change how it parses: whatever a translation holds, the localised
// spec has the same arguments, types and option values as the stored one.
//
// Display words are replaced as plain, case-sensitive substrings, in the
// order given; a later word is also sought in texts put in before. A word is
// never matched across the edge of a text put in, so a text and the stored
// characters around it cannot combine into a word. Where a text lands decides
// how its grammar characters are neutralised:
// - option texts escape \ { } - = with a backslash, so they show as written;
// - argument and group names, which have no escapes, and the display name
//   get look-alike characters instead;
// - "~" becomes a look-alike everywhere, since an argument spec is first
//   split at every "~", escaped or not.
// Where a text's first or last character would merge with its neighbour into
// one user-perceived character, or where a text starting with a digit follows
// an option's value digits, a word joiner (U+2060, invisible) keeps them
// apart.
#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <utility>

class LocalizedSpec {
 public:
  // `storedSpec` is one of the program's own specs (well formed).
  explicit LocalizedSpec(QStringView storedSpec);

  // Every occurrence of `word` becomes `text`.
  void replace(QStringView word, const QString& text);

  // Every occurrence of `word` inside an option text of the stored spec
  // becomes further options, one per (value, text).
  void replaceWithOptions(QStringView word, const QList<std::pair<int, QString>>& options);

  QString toString() const;

 private:
  enum class Place { syntax, argName, groupName, optionText, displayName };
  enum class RunKind { stored, inserted, syntax };
  struct Run {
    RunKind kind;
    QString text;
  };
  struct Piece {
    Place place;
    QList<Run> runs;
  };

  static QList<Piece> split(QStringView spec);
  static QString neutralised(const QString& text, Place place);

  QList<Piece> pieces_;
};
