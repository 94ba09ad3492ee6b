/*
 * Joins a plain text editor to its address gutter and its prompt completer. The gutter lies over
 * the left viewport margin, so margin and gutter geometry are set together at construction and
 * again after a resize or font change. The line geometry starts from the first visible block and
 * counts on one height for all lines, which is why wrapping is off. A key goes to the completer
 * first, then to the save handler, and only then into the text.
 */
#include "pages/script_assets/editor/code_edit.hpp"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QTextBlock>

#include "pages/script_assets/editor/address_gutter.hpp"
#include "pages/script_assets/editor/prompt_completer.hpp"
#include "themes/themes.hpp"

namespace {

constexpr int kCodeFontPixels = 13;
constexpr int kTabColumns = 4;

}  // namespace

CodeEdit::CodeEdit(QWidget* parent)
    : QPlainTextEdit(parent), gutter_(new AsmAddrCodeLineNumber(this)), completer_(new PromptCompleter(this)) {
  setObjectName(QStringLiteral("codeEdit"));
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(kCodeFontPixels);
  setFont(font);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * kTabColumns);
  setFrameShape(QFrame::NoFrame);
  // The gutter follows the text: a scroll shifts its pixels by the same distance, and any other
  // update repaints just the rows that changed.
  connect(this, &QPlainTextEdit::updateRequest, gutter_, [this](const QRect& rect, int dy) {
    if (dy != 0)
      gutter_->scroll(0, dy);
    else
      gutter_->update(0, rect.y(), gutter_->width(), rect.height());
  });
  connect(this, &QPlainTextEdit::cursorPositionChanged, gutter_, qOverload<>(&QWidget::update));
  placeGutter();
}

CodeEdit::~CodeEdit() = default;

int CodeEdit::lineHeight() const {
  return qRound(blockBoundingRect(document()->firstBlock()).height());
}

double CodeEdit::lineTop(int line) const {
  const QTextBlock first = firstVisibleBlock();
  const double top = blockBoundingGeometry(first).translated(contentOffset()).top();
  return top + double(line - first.blockNumber()) * lineHeight();
}

int CodeEdit::firstVisibleLine() const { return firstVisibleBlock().blockNumber(); }

double CodeEdit::textLeft() const { return contentOffset().x() + document()->documentMargin(); }

double CodeEdit::textRight(int line) const { return textLeft() + fontMetrics().horizontalAdvance(lineText(line)); }

int CodeEdit::cursorLine() const {
  return document()->findBlock(textCursor().selectionStart()).blockNumber();
}

QString CodeEdit::lineText(int line) const { return document()->findBlockByNumber(line).text(); }

void CodeEdit::replaceLine(int line, const QString& text) {
  const QTextBlock block = document()->findBlockByNumber(line);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  // The selection stops before the line break, so the line does not merge with the next one.
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(text);
}

void CodeEdit::keyPressEvent(QKeyEvent* event) {
  if (completer_->handlesKey(event)) return;
  if (event->matches(QKeySequence::Save) && save_) return save_();
  QPlainTextEdit::keyPressEvent(event);
  // Runs after the base class, so the text and the cursor already reflect the key.
  completer_->textTyped(event->text());
}

void CodeEdit::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  placeGutter();
}

void CodeEdit::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) placeGutter();
}

void CodeEdit::placeGutter() {
  const int width = gutter_->preferredWidth();
  setViewportMargins(width, 0, 0, 0);
  const QRect area = contentsRect();
  gutter_->setGeometry(area.left(), area.top(), width, area.height());
}
