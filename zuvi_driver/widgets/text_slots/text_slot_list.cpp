/*
 * Shows the given widgets as numbered rows and lets the user drag a row by its handle. The handle
 * turns mouse events into points in the list and passes them to dragged while moving and to
 * dropped on release; both find the target with landingAt. A drop moves nothing here but reports
 * the two positions through onMove_, and moveRow reorders the rows when it is called. rows_ and
 * the layout must keep the same order, since one position is used for both.
 */
#include "widgets/text_slots/text_slot_list.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "logic/text_slots/text_slots.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/icons.hpp"

namespace {

constexpr int kHandleSide = 24;

// The handle at a row's left; a press on it starts a drag of its row.
class SlotDragHandle : public QLabel {
 public:
  explicit SlotDragHandle(TextSlotList* list) : list_(list) {
    setObjectName(QStringLiteral("slotDragHandle"));
    setCursor(Qt::OpenHandCursor);
    setFixedSize(kHandleSide, kHandleSide);
    refresh();
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
    dragging_ = true;
    setCursor(Qt::ClosedHandCursor);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // Qt keeps sending moves to the pressed widget, also outside its bounds. The point is mapped
    // to the list because the row frames are measured in its coordinates.
    if (dragging_) list_->dragged(this, mapTo(list_, event->position().toPoint()));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!dragging_ || event->button() != Qt::LeftButton) return QLabel::mouseReleaseEvent(event);
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    list_->dropped(this, mapTo(list_, event->position().toPoint()));
  }
  void changeEvent(QEvent* event) override {
    // The icon's colour is fixed in the pixmap, so a palette change needs a new one.
    if (event->type() == QEvent::PaletteChange) refresh();
    QLabel::changeEvent(event);
  }

 private:
  void refresh() {
    setPixmap(appIcon(AppIcon::dragHandle, Themes::active().colors.onSurfaceVariant)
                  .pixmap(QSize(kHandleSide, kHandleSide), devicePixelRatioF()));
  }

  TextSlotList* list_;
  bool dragging_ = false;
};

}  // namespace

TextSlotList::TextSlotList(OnMove onMove, QWidget* parent)
    : QWidget(parent), onMove_(std::move(onMove)), numbering_(&text_slots::slotNumber),
      column_(new QVBoxLayout(this)), dropLine_(new QFrame(this)) {
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(ui::kSpaceS);
  dropLine_->setObjectName(QStringLiteral("slotDropLine"));
  // The line is drawn purely as the filled background of a frame, in the Window colour that
  // dragged sets. It is in no layout, so showing it shifts no row.
  dropLine_->setAutoFillBackground(true);
  dropLine_->hide();
}

void TextSlotList::setRows(const std::vector<QWidget*>& rows) {
  // Deleting a frame also deletes its handle, number and content, which the layout made its
  // children. Widgets of the old rows must therefore not be passed in again.
  for (const Row& row : rows_) delete row.frame;
  rows_.clear();
  for (QWidget* content : rows) {
    Row row{new QWidget, nullptr, new QLabel, content};
    row.frame->setObjectName(QStringLiteral("slotRow"));
    auto* line = new QHBoxLayout(row.frame);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(ui::kSpaceS);
    row.handle = new SlotDragHandle(this);
    row.number->setObjectName(QStringLiteral("slotNumber"));
    // Room for two digits, and three on a device with that many slots.
    row.number->setMinimumWidth(row.number->fontMetrics().horizontalAdvance(QStringLiteral("000")));
    line->addWidget(row.handle);
    line->addWidget(row.number);
    line->addWidget(content, 1);
    column_->addWidget(row.frame);
    rows_.push_back(row);
  }
  renumber();
}

// at() throws for a position outside the rows.
QWidget* TextSlotList::row(int position) const { return rows_.at(std::size_t(position)).content; }

QWidget* TextSlotList::handle(int position) const { return rows_.at(std::size_t(position)).handle; }

// `to` is the position once the row has been taken out. With rows A B C D, moveRow(0, 2) leaves B
// C D, then inserts A at 2: B C A D. Equal or outside positions change nothing.
void TextSlotList::moveRow(int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= rowCount() || to >= rowCount()) return;
  QWidget* frame = rows_[std::size_t(from)].frame;
  column_->removeWidget(frame);
  column_->insertWidget(to, frame);
  text_slots::moveSlot(rows_, from, to);
  renumber();
}

void TextSlotList::dragged(QWidget* handle, QPoint inList) {
  const int from = positionOf(handle);
  if (from < 0) return;
  const int to = landingAt(from, inList.y());
  // The line stands in the gap the row will take: above the row now at
  // `to`, or below it when the row comes from above.
  const QRect target = rows_[std::size_t(to)].frame->geometry();
  // With rows 40 high and a spacing of 8, the second row spans 48 to 87. A row from below gets y =
  // 48 - 4 = 44, one from above y = 87 + 4 = 91.
  const int y = to > from ? target.bottom() + column_->spacing() / 2 : target.top() - column_->spacing() / 2;
  QPalette line = dropLine_->palette();
  line.setColor(QPalette::Window, Themes::active().colors.primary);
  dropLine_->setPalette(line);
  // Two pixels high, starting at y - 1. Above the first row y can be negative, so the line is held
  // at the top edge.
  dropLine_->setGeometry(0, std::max(0, y - 1), width(), 2);
  dropLine_->setVisible(to != from);
  // Rows made after the line would otherwise be drawn over it.
  dropLine_->raise();
}

void TextSlotList::dropped(QWidget* handle, QPoint inList) {
  dropLine_->hide();
  const int from = positionOf(handle);
  if (from < 0) return;
  const int to = landingAt(from, inList.y());
  if (to != from && onMove_) onMove_(from, to);
}

// Gives -1 for a handle that belongs to no present row; both callers then stop.
int TextSlotList::positionOf(const QWidget* handle) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].handle == handle) return int(i);
  return -1;
}

// Leaving out the dragged row gives a position from 0 to the row count less one, as moveRow takes
// it. With four rows whose middles are at 19, 67, 115 and 163, row 0 dragged to y = 120 has two
// others above it and lands at 2.
int TextSlotList::landingAt(int from, int y) const {
  // The number of other rows whose middle lies above the pointer.
  int landing = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (int(i) != from && rows_[i].frame->geometry().center().y() < y) ++landing;
  return landing;
}

// Must hold a function: renumber calls it for each row, with the position counted from 0.
void TextSlotList::setNumbering(Numbering numbering) {
  numbering_ = std::move(numbering);
  renumber();
}

void TextSlotList::renumber() {
  for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i].number->setText(numbering_(int(i)));
}
