#include "pages/script_assets/editor/code_prompts.hpp"

#include <algorithm>

#include "pages/script_assets/editor/zuviasm_language.hpp"

namespace script_editor {

bool CodeAsmPrompt::isSubsequence(QStringView text, QStringView input) {
  qsizetype matched = 0;
  for (qsizetype i = 0; i < text.size() && matched < input.size(); ++i)
    if (text[i] == input[matched]) ++matched;
  return matched == input.size();
}

bool CodeAsmPrompt::matches(QStringView input) const {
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

QSize promptPopupSize(int count) { return {250, std::min(count * kPromptRowHeight, 150) + 2}; }

}  // namespace script_editor
