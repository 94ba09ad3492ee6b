#pragma once
// The prompt list of the script editor: while a word is typed where a name
// may stand, a pop-up under the cursor offers the language's words that
// hold the typed letters in their order, the first one picked. Up and Down
// pick, Enter or Tab (or a click) puts the picked word in place of what was
// typed, Escape closes the list. What the user typed stays unless a prompt
// is picked: no list opens for a number, a comment, quoted text or a label
// of the text, and for a name typed whole (R1, r1, hidkey_A) the list
// opens with none picked; there Enter ends the line and Tab is a tab.
#include <QList>
#include <QObject>

#include "pages/script_assets/editor/code_prompts.hpp"

class QAbstractItemView;
class QCompleter;
class QKeyEvent;
class QPlainTextEdit;
class PromptListModel;

class PromptCompleter : public QObject {
 public:
  explicit PromptCompleter(QPlainTextEdit* edit);

  // Keys the open list takes from the editor; true when the editor must
  // leave `event` alone.
  bool handlesKey(QKeyEvent* event) const;
  // After a key press that typed `text` (empty for keys that type nothing):
  // offers the prompts for the word before the cursor, or closes the list.
  void textTyped(const QString& text);

  bool isOpen() const;
  QAbstractItemView* popup() const;
  // The prompts on offer.
  const QList<script_editor::CodeAsmPrompt>& offered() const;
  // Puts the prompt at `row` of the list in place of the typed word.
  void apply(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void close();

  QPlainTextEdit* edit_;
  PromptListModel* model_;
  QCompleter* completer_;
};
