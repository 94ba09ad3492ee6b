/*
 * Puts the outcome of an assembly onto the editor: extra selections underline the lines with
 * messages, and buttons in the gutter stand for the data blocks. Badge i belongs to block i, so
 * setBlocks brings both lists to the same length before it labels and places the badges. Scrolling
 * and gutter resizes place the badges again, while event filters also answer tooltips and recolour
 * the underlines.
 */
#include "pages/script_assets/editor/editor_overlay.hpp"

#include <QAbstractButton>
#include <QHelpEvent>
#include <QPainter>
#include <QTextBlock>
#include <QToolTip>
#include <cmath>

#include "pages/script_assets/editor/address_gutter.hpp"
#include "pages/script_assets/editor/block_forms.hpp"
#include "pages/script_assets/editor/code_edit.hpp"
#include "themes/themes.hpp"

namespace {

constexpr int kBadgeFontPixels = 12;

// The base class draws nothing itself, so the whole look comes from paintEvent. Colours are read
// from the active theme at each paint, so none are stored that a theme change would make stale.
class BlockBadge : public QAbstractButton {
 public:
  explicit BlockBadge(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("blockBadge"));
    setCursor(Qt::PointingHandCursor);
    QFont small = font();
    small.setPixelSize(kBadgeFontPixels);
    setFont(small);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const ColorScheme& colors = Themes::active().colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.primary);
    painter.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 3, 3);
    painter.setPen(colors.onPrimary);
    painter.drawText(rect(), Qt::AlignCenter, text());
  }
};

}  // namespace

EditorOverlay::EditorOverlay(CodeEdit* edit, std::function<void(const AssemblyDefineBytes&)> cycleBlock)
    : QObject(edit), edit_(edit), viewport_(edit->viewport()), gutter_(edit->gutter()),
      cycleBlock_(std::move(cycleBlock)) {
  viewport_->installEventFilter(this);
  gutter_->installEventFilter(this);
  edit_->installEventFilter(this);
  connect(edit_, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
    if (dy != 0) placeBadges();
  });
}

void EditorOverlay::setMessages(QList<EditorOverlayMessage> messages) {
  if (messages == messages_) return;
  messages_ = std::move(messages);
  underline();
}

QString EditorOverlay::messagesOn(int line) const {
  QStringList texts;
  for (const EditorOverlayMessage& message : messages_)
    if (message.lineIndex == line) texts.append(message.message);
  return texts.join(u'\n');
}

// Builds the full set each time, since setExtraSelections replaces the former one; with no
// messages this clears the underlines.
void EditorOverlay::underline() {
  QList<QTextEdit::ExtraSelection> marks;
  int lastLine = -1;
  QTextCharFormat format;
  format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
  format.setUnderlineColor(Themes::active().colors.error);
  for (const EditorOverlayMessage& message : messages_) {
    if (message.lineIndex == lastLine) continue;  // one underline per line
    lastLine = message.lineIndex;
    const QTextBlock block = edit_->document()->findBlockByNumber(message.lineIndex);
    // A message may name a line that the document does not have; it then gets no underline.
    if (!block.isValid()) continue;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    marks.append({cursor, format});
  }
  edit_->setExtraSelections(marks);
}

void EditorOverlay::setBlocks(const QList<AssemblyDefineBytes>& blocks) {
  blocks_ = blocks;
  // A badge per block, reused from run to run.
  while (badges_.size() > std::size_t(blocks_.size())) {
    delete badges_.back();
    badges_.pop_back();
  }
  while (badges_.size() < std::size_t(blocks_.size())) {
    auto* badge = new BlockBadge(edit_->gutter());
    // The badge keeps its index and not its block, because it is reused: a click looks up
    // whichever block holds that place by then.
    const std::size_t index = badges_.size();
    connect(badge, &QAbstractButton::clicked, this, [this, index] {
      if (index < std::size_t(blocks_.size())) cycleBlock_(blocks_[qsizetype(index)]);
    });
    badges_.push_back(badge);
  }
  for (std::size_t i = 0; i < badges_.size(); ++i)
    badges_[i]->setText(script_editor::blockTypeLabel(blocks_[qsizetype(i)].type));
  placeBadges();
}

// A badge partly in view stays shown: with height 18, a top of -10 leaves 8 pixels visible, while
// a top of -18 hides it.
void EditorOverlay::placeBadges() {
  const int height = edit_->lineHeight();
  const int width = edit_->gutter()->width();
  for (std::size_t i = 0; i < badges_.size(); ++i) {
    const int top = qRound(edit_->lineTop(blocks_[qsizetype(i)].lineIndex));
    badges_[i]->setGeometry(0, top, width, height);
    badges_[i]->setVisible(top + height > 0 && top < edit_->gutter()->height());
  }
}

// Only the event kinds below touch the editor: the others also arrive while
// the editor is being taken down, when it is no CodeEdit any more.
bool EditorOverlay::eventFilter(QObject* watched, QEvent* event) {
  // Badges are as wide as the gutter, so a new gutter width must reach them.
  if (event->type() == QEvent::Resize && watched == gutter_) placeBadges();
  // A new theme arrives as a palette change: the underline takes its colour.
  if (event->type() == QEvent::PaletteChange && watched == edit_) underline();
  // From here on only tooltips over the text are left. They are fully answered here, and returning
  // true keeps the viewport from handling them again.
  if (event->type() != QEvent::ToolTip || watched != viewport_) return QObject::eventFilter(watched, event);
  auto* help = static_cast<QHelpEvent*>(event);
  const QString texts = tooltipAt(help->pos());
  if (texts.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), texts, edit_->viewport());
  }
  return true;
}

QString EditorOverlay::tooltipAt(QPoint at) const {
  const int line = int(std::floor((at.y() - edit_->lineTop(0)) / edit_->lineHeight()));
  // The underline is as wide as the line's text.
  if (at.x() < edit_->textLeft() || at.x() > edit_->textRight(line)) return {};
  return messagesOn(line);
}
