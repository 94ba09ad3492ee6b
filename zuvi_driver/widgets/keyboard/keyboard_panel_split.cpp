/*
 * Shows a keyboard column and a panel in one box layout that is turned between a row and a stack.
 * After the constructor has built the widgets, a resize, a layout request of the inner widget and
 * setNarrow() all end in arrange(), which compares the room in the viewport with what the column
 * asks for and touches the layout only when the answer changes. Two free functions prepare the
 * keyboard itself: one lays the drag-box overlay over its column, the other caps its height.
 */
#include "widgets/keyboard/keyboard_panel_split.hpp"

#include <QBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <algorithm>

#include "themes/ui_metrics.hpp"
#include "widgets/common/dragbox_overlay.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/page/page_scroll_area.hpp"

KeyboardPanelSplit::KeyboardPanelSplit(int panelWidth, QWidget* parent) : QWidget(parent), panelWidth_(panelWidth) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = scroll_ = newPageScrollArea();
  outer->addWidget(scroll);

  inner_ = new QWidget;
  inner_->installEventFilter(this);
  split_ = new QBoxLayout(QBoxLayout::LeftToRight, inner_);
  split_->setContentsMargins(0, 0, 0, 0);
  split_->setSpacing(ui::kSpaceM);
  keyboardColumn_ = new QVBoxLayout;
  split_->addLayout(keyboardColumn_, 1);
  panel_ = new QWidget;
  auto* panelColumn = new QVBoxLayout(panel_);
  panelColumn->setContentsMargins(0, 0, 0, 0);
  split_->addWidget(panel_);
  // Items are addressed by position in arrange(): 0 is the keyboard column, 1 the panel, 2 this
  // stretch. Adding another item before it shifts those numbers.
  split_->addStretch(0);
  scroll->setWidget(inner_);
  // stacked_ is still empty here, so this first arrange() cannot return early and sets the
  // direction and the panel width.
  setNarrow(false);
}

void KeyboardPanelSplit::setNarrow(bool narrow) {
  narrow_ = narrow;
  arrange();
}

void KeyboardPanelSplit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

bool KeyboardPanelSplit::eventFilter(QObject* watched, QEvent* event) {
  // A changed size hint inside inner_ need not resize this widget, so resizeEvent() alone would
  // miss it. The event is passed on, so the layout still handles it.
  if (watched == inner_ && event->type() == QEvent::LayoutRequest) arrange();
  return QWidget::eventFilter(watched, event);
}

// The room the scroll area gives does not change with the direction (its
// scroll bar keeps its room), so stacking cannot flip back and forth.
void KeyboardPanelSplit::arrange() {
  const int room = scroll_->viewport()->width();
  // With 1000 pixels of room, a panel of 300 and a spacing of 10, 690 are left: a column that asks
  // for 700 is stacked, one that asks for 690 stays beside the panel.
  const bool narrow = narrow_ || room - panelWidth_ - split_->spacing() < keyboardColumn_->sizeHint().width();
  // The changes below cause layout requests of their own, which come back here through
  // eventFilter(); returning on an unchanged answer ends that round.
  if (stacked_ == narrow) return;
  stacked_ = narrow;
  split_->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  split_->setStretch(0, narrow ? 0 : 1);
  split_->setStretch(2, narrow ? 1 : 0);
  if (narrow) {
    // setFixedWidth() sets both the minimum and the maximum, so both have to be lifted for the
    // panel to take the full width.
    panel_->setMinimumWidth(0);
    panel_->setMaximumWidth(QWIDGETSIZE_MAX);
  } else {
    panel_->setFixedWidth(panelWidth_);
  }
}

DragboxOverlay* keyboardDragArea(QWidget* column, Keyboard* keyboard, std::function<void()> rotate,
                                 std::function<void()> flip) {
  auto* overlay = new DragboxOverlay(
      column, [keyboard = QPointer<Keyboard>(keyboard)](QPoint start, QPoint end) {
        if (keyboard) keyboard->dragboxRange().set(Keyboard::DragBox{start, end});
      },
      std::move(rotate), std::move(flip));
  overlay->setObjectName(QStringLiteral("keyboardArea"));
  return overlay;
}

void limitKeyGrowth(Keyboard* keyboard, double growth, int maxHeight) {
  const QMargins room = keyboard->contentsMargins();
  // Only the keys grow, not the margins: a natural width of 620 with margins of 10 on each side
  // and a growth of 1.5 gives 600 * 1.5 + 20 = 920, and the height for that width is the limit.
  const int keysWidth = keyboard->sizeHint().width() - room.left() - room.right();
  const int grown = keyboard->heightForWidth(int(keysWidth * growth) + room.left() + room.right());
  // Never below the natural size: the limit is for boards that would grow.
  keyboard->setMaximumHeight(std::max(std::min(grown, maxHeight), keyboard->sizeHint().height()));
}
