#pragma once
// What the editor offers while a word is typed: every word of the
// language's groups, tagged with its kind, that holds the typed letters in
// their order (letter case ignored), so "mpr" finds MOV_PC2REG.
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace script_editor {

struct CodeAsmPrompt {
  QString word;
  QString kind;  // "instr", "reg" or "hid_key"
  bool operator==(const CodeAsmPrompt&) const = default;

  // Whether the characters of `input` occur in `text` in their order.
  static bool isSubsequence(QStringView text, QStringView input);
  // Offered for `input`: it is not the word itself and its letters occur in
  // the word in their order, letter case ignored.
  bool matches(QStringView input) const;
};

// The mnemonics ("instr"), registers ("reg") and key names ("hid_key") in
// the language's order; built once.
const QList<CodeAsmPrompt>& zuviasmPrompts();
// The prompts offered for `input`, in that order.
QList<CodeAsmPrompt> promptsFor(QStringView input);
// Whether the assembler takes `word`, as typed, for a name: a mnemonic or a
// register (letter case ignored, numbered registers too) or a key, media,
// mouse-button or modifier name. A prompt replaces such a whole word only
// when the user picks one.
bool isWholeWord(QStringView word);

// The word being typed: the letters, digits, "_" and "*" that end at
// `column` of `line`.
QStringView typedWord(QStringView line, int column);
// The typed word where a name of the language may stand, else nothing:
// never a number (a word that starts with a digit: "20", "0x1F", the
// digits of "-5"), a word in a comment or in quoted text, or one of
// `labels` (the names the text defines) as typed. A prompt taken there
// would replace what the user wrote.
QStringView promptedWord(QStringView line, int column, const QSet<QString>& labels);
// The label and data-block names that `lines` define.
QSet<QString> labelsOf(const QStringList& lines);

// The pop-up's size for `count` prompts: 250 wide, rows of 26 up to 150,
// and a frame of 2.
inline constexpr int kPromptRowHeight = 26;
QSize promptPopupSize(int count);

}  // namespace script_editor
