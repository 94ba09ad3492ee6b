/*
 * Runs a QCompleter as a plain pop-up: the prompts are chosen outside it, and the completer only
 * shows them and reports the pick. textTyped() reads the word at the cursor, fills the model, then
 * sizes, places and opens the list. A pick comes back through apply(), which edits the text and
 * closes the list.
 */
#include "pages/script_assets/editor/prompt_completer.hpp"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "pages/script_assets/editor/prompt_list.hpp"
#include "themes/themes.hpp"

PromptCompleter::PromptCompleter(QPlainTextEdit* edit)
    : QObject(edit), edit_(edit), model_(new PromptListModel(this)), completer_(new QCompleter(this)) {
  completer_->setModel(model_);
  completer_->setWidget(edit_);
  // Prompts need not begin with the typed letters, so the completer's own prefix filter would drop
  // valid ones. Unfiltered, a row in the list is also the row in the model, which apply() relies
  // on.
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  auto* list = new ZuviAsmCodeAutocompleteListView(model_);
  completer_->setPopup(list);
  // Set after the list became the completer's, which gives it a delegate of its own.
  list->setItemDelegate(new PromptRowDelegate(model_, list));
  list->setPalette(Themes::active().palette);
  connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
          [this](const QModelIndex& index) { apply(index.row()); });
  edit_->installEventFilter(this);
}

bool PromptCompleter::eventFilter(QObject* watched, QEvent* event) {
  // The list is a window of its own: it takes a new theme from the editor.
  if (watched == edit_ && event->type() == QEvent::PaletteChange)
    completer_->popup()->setPalette(Themes::active().palette);
  return QObject::eventFilter(watched, event);
}

bool PromptCompleter::isOpen() const { return completer_->popup()->isVisible(); }

QAbstractItemView* PromptCompleter::popup() const { return completer_->popup(); }

const QList<script_editor::CodeAsmPrompt>& PromptCompleter::offered() const { return model_->prompts(); }

// QCompleter passes a key of the open list to the editor first and acts on it only if it comes
// back unaccepted, hence the ignore() along with the true result.
bool PromptCompleter::handlesKey(QKeyEvent* event) const {
  if (!isOpen()) return false;
  switch (event->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Tab:
      // With no prompt picked they are the text's.
      if (!completer_->popup()->currentIndex().isValid()) return false;
      [[fallthrough]];
    case Qt::Key_Escape:
    case Qt::Key_Backtab:
      // The list's own key handling picks or closes.
      event->ignore();
      return true;
    default:
      return false;
  }
}

void PromptCompleter::textTyped(const QString& text) {
  const QTextCursor cursor = edit_->textCursor();
  // Backspace and Tab can bring text too, but a control character, which is not printable and so
  // closes the list.
  const bool typed = !text.isEmpty() && text.front().isPrint();
  if (!typed || cursor.hasSelection()) return close();
  const QString line = cursor.block().text();
  const QStringView word = script_editor::promptedWord(line, cursor.positionInBlock(),
                                                       script_editor::labelsOf(edit_->toPlainText().split(u'\n')));
  if (word.isEmpty()) return close();
  QList<script_editor::CodeAsmPrompt> prompts = script_editor::promptsFor(word);
  if (prompts.isEmpty()) return close();
  // Counted here because the list is moved into the model before the size is needed.
  const int count = int(prompts.size());
  model_->setPrompts(std::move(prompts), word.toString());
  QAbstractItemView* popup = completer_->popup();
  popup->setFixedSize(script_editor::promptPopupSize(count));
  // cursorRect() is relative to the viewport, while complete() expects the coordinates of the
  // editor widget. The width is set as well because complete() sizes the pop-up from this
  // rectangle.
  QRect under = edit_->cursorRect().translated(edit_->viewport()->pos());
  under.setWidth(popup->width());
  completer_->complete(under);
  // The first prompt is picked, unless the word typed is whole: Down picks
  // then.
  popup->setCurrentIndex(script_editor::isWholeWord(word) ? QModelIndex() : completer_->completionModel()->index(0, 0));
}

void PromptCompleter::apply(int row) {
  if (row < 0 || row >= model_->prompts().size()) return;
  const QString word = model_->prompts()[row].word;
  QTextCursor cursor = edit_->textCursor();
  const QString line = cursor.block().text();
  // The typed word is measured again at the present cursor. After "hid" the cursor selects three
  // characters to the left, and insertText() replaces that selection.
  const qsizetype typed = script_editor::typedWord(line, cursor.positionInBlock()).size();
  cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, int(typed));
  cursor.insertText(word);
  edit_->setTextCursor(cursor);
  close();
}

void PromptCompleter::close() { completer_->popup()->hide(); }
