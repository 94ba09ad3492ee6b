/*
 * Holds and draws the rows of the prompt list. The model keeps the prompts together with the typed
 * text they were found for; the view takes its size from their number, and the delegate reads both
 * straight from the model to paint a row in differently styled pieces.
 */
#include "pages/script_assets/editor/prompt_list.hpp"

#include <QPainter>
#include <QPainterPath>

#include "themes/themes.hpp"

namespace {

constexpr int kRowPadding = 5;
constexpr double kRowRadius = 5;

}  // namespace

// Both values change inside one model reset, so a row is not painted with new prompts and old
// input. A reset also clears the view's current row, so a row has to be picked after this call.
void PromptListModel::setPrompts(QList<script_editor::CodeAsmPrompt> prompts, QString input) {
  beginResetModel();
  prompts_ = std::move(prompts);
  input_ = std::move(input);
  endResetModel();
}

int PromptListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(prompts_.size()); }

// The edit role matters as much as the display role: it is the one QCompleter reads by default.
QVariant PromptListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= prompts_.size()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) return prompts_[index.row()].word;
  return {};
}

ZuviAsmCodeAutocompleteListView::ZuviAsmCodeAutocompleteListView(PromptListModel* model) : model_(model) {
  setObjectName(QStringLiteral("promptList"));
  // Lets the view measure a single row for all of them, which holds because the delegate gives
  // each row the same height.
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

QSize ZuviAsmCodeAutocompleteListView::sizeHint() const {
  return script_editor::promptPopupSize(int(model_->prompts().size()));
}

PromptRowDelegate::PromptRowDelegate(PromptListModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QSize PromptRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), script_editor::kPromptRowHeight};
}

void PromptRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (index.row() >= model_->prompts().size()) return;
  const script_editor::CodeAsmPrompt& prompt = model_->prompts()[index.row()];
  const ColorScheme& colors = Themes::active().colors;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (option.state & QStyle::State_Selected) {
    QPainterPath row;
    row.addRoundedRect(QRectF(option.rect), kRowRadius, kRowRadius);
    painter->fillPath(row, colors.secondaryContainer);
  }
  const QRect area = option.rect.adjusted(kRowPadding, 0, -kRowPadding, 0);
  // Keeps a long word or kind from running into the padding at the right edge.
  painter->setClipRect(area);
  QFont plain = option.font;
  QFont bold = plain;
  bold.setBold(true);
  // The word with the first occurrence of the typed text in bold, then
  // the prompt's kind.
  const qsizetype found = prompt.word.indexOf(model_->input(), 0, Qt::CaseInsensitive);
  // For the word "hidkey_A" and the input "KEY", found and matched are both 3, giving "hid", bold
  // "key" and "_A". If the letters occur only scattered, found is -1: the first piece takes the
  // whole word and the next two stay empty.
  const qsizetype matched = found < 0 ? 0 : model_->input().size();
  const struct {
    QString text;
    // A reference, so both fonts must be locals that outlive the array.
    const QFont& font;
    QColor color;
  } pieces[] = {
      {prompt.word.left(found < 0 ? prompt.word.size() : found), plain, colors.onSurface},
      {prompt.word.mid(found < 0 ? 0 : found, matched), bold, colors.primary},
      {found < 0 ? QString() : prompt.word.mid(found + matched), plain, colors.onSurface},
      {u' ' + prompt.kind, plain, colors.tertiary},
  };
  int x = area.left();
  for (const auto& piece : pieces) {
    if (piece.text.isEmpty()) continue;
    painter->setFont(piece.font);
    painter->setPen(piece.color);
    const QRect box(x, area.top(), area.right() - x, area.height());
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, piece.text);
    // Each piece is measured in its own font, since bold text is usually wider than plain.
    x += QFontMetrics(piece.font).horizontalAdvance(piece.text);
  }
  painter->restore();
}
