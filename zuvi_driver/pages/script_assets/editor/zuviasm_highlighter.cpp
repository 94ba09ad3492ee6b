/*
 * Colours script text one line at a time with a small scanner. highlightBlock() looks at the
 * character at the current offset, hands it to the helper for that kind of token and goes on at
 * the end the helper returns. What passes from one line to the next is the block state, which
 * tells that a block comment is still open. The formats come from setColors(), so a new scheme
 * means building them again and rescanning the text.
 */
#include "pages/script_assets/editor/zuviasm_highlighter.hpp"

#include <QRegularExpression>

#include "themes/themes.hpp"

namespace {

// Qt gives -1 as the previous state of the first line, so test for kInBlockComment rather than for
// "not kPlain".
enum BlockState { kPlain = 0, kInBlockComment = 1 };

// Anchored at the offset they are matched at.
const QRegularExpression& labelDefinition() {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.$]+:"));
  return pattern;
}
const QRegularExpression& numberPattern() {
  // The prefixed forms stand before the plain digits because the first alternative that matches
  // wins: with the digits first, 0x1F would end after its 0.
  static const QRegularExpression pattern(
      QStringLiteral("0[bB][01]+|0[xX][0-9a-fA-F]+|0o[0-7]+|\\$[a-zA-Z0-9]+|\\d+(\\.\\d*)?([eE][-+]?\\d+)?"));
  return pattern;
}
const QRegularExpression& wordPattern() {
  static const QRegularExpression pattern(QStringLiteral("\\*?[a-zA-Z]\\w*:?"));
  return pattern;
}
const QRegularExpression& docTagPattern() {
  static const QRegularExpression pattern(QStringLiteral("(TODO|FIXME|NOTE|BUG|OPTIMIZE|HACK|XXX):"));
  return pattern;
}

// Gives back the offset itself when nothing matches, so a caller that loops must move on by its
// own means.
int matchedEnd(const QRegularExpression& pattern, const QString& text, int at) {
  const auto match = pattern.match(text, at, QRegularExpression::NormalMatch,
                                   QRegularExpression::AnchorAtOffsetMatchOption);
  return match.hasMatch() ? int(match.capturedEnd()) : at;
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

QTextCharFormat colored(const QColor& color, bool bold = false, bool italic = false) {
  QTextCharFormat format;
  format.setForeground(color);
  if (bold) format.setFontWeight(QFont::Bold);
  format.setFontItalic(italic);
  return format;
}

}  // namespace

ZuviasmHighlighter::ZuviasmHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
  setColors(Themes::active().colors);
}

void ZuviasmHighlighter::setColors(const ColorScheme& colors) {
  comment_ = colored(colors.onSurfaceVariant, false, true);
  docTag_ = colored(colors.onSurfaceVariant, true, true);
  number_ = colored(colors.onTertiaryContainer);
  string_ = colored(colors.onSecondaryContainer);
  label_ = colored(colors.primary, true);
  meta_ = colored(colors.outline);
  subst_ = colored(colors.tertiary);
  // The array is indexed by the group's enum value, so a further group needs a colour here and
  // room in the header's array of six.
  groups_[int(script_editor::ZuviasmGroup::keyword)] = colored(colors.primary, true);
  groups_[int(script_editor::ZuviasmGroup::builtIn)] = colored(colors.tertiary);
  groups_[int(script_editor::ZuviasmGroup::hidKeys)] = colored(colors.secondary);
  groups_[int(script_editor::ZuviasmGroup::hidMouse)] = colored(colors.secondary, false, true);
  groups_[int(script_editor::ZuviasmGroup::hidModifier)] = colored(colors.secondary, true);
  groups_[int(script_editor::ZuviasmGroup::hidMedia)] = colored(colors.secondary, false, true);
  rehighlight();
}

void ZuviasmHighlighter::highlightBlock(const QString& text) {
  // Set first, as blockComment() overrides it when a comment stays open. A state that changed
  // makes Qt highlight the next line too.
  setCurrentBlockState(kPlain);
  int at = 0;
  if (previousBlockState() == kInBlockComment) at = blockComment(text, 0);
  // A label definition counts at the very start of a line, not after an indent or after the end of
  // a block comment.
  if (at == 0) {
    const int end = matchedEnd(labelDefinition(), text, 0);
    setFormat(0, end, label_);
    at = end;
  }
  while (at < text.size()) {
    const QChar c = text[at];
    const QChar next = at + 1 < text.size() ? text[at + 1] : QChar();
    // Keeps the tail of a longer run from being read as a token of its own: in "12AB" the number
    // ends after 12, and AB stays plain.
    const bool wordStart = at == 0 || !isWordChar(text[at - 1]);
    int end = at + 1;
    if (c == u'/' && next == u'*') {
      end = blockComment(text, at + 2);
    } else if ((c == u'/' && next == u'/') || c == u';') {
      end = lineComment(text, at);
    } else if (c == u'#') {
      setFormat(at, int(text.size()) - at, meta_);
      end = int(text.size());
    } else if (c == u'"') {
      end = quoted(text, at);
    } else if (c == u'@' && next.isDigit()) {
      end = at + 1;
      while (end < text.size() && text[end].isDigit()) ++end;
      setFormat(at, end - at, subst_);
    } else if (wordStart && (c.isDigit() || c == u'$')) {
      // A lone "$" matches no number and comes back with length 0; the step of at least one
      // character keeps the loop from standing still.
      end = std::max(number(text, at), at + 1);
    } else if (wordStart && (c.isLetter() || (c == u'*' && next.isLetter()))) {
      end = std::max(word(text, at), at + 1);
    }
    at = end;
  }
}

int ZuviasmHighlighter::blockComment(const QString& text, int at) {
  // Two back takes in the opening marker; on a line that begins inside a comment the offset is 0,
  // and so is the start.
  const int start = std::max(0, at - 2);
  const qsizetype close = text.indexOf(QStringLiteral("*/"), at);
  if (close < 0) {
    setFormat(start, int(text.size()) - start, comment_);
    setCurrentBlockState(kInBlockComment);
    return int(text.size());
  }
  const int end = int(close) + 2;
  setFormat(start, end - start, comment_);
  return end;
}

int ZuviasmHighlighter::lineComment(const QString& text, int at) {
  setFormat(at, int(text.size()) - at, comment_);
  // Tags are marked in ";" comments but not in "//" ones. They come after the whole comment's
  // format because a later setFormat() replaces the earlier one.
  if (text[at] == u';') {
    auto tags = docTagPattern().globalMatch(text, at);
    while (tags.hasNext()) {
      const auto tag = tags.next();
      setFormat(int(tag.capturedStart()), int(tag.capturedLength()), docTag_);
    }
  }
  return int(text.size());
}

int ZuviasmHighlighter::quoted(const QString& text, int at) {
  int end = at + 1;
  while (end < text.size() && text[end] != u'"') end += text[end] == u'\\' ? 2 : 1;
  // A backslash as the last character steps past the end: for a quote, an a and a backslash the
  // loop leaves 4, and the limit brings it back to 3. An unclosed text ends with its line.
  end = std::min(end + 1, int(text.size()));
  setFormat(at, end - at, string_);
  return end;
}

int ZuviasmHighlighter::number(const QString& text, int at) {
  const int end = matchedEnd(numberPattern(), text, at);
  setFormat(at, end - at, number_);
  return end;
}

int ZuviasmHighlighter::word(const QString& text, int at) {
  const int end = matchedEnd(wordPattern(), text, at);
  QStringView name = QStringView(text).sliced(at, end - at);
  // The colon is dropped for the lookup alone; the format still covers it.
  if (name.endsWith(u':')) name.chop(1);
  if (const auto group = script_editor::langZuviasm().groupOf(name)) setFormat(at, end - at, groups_[int(*group)]);
  return end;
}
