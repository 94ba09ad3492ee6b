#pragma once
// Highlighting of script text: mnemonics, registers and key names by their
// group (letter case ignored), numbers, quoted texts, label definitions and
// comments (";", "//" and "/* */", with TODO-style tags). Also marks "#"
// lines and "@1" substitutions, which the assembler does not read. Colours
// come from the theme's scheme.
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include "pages/script_assets/editor/zuviasm_language.hpp"

struct ColorScheme;

class ZuviasmHighlighter : public QSyntaxHighlighter {
 public:
  explicit ZuviasmHighlighter(QTextDocument* document);
  // Takes the scheme's colours and highlights the text again.
  void setColors(const ColorScheme& colors);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  // The end of the token at `at` (after the last character highlighted).
  int blockComment(const QString& text, int at);
  int lineComment(const QString& text, int at);
  int quoted(const QString& text, int at);
  int number(const QString& text, int at);
  int word(const QString& text, int at);

  QTextCharFormat comment_, docTag_, number_, string_, label_, meta_, subst_;
  QTextCharFormat groups_[6];
};
