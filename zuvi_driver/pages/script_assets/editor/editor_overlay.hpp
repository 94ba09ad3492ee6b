#pragma once
// What the script editor shows on its text after each assembly: a red
// underline under every line with a message (hovering it shows the
// messages), and over the gutter of each data block's line a badge with the
// block's written form; a click on the badge rewrites the block in the next
// form.
#include <QList>
#include <QObject>
#include <functional>
#include <vector>

#include "logic/scripts/assemble_result.hpp"

class CodeEdit;
class QAbstractButton;
class QWidget;

class EditorOverlay : public QObject {
 public:
  // `cycleBlock` runs with the block whose badge was clicked.
  EditorOverlay(CodeEdit* edit, std::function<void(const AssemblyDefineBytes&)> cycleBlock);

  void setMessages(QList<EditorOverlayMessage> messages);
  void setBlocks(const QList<AssemblyDefineBytes>& blocks);
  const QList<EditorOverlayMessage>& messages() const { return messages_; }
  // The messages on `line`, one per row.
  QString messagesOn(int line) const;
  // What hovering the text at `at` (viewport coordinates) shows: the
  // messages of the line when `at` lies on the line's text.
  QString tooltipAt(QPoint at) const;
  // The badge of each block, in definition order.
  const std::vector<QAbstractButton*>& badges() const { return badges_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void underline();
  void placeBadges();

  CodeEdit* edit_;
  QWidget* viewport_;
  QWidget* gutter_;
  std::function<void(const AssemblyDefineBytes&)> cycleBlock_;
  QList<EditorOverlayMessage> messages_;
  QList<AssemblyDefineBytes> blocks_;
  std::vector<QAbstractButton*> badges_;
};
