/*
 * Shows the bytes held by a state object as a read-only table. The view listens to that state and
 * passes what it hears to its model, whose reset makes the table ask again for its row count and
 * cells. The model keeps its own byte array and formats a cell only when asked for it.
 */
#include "pages/script_assets/editor/hex_view.hpp"

#include <QFontDatabase>
#include <QHeaderView>

#include "pages/script_assets/editor/hex_rows.hpp"

void HexTableModel::setBytes(QByteArray bytes) {
  // The row count follows from bytes_, so the swap must lie between the two reset calls, or the
  // view would work with outdated rows.
  beginResetModel();
  bytes_ = std::move(bytes);
  endResetModel();
}

int HexTableModel::rowCount(const QModelIndex& parent) const {
  // The rows of a table have no children, so a valid parent gets 0.
  return parent.isValid() ? 0 : script_editor::hexRowCount(bytes_.size());
}

int HexTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : script_editor::kHexBytesPerRow + 1;
}

QVariant HexTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) return script_editor::hexCell(bytes_, index.row(), index.column());
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

QVariant HexTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return script_editor::hexColumnTitle(section);
  return {};
}

HexView::HexView(StateData<QByteArray>& hexes, QWidget* parent)
    : QTableView(parent), model_(new HexTableModel(this)) {
  setObjectName(QStringLiteral("hexView"));
  setModel(model_);
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(12);
  setFont(font);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // Must follow the call for all sections, which would otherwise set this column back to
  // stretching.
  horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  horizontalHeader()->setMinimumSectionSize(16);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  setShowGrid(false);
  // A state without a value shows as an empty table.
  listener_ = hexes.listen(
      [this](const std::optional<QByteArray>& bytes) { model_->setBytes(bytes.value_or(QByteArray())); });
}

// The callback captures `this`, so it must not outlive the view.
HexView::~HexView() { listener_->cancel(); }
