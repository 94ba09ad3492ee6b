/*
 * Works out which prompts a half-typed word gets. labelsOf collects the names the text defines,
 * promptedWord cuts out the word ending at the cursor and drops it where no language name may
 * stand, and promptsFor filters a list built once from the language's groups. The words returned
 * are views into the line passed in, so that line must outlive them.
 */
#include "pages/script_assets/editor/code_prompts.hpp"

#include <algorithm>

#include "logic/scripts/assembler.hpp"
#include "logic/scripts/hid_keys.hpp"
#include "logic/scripts/instructions.hpp"
#include "logic/scripts/registers.hpp"
#include "pages/script_assets/editor/zuviasm_language.hpp"

namespace script_editor {

// One pass with a greedy match: "mpr" in "mov_pc2reg" is met at positions 0, 4 and 7. An empty
// `input` counts as found.
bool CodeAsmPrompt::isSubsequence(QStringView text, QStringView input) {
  qsizetype matched = 0;
  for (qsizetype i = 0; i < text.size() && matched < input.size(); ++i)
    if (text[i] == input[matched]) ++matched;
  return matched == input.size();
}

bool CodeAsmPrompt::matches(QStringView input) const {
  // This test minds letter case, unlike the next: "mov" is still offered MOV, while "MOV" is not.
  if (input == word) return false;
  return isSubsequence(word.toLower(), input.toString().toLower());
}

namespace {

QString kindOf(ZuviasmGroup group) {
  switch (group) {
    case ZuviasmGroup::keyword:
      return QStringLiteral("instr");
    case ZuviasmGroup::builtIn:
      return QStringLiteral("reg");
    default:
      return QStringLiteral("hid_key");
  }
}

}  // namespace

const QList<CodeAsmPrompt>& zuviasmPrompts() {
  static const QList<CodeAsmPrompt> prompts = [] {
    QList<CodeAsmPrompt> all;
    for (const ZuviasmWords& group : langZuviasm().groups())
      for (const QString& word : group.words) all.append({word, kindOf(group.group)});
    return all;
  }();
  return prompts;
}

QList<CodeAsmPrompt> promptsFor(QStringView input) {
  QList<CodeAsmPrompt> offered;
  if (input.isEmpty()) return offered;
  for (const CodeAsmPrompt& prompt : zuviasmPrompts())
    if (prompt.matches(input)) offered.append(prompt);
  return offered;
}

bool isWholeWord(QStringView word) {
  return Instructions::getInstrInfo(word) || Registers::idOf(word) || HIDKeys::label2Key(word) ||
         HIDKeys::label2Media(word) || HIDKeys::label2Mouse(word) || HIDKeys::label2Modifier(word);
}

// Walks left from the column and ignores what stands to its right: in "MOV R1", column 2 gives
// "MO" and column 4, just after the space, gives an empty word.
QStringView typedWord(QStringView line, int column) {
  column = std::clamp(column, 0, int(line.size()));
  int start = column;
  while (start > 0) {
    const QChar c = line[start - 1];
    if (!(c.isLetterOrNumber() || c == u'_' || c == u'*')) break;
    --start;
  }
  return line.sliced(start, column - start);
}

namespace {

// Whether `column` of `line` lies in a comment or in quoted text, the line
// read as the assembler reads it.
bool inCommentOrQuotes(QStringView line, qsizetype column) {
  // Set by a backslash and spent on the next character, so an escaped quote does not toggle
  // `quoted`.
  bool escape = false;
  bool quoted = false;
  for (qsizetype i = 0; i < column; ++i) {
    const QChar c = line[i];
    if (escape)
      escape = false;
    else if (c == u'\\')
      escape = true;
    else if (c == u'"')
      quoted = !quoted;
    else if (!quoted && (c == u';' || (c == u'/' && i + 1 < line.size() && line[i + 1] == u'/')))
      return true;
  }
  return quoted;
}

}  // namespace

QStringView promptedWord(QStringView line, int column, const QSet<QString>& labels) {
  const QStringView word = typedWord(line, column);
  if (word.isEmpty() || word.front().isDigit() || labels.contains(word.toString())) return {};
  // The word is a view into `line`, so the pointer difference is the index of its first character.
  if (inCommentOrQuotes(line, word.data() - line.data())) return {};
  return word;
}

QSet<QString> labelsOf(const QStringList& lines) {
  QSet<QString> labels;
  for (const QString& line : lines)
    if (const auto defined = Assembler::_parseLabelOrDb(0, Assembler::_preprocessLine(line)))
      labels.insert(defined->first);
  return labels;
}

// Three prompts give 3 * 26 + 2 = 80; six would need 156, so the cap makes it 152.
QSize promptPopupSize(int count) { return {250, std::min(count * kPromptRowHeight, 150) + 2}; }

}  // namespace script_editor
