#pragma once
// What the scripts page, its editor and the editor's side panels share: the
// text of the editor that shows a script, the bytes the hex view shows and
// which side panel shows.
#include <QByteArray>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include "pages/script_assets/script_page_options.hpp"
#include "services/state/state_data.hpp"

class ScriptContext {
 public:
  ScriptContext() = default;
  ScriptContext(const ScriptContext&) = delete;
  ScriptContext& operator=(const ScriptContext&) = delete;

  // The side panel beside the editor (a choice of the whole program).
  StateData<ScriptTool>& tools = ScriptPageOptions::tools();
  // The slot's bytes as read, then each image a save writes.
  StateData<QByteArray> hexes{QByteArray()};

  // The editor's whole text; empty while no editor shows a script.
  QString codeText() const;
  // Replaces the editor's whole text as one edit the user can undo; the
  // editor assembles it as it does the user's typing (auto save included).
  // False, and nothing changed, while no editor shows a script.
  bool replaceCodeText(const QString& text);

  // The editor of the text above: set by the script editor once its text
  // shows; forgotten when that editor goes.
  void setCodeEditor(QPlainTextEdit* editor) { editor_ = editor; }
  QPlainTextEdit* codeEditor() const { return editor_; }

 private:
  QPointer<QPlainTextEdit> editor_;
};
