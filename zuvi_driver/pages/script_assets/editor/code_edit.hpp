#pragma once
// The script editor's text control: a plain text editor in a fixed-pitch
// font with the address gutter in place of line numbers, one line per
// script line (no wrapping), and the prompt list while a word is typed.
// The decorations beside and over the text place themselves with its line
// geometry.
#include <QPlainTextEdit>
#include <functional>

class AsmAddrCodeLineNumber;
class PromptCompleter;

class CodeEdit : public QPlainTextEdit {
 public:
  explicit CodeEdit(QWidget* parent = nullptr);
  ~CodeEdit() override;

  AsmAddrCodeLineNumber* gutter() const { return gutter_; }
  PromptCompleter* completer() const { return completer_; }

  // Line geometry in viewport coordinates (every line is one text line of
  // the same height).
  int lineHeight() const;
  double lineTop(int line) const;
  double lineCentre(int line) const { return lineTop(line) + lineHeight() / 2.0; }
  int firstVisibleLine() const;
  // Where the line's text starts and ends, in viewport coordinates.
  double textLeft() const;
  double textRight(int line) const;
  // The line at the start of the selection.
  int cursorLine() const;
  // The text of line `line`; empty past the last one.
  QString lineText(int line) const;
  // Replaces the text of line `line` as one edit the user can undo.
  void replaceLine(int line, const QString& text);
  // Runs on the save key (Ctrl+S) while the text has the focus.
  void setSaveHandler(std::function<void()> save) { save_ = std::move(save); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void placeGutter();

  AsmAddrCodeLineNumber* gutter_;
  PromptCompleter* completer_;
  std::function<void()> save_;
};
