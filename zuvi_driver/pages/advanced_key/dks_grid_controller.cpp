/*
 * Draws a dynamic keystroke's behaviour bytes as dots and bars and turns mouse gestures into
 * changes of those bytes. The bytes in the shared record are the source: items_ is derived from
 * them and rebuilt after each write, and both painting and hit tests read items_. A left press
 * either remembers the item under it or starts a drag on a free node. Moves update the drag, and
 * the release writes the row's byte through the functions of dks_model.
 */
#include "pages/advanced_key/dks_grid_controller.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "services/log/log.hpp"
#include "themes/themes.hpp"

namespace {

constexpr double kLineWidth = 2;
constexpr double kLineInset = 11;
constexpr double kNodeRadius = 6;
constexpr double kNodeHit = 12.5;  // how far from a node a press counts for it
constexpr double kItemRadius = dks::kItemHeight / 2;
constexpr double kItemCentreY = 38.25;
constexpr double kFirstX = dks::kNodeX;
constexpr double kLastX = dks::kNodeX + dks::kNodeStep * (dks::kStages - 1);
constexpr double kLongestBar = kLastX - kFirstX;

}  // namespace

DksGridController::DksGridController(std::shared_ptr<DynamicKeystroke> info, QWidget* parent)
    : QWidget(parent), info_(std::move(info)) {
  setObjectName(QStringLiteral("dksGrid"));
  setFixedSize(kSize);
  setMouseTracking(false);
  rebuildItems();
}

int DksGridController::byteOf(int row) const { return info_->behaviorInfo()[row]; }

// Writes first and rebuilds after, because rebuildItems reads the bytes back from the record.
// Changing a byte without the rebuild would leave old items on screen and in the hit tests.
void DksGridController::store(int row, int byte) {
  logDebug(QStringLiteral("Row bits: %1").arg(byte));
  info_->behaviorInfo().set(row, byte);
  rebuildItems();
}

void DksGridController::rebuildItems() {
  items_.clear();
  for (int row = 0; row < dks::kRows; ++row) {
    const auto rowItems = dks::itemsOf(row, byteOf(row));
    items_.insert(items_.end(), rowItems.begin(), rowItems.end());
  }
  update();
}

QRectF DksGridController::itemRect(const dks::Item& item) {
  return {item.left, kItemCentreY + dks::kNodeStep * item.row - kItemRadius, item.width, dks::kItemHeight};
}

std::optional<dks::Item> DksGridController::itemAt(QPointF pos) const {
  for (const dks::Item& item : items_)
    if (itemRect(item).contains(pos)) return item;
  return std::nullopt;
}

void DksGridController::paintEvent(QPaintEvent*) {
  const ColorScheme& colors = Themes::active().colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colors.primary, kLineWidth));
  for (int stage = 0; stage < dks::kStages; ++stage) {
    const double x = dks::grid2pos({0, stage}).x();
    p.drawLine(QPointF(x, kLineInset), QPointF(x, height() - kLineInset));
  }
  for (int row = 0; row < dks::kRows; ++row)
    for (int stage = 0; stage < dks::kStages; ++stage) {
      const QPointF centre = dks::grid2pos({row, stage});
      p.setPen(Qt::NoPen);
      p.setBrush(colors.tertiary);
      p.drawEllipse(centre, kNodeRadius, kNodeRadius);
      p.setPen(QPen(colors.onTertiary, 2));
      p.drawLine(centre - QPointF(3.5, 0), centre + QPointF(3.5, 0));
      p.drawLine(centre - QPointF(0, 3.5), centre + QPointF(0, 3.5));
    }
  p.setPen(Qt::NoPen);
  p.setBrush(colors.primary);
  for (const dks::Item& item : items_) p.drawRoundedRect(itemRect(item), kItemRadius, kItemRadius);
  // The preview is two bars from the same start. With a start at x 23 and an accepted pointer at
  // 100, the pale one is 77 + 25 = 102 wide, and the solid one snaps to stage 1 and is 54 + 25 =
  // 79 wide.
  if (drag_ && pointer_) {
    const QPointF start = dks::grid2pos(drag_->start);
    const QPointF topLeft = start - QPointF(kItemRadius, kItemRadius);
    // The inner clamp keeps the pointer between the first and last columns; the outer one turns a
    // drag to the left of the start into length 0, which draws a dot.
    const double follow = std::clamp(std::clamp(pointer_->x(), kFirstX, kLastX) - start.x(), 0.0, kLongestBar);
    p.setBrush(withOpacity(colors.primary, 0.4));
    p.drawRoundedRect(QRectF(topLeft, QSizeF(follow + dks::kItemHeight, dks::kItemHeight)), kItemRadius, kItemRadius);
    const int endStage = std::max(drag_->start.stage, dks::pos2grid(drag_->accepted).stage);
    const double snapped = std::clamp(dks::grid2pos({0, endStage}).x() - start.x(), 0.0, kLongestBar);
    p.setBrush(colors.primary);
    p.drawRoundedRect(QRectF(topLeft, QSizeF(snapped + dks::kItemHeight, dks::kItemHeight)), kItemRadius,
                      kItemRadius);
  }
}

void DksGridController::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF pos = event->position();
  // Items are tested before nodes since they cover them. A press on an item can only become a
  // removal, so no drag starts.
  if ((pressedItem_ = itemAt(pos))) return;
  const dks::Node node = dks::pos2grid(pos);
  // pos2grid gives a node for every position, however far away, so the distance has to be checked
  // here.
  if (QLineF(pos, dks::grid2pos(node)).length() > kNodeHit) return;
  if (!dks::canStart(byteOf(node.row), node.stage)) {
    logDebug(QStringLiteral("Pointer Down on %1, %2: not empty").arg(node.row).arg(node.stage));
    return;
  }
  drag_ = Drag{node, pos};
  pointer_ = pos;
  update();
}

void DksGridController::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_) return;
  const QPointF pos = event->position();
  pointer_ = pos;
  // A refused position leaves the last accepted one in place. With an action beginning at stage 2
  // and a drag from stage 0, x 131 is accepted and x 132 is not.
  if (dks::canReach(byteOf(drag_->start.row), drag_->start.stage, pos.x())) drag_->accepted = pos;
  update();
}

void DksGridController::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (const auto item = std::exchange(pressedItem_, std::nullopt)) {
    // Only a release on the same item removes it; letting go elsewhere cancels the tap.
    if (itemAt(event->position()) == item) {
      logDebug(QStringLiteral("Delete line: (%1, %2)").arg(item->row).arg(item->stage));
      store(item->row, dks::removeAt(byteOf(item->row), item->stage));
    }
    return;
  }
  if (!drag_) return;
  // The drag is cleared before the write, so the repaint that follows shows the stored items
  // without a preview.
  const Drag drag = *std::exchange(drag_, std::nullopt);
  pointer_.reset();
  const int row = drag.start.row, start = drag.start.stage;
  const int end = std::max(start, dks::pos2grid(drag.accepted).stage);
  if (end == start) logDebug(QStringLiteral("A dot at %1, %2").arg(row).arg(start));
  else logDebug(QStringLiteral("Extend from %1 to %2 at row %3").arg(start).arg(end).arg(row));
  store(row, dks::release(byteOf(row), start, end));
}
