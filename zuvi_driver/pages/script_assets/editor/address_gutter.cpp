/*
 * Paints one address per script line beside the editor, taking font, line positions and cursor
 * line from the edit at each paint, so that the two stay aligned. The addresses are a copy handed
 * over by setAddresses, which also requests the repaint.
 */
#include "pages/script_assets/editor/address_gutter.hpp"

#include <QPaintEvent>
#include <QPainter>

#include "pages/script_assets/editor/code_edit.hpp"
#include "themes/themes.hpp"

namespace {

constexpr int kMinWidth = 50;
constexpr int kPadding = 6;

QString addressText(int address) {
  // Pads to four digits, so 26 becomes 0x001A; a larger address grows wider instead of being cut.
  return QStringLiteral("0x") + QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

AsmAddrCodeLineNumber::AsmAddrCodeLineNumber(CodeEdit* edit) : QWidget(edit), edit_(edit) {
  setObjectName(QStringLiteral("addressGutter"));
}

void AsmAddrCodeLineNumber::setAddresses(QList<int> addresses) {
  addresses_ = std::move(addresses);
  update();
}

int AsmAddrCodeLineNumber::preferredWidth() const {
  return std::max(kMinWidth, edit_->fontMetrics().horizontalAdvance(addressText(0)) + 2 * kPadding);
}

void AsmAddrCodeLineNumber::paintEvent(QPaintEvent* event) {
  const ColorScheme& colors = Themes::active().colors;
  QPainter painter(this);
  painter.fillRect(event->rect(), colors.surfaceContainerLow);
  painter.setFont(edit_->font());
  const int cursorLine = edit_->cursorLine();
  const int height = edit_->lineHeight();
  // Bounded by the address list, which may be shorter than the text; lines beyond it stay blank.
  for (int line = edit_->firstVisibleLine(); line < addresses_.size(); ++line) {
    const int top = qRound(edit_->lineTop(line));
    // Tops grow with the line index, so nothing after the first line below the dirty area needs
    // painting.
    if (top > event->rect().bottom()) break;
    if (top + height < event->rect().top()) continue;
    painter.setPen(line == cursorLine ? withOpacity(colors.onSurfaceVariant, 0.5) : colors.onSurfaceVariant);
    painter.drawText(QRect(0, top, width() - kPadding, height), Qt::AlignRight | Qt::AlignVCenter,
                     addressText(addresses_[line]));
  }
}
