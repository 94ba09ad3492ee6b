/*
 * Reads or replaces the text of the editor currently set, if there is one.
 */
#include "pages/script_assets/script_context.hpp"

#include <QPlainTextEdit>
#include <QTextCursor>

QString ScriptContext::codeText() const { return editor_ ? editor_->toPlainText() : QString(); }

bool ScriptContext::replaceCodeText(const QString& text) {
  if (!editor_) return false;
  // Editing through a cursor keeps the undo history, which setPlainText() would clear.
  QTextCursor cursor(editor_->document());
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
  return true;
}
