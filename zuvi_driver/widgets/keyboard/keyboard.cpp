/*
 * Draws a board of keys held in observable holders and turns pointer input into selections.
 * relayout() derives one placement from the key records, and painting, hit testing and drag-box
 * tests read it, so it has to run after a resize or a turn. An edit to a single key arrives
 * through its holder's listener and refreshes only that key's box and order. Taps, tap requests
 * and drag boxes go through the same selection rules, which edit the list shared with the owner
 * before the owner's callback runs. Hover and device feedback are written into the key records
 * themselves.
 */
#include "widgets/keyboard/keyboard.hpp"

#include <QApplication>
#include <QDragMoveEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "themes/themes.hpp"
#include "widgets/keyboard/key_overlay.hpp"
#include "widgets/keyboard/key_rotation.hpp"
#include "widgets/keyboard/keyboard_body_painter.hpp"
#include "widgets/keyboard/tap_tracker.hpp"

namespace {

constexpr int kMaximumHintWidth = 1600;
constexpr QSize kMinimumHint{120, 60};
// Every keyboard gives its round keys a shadow, and no others.
constexpr KeyboardShadow kKeyShadows = KeyboardShadow::overlap;

// Pairs compare by class first and by the sum only within a class, so {0, 9.0} is less than {1,
// 2.0}. keyChanged() compares the old and new pair to tell whether an edit can affect the drawing
// order.
std::pair<std::int64_t, double> orderKey(const KeyLayout& key) {
  return {key.keyClass, key.center.y() + key.size.height()};
}

}  // namespace

Keyboard::Keyboard(KeyHolders keys, SelectedKeys selected, Options options, QWidget* parent)
    : QWidget(parent),
      keys_(std::move(keys)),
      selected_(selected ? std::move(selected) : std::make_shared<KeyHolders>()),
      options_(std::move(options)),
      rules_(options_.selectionLimit, options_.needCtrlToMultiSelect, options_.alowOverrideSelecte),
      ports_(options_.usbPortPositions) {
  // Thrown before a listener is registered: the destructor does not run for a constructor that
  // throws, so a listener added earlier would keep a dangling `this`.
  if (options_.enableDeviceKeyFeedback && !options_.deviceKeys)
    throw std::invalid_argument("Can't get current device");
  setObjectName(QStringLiteral("keyboard"));
  setMouseTracking(true);
  setAcceptDrops(true);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // The keys are laid out inside this margin: the body's shadow falls in it.
  setContentsMargins(kBodyShadowReach, kBodyShadowReach, kBodyShadowReach, kBodyShadowReach);

  states_.resize(keys_.size());
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (!keys_[i]) continue;
    indexOf_[keys_[i].get()] = i;
    // The index stays valid because keys_ keeps its length and order after construction, in step
    // with states_. No immediate call is wanted, since nothing has been placed before relayout()
    // at the end.
    states_[i].listener = keys_[i]->listen([this, i](const auto&) { keyChanged(i); }, /*invokeNow=*/false);
  }
  // The mask brings the rotation into 0 to 3, so 5 turns once and -1 turns three times.
  for (int turn = 0; turn < (options_.rotation & 3); ++turn) rotateAllkeys(keys_, ports_);
  rotation_ = options_.rotation & 3;

  dragboxListener_ = dragboxRange_.listen(
      [this](const std::optional<DragBox>& box) {
        if (box) selectByDragBox(*box);
      },
      /*invokeNow=*/false);
  tapRequestListener_ = keyTapRequest_.listen(
      [this](const std::optional<KeyHolder>& key) {
        if (key && *key && (*key)->value() && (*key)->value()->selectable) select(*key);
      },
      /*invokeNow=*/false);

  if (options_.enableDeviceKeyFeedback)
    deviceKeysListener_ = options_.deviceKeys->listen([this](const std::optional<KeyStatus>& held) {
      // No status counts as nothing held, which releases the keys still shown as pressed.
      showDeviceKeys(held.value_or(KeyStatus{}));
    });
  relayout();
}

// The callbacks capture `this`, while the key holders and the device's key state are shared with
// the owner and can outlive the widget, so they are cancelled here. Empty holders never got a
// listener.
Keyboard::~Keyboard() {
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (states_[i].listener) states_[i].listener->cancel();
  dragboxListener_->cancel();
  tapRequestListener_->cancel();
  if (deviceKeysListener_) deviceKeysListener_->cancel();
}

// The rules are built anew from the stored options, so the Ctrl and override settings carry over
// unchanged.
void Keyboard::setSelectionLimits(SelectionLimits limits) {
  options_.selectionLimit = std::move(limits);
  rules_ = KeySelectionRules(options_.selectionLimit, options_.needCtrlToMultiSelect, options_.alowOverrideSelecte);
}

void Keyboard::setRotation(int quarterTurns) {
  // Only the difference is applied, because the records already hold the earlier turns. Going from
  // 3 to 0 gives (0 - 3) & 3 = 1, one more turn clockwise, which completes the circle.
  const int turns = (quarterTurns - rotation_) & 3;
  for (int turn = 0; turn < turns; ++turn) rotateAllkeys(keys_, ports_);
  rotation_ = quarterTurns & 3;
  // Turning the records notifies nobody, so boxes, order and scale are rebuilt here. A turned
  // board also needs another height for its width, hence updateGeometry().
  relayout();
  updateGeometry();
  update();
}

QRectF Keyboard::keyBox(const KeyHolder& key) const {
  if (!key || !key->value() || !indexOf_.contains(key.get())) return {};
  return placement_.keyBox(*key->value());
}

KeyHolder Keyboard::keyAt(QPointF point) const {
  // Walked backwards, since the key drawn last lies on top. The plain box is tested before the
  // costlier rounded shape, and a point in a cut-off corner falls through to a key beneath.
  const auto& order = drawingOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const KeyHolder& holder = keys_[*it];
    if (!holder->value()) continue;
    const QRectF box = placement_.keyBox(*holder->value());
    if (box.contains(point) && keyShape(*holder->value(), box, placement_.scale()).contains(point)) return holder;
  }
  return nullptr;
}

QSize Keyboard::sizeHint() const {
  const QMargins room = contentsMargins();
  const double natural = keyboard_geometry::naturalWidth(keys_, ports_) + room.left() + room.right();
  // A natural width of 1700.2 with margins is rounded up to 1701 and then limited to 1600; one of
  // 80.5 becomes 120. The height is then taken from the limited width.
  const int width = std::clamp(int(std::ceil(natural)), kMinimumHint.width(), kMaximumHintWidth);
  return {width, heightForWidth(width)};
}

QSize Keyboard::minimumSizeHint() const { return kMinimumHint; }

// The height the keys take at this width; any less height would shrink them.
int Keyboard::heightForWidth(int width) const {
  const QMargins room = contentsMargins();
  // With the height unbounded, the width alone decides the scale. Rounding the result up keeps a
  // fraction of a pixel from shrinking the keys.
  const QSizeF area(width - room.left() - room.right(), keyboard_geometry::kUnbounded);
  const keyboard_geometry::Placement unbounded(keys_, ports_, area);
  return int(std::ceil(unbounded.fillHeight())) + room.top() + room.bottom();
}

void Keyboard::relayout() {
  placement_ = keyboard_geometry::Placement(keys_, ports_, QRectF(contentsRect()));
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (!keys_[i] || !keys_[i]->value()) continue;
    states_[i].box = placement_.keyBox(*keys_[i]->value());
    states_[i].order = orderKey(*keys_[i]->value());
  }
  orderDirty_ = true;
  // Set last, and only on a real change, so listeners find the new placement and boxes already in
  // place.
  if (keyScale_.value() != placement_.scale()) keyScale_.set(placement_.scale());
}

// Both the old and the new box are repainted, or a moved key would leave its former picture
// behind. The placement is kept, so an edit does not rescale the board; that waits for relayout().
// A key without a record gets an empty box.
void Keyboard::keyChanged(std::size_t index) {
  KeyState& state = states_[index];
  const auto& record = keys_[index]->value();
  const QRectF box = record ? placement_.keyBox(*record) : QRectF();
  repaintBox(state.box);
  repaintBox(box);
  state.box = box;
  if (record && orderKey(*record) != state.order) {
    state.order = orderKey(*record);
    orderDirty_ = true;
  }
}

void Keyboard::repaintBox(const QRectF& box) {
  if (box.isEmpty()) return;
  // A 40 by 40 box at (100, 50) becomes 60 by 60 at (90, 40). toAlignedRect() rounds outwards, so
  // pixels touched only in part are included.
  update(box.adjusted(-kKeyPaintReach, -kKeyPaintReach, kKeyPaintReach, kKeyPaintReach).toAlignedRect());
}

const std::vector<std::size_t>& Keyboard::drawingOrder() const {
  // Sorting waits until painting or hit testing needs the order, so many key edits in a row cost
  // one sort.
  if (orderDirty_) {
    order_ = keyboard_geometry::drawingOrder(keys_);
    orderDirty_ = false;
  }
  return order_;
}

void Keyboard::paintEvent(QPaintEvent* event) {
  const ColorScheme& colors = Themes::active().colors;
  const KeyboardKeyStyle themeStyle =
      options_.defaultKeyStyle ? *options_.defaultKeyStyle : KeyboardKeyStyle::fromTheme(colors);
  const QRegion& dirty = event->region();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);

  const QRectF body = placement_.body();
  if (dirty.intersects(body.adjusted(-kBodyPaintReach, -kBodyPaintReach, kBodyPaintReach, kBodyPaintReach).toAlignedRect()))
    paintKeyboardBody(painter, body, colors);
  for (const UsbPort& port : ports_)
    if (const auto mark = placement_.portMark(port)) paintUsbPortMark(painter, *mark, colors);

  // A set of addresses makes the test for each key a single lookup instead of a walk through the
  // selected list.
  const std::unordered_set<const void*> selected = [&] {
    std::unordered_set<const void*> set;
    for (const KeyHolder& key : *selected_) set.insert(key.get());
    return set;
  }();
  for (std::size_t index : drawingOrder()) {
    const KeyHolder& holder = keys_[index];
    if (!holder->value()) continue;
    const KeyLayout& key = *holder->value();
    const QRectF box = placement_.keyBox(key);
    // Tested with the same reach as repaintBox() uses, so neighbours whose shadows enter the dirty
    // area are painted again too.
    if (!dirty.intersects(box.adjusted(-kKeyPaintReach, -kKeyPaintReach, kKeyPaintReach, kKeyPaintReach).toAlignedRect()))
      continue;
    KeyPaintState state;
    state.selected = selected.contains(holder.get());
    state.deviceFeedback = options_.enableDeviceKeyFeedback;
    state.shadow = keyboard_geometry::castsShadow(kKeyShadows, key);
    state.dropHover = holder == dropHover_;
    paintKey(painter, key, box, placement_.scale(), key.style ? *key.style : themeStyle, state, colors, labels_,
             holder.get());
  }
}

void Keyboard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void Keyboard::mousePressEvent(QMouseEvent* event) {
  const KeyHolder key = keyAt(event->position());
  const bool selectable = key && key->value()->selectable;
  if (event->button() == Qt::LeftButton) {
    pressed_ = selectable ? key : nullptr;
    pressPoint_ = event->position();
  } else if (event->button() == Qt::RightButton && key) {
    // Copied: an overlay may change the key's list.
    const auto overlays = key->value()->overlays;
    // Overlays are offered the right click in list order until one reports that it took it.
    for (const auto& overlay : overlays)
      if (overlay && overlay->secondaryTap()) break;
  }
  QWidget::mousePressEvent(event);
}

void Keyboard::mouseMoveEvent(QMouseEvent* event) {
  const KeyHolder key = keyAt(event->position());
  setHovered(key && key->value()->selectable ? key : nullptr);
  // Distance is the sum of both axes: with a drag distance of 10, a move by (6, 4) ends the tap.
  // Coming back to the key does not restore it.
  if (pressed_ && (event->position() - pressPoint_).manhattanLength() >= QApplication::startDragDistance())
    pressed_ = nullptr;  // a drag (the drag box), not a tap
  QWidget::mouseMoveEvent(event);
}

void Keyboard::mouseReleaseEvent(QMouseEvent* event) {
  // Cleared before tapped() runs the owner's code, and by the release of any button. A tap needs
  // the same topmost key at press and release.
  const KeyHolder down = std::exchange(pressed_, nullptr);
  if (event->button() == Qt::LeftButton && down && keyAt(event->position()) == down) tapped(down);
  QWidget::mouseReleaseEvent(event);
}

void Keyboard::leaveEvent(QEvent* event) {
  setHovered(nullptr);
  QWidget::leaveEvent(event);
}

bool Keyboard::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const KeyHolder key = keyAt(help->pos());
    if (key && key->value()->selectable) {
      const KeyLayout& record = *key->value();
      const QString text = record.tooltip.value_or(record.label);
      // The text is escaped first, so a label such as "<" is not read as markup. The tip stays up
      // while the pointer is within the key's box.
      QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text), this, keyBox(key).toAlignedRect());
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  if (event->type() == QEvent::PaletteChange) labels_.clear();
  return QWidget::event(event);
}

void Keyboard::setHovered(const KeyHolder& key) {
  if (key == hovered_) return;
  if (const KeyHolder left = std::exchange(hovered_, nullptr)) {
    // The flag is changed without notifying the holder, so the box is repainted by hand. Moving
    // from one key straight to another reports an empty value in between.
    if (left->value()) left->value()->hovered = false;
    repaintBox(keyBox(left));
    hoveringKey_.set(std::nullopt);
  }
  setCursor(key ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (key) {
    hovered_ = key;
    key->value()->hovered = true;
    repaintBox(keyBox(key));
    hoveringKey_.set(key);
  }
}

void Keyboard::tapped(const KeyHolder& key) {
  QPointer<Keyboard> alive(this);
  // The first tap of a pair has already gone through the selection; the second only reaches the
  // double-tap callback and does not select again.
  if (TapTracker::shared().tap(key)) {
    if (options_.onKeyDoubleTapped) options_.onKeyDoubleTapped(key);
    return;
  }
  if (options_.onKeyTapped) options_.onKeyTapped(key);
  // Checked again because the callback may have closed the page or changed the key's record.
  if (alive && key->value() && key->value()->selectable) select(key);
}

void Keyboard::select(const KeyHolder& key) {
  if (rules_.select(key, *selected_, KeyboardModifierFlags::shared().isCtrlPressed)) reportSelection();
}

void Keyboard::reportSelection() {
  // Selection is not part of the key records, so no holder announces it and the whole widget is
  // repainted.
  update();
  if (options_.onKeySelected) options_.onKeySelected(*selected_);
}

void Keyboard::selectByDragBox(const DragBox& box) {
  // A box that arrives while the keyboard is hidden selects nothing.
  if (!isVisible()) return;
  const QPointF start = mapFromGlobal(box.first);
  const QPointF end = mapFromGlobal(box.second);
  KeyHolders boxed;
  for (const KeyHolder& key : keys_)
    if (key && key->value() && keyboard_geometry::boxHolds(start, end, placement_.dragTestPoint(*key->value())))
      boxed.push_back(key);
  QPointer<Keyboard> alive(this);
  rules_.selectBoxed(boxed, *selected_, KeyboardModifierFlags::shared().isCtrlPressed, [this, alive] {
    if (alive) reportSelection();
  });
}

void Keyboard::showDeviceKeys(const KeyStatus& held) {
  const QPointer<Keyboard> alive(this);
  for (const KeyHolder& key : keys_) {
    if (!alive) return;  // an owner's listener closed the page
    if (!key || !key->value()) continue;
    KeyLayout& record = *key->value();
    bool pressed = false;
    // Values outside one byte count as not held. Without the range check the cast would wrap, and
    // 260 would match key 4.
    if (record.value >= 0 && record.value <= 0xFF) {
      const auto found = held.find(std::uint8_t(record.value));
      pressed = found != held.end() && found->second;
    }
    // Only a changed key notifies, so a new status repaints just the keys that went down or up.
    if (pressed != record.pressed) {
      record.pressed = pressed;
      key->notify();
    }
  }
}

const KeyLayout* Keyboard::dropTarget(const QMimeData* data, QPointF point, KeyHolder* holder) const {
  const KeyLayout* row = KeyLayoutMimeData::rowOf(data);
  if (!row) return nullptr;
  const KeyHolder key = keyAt(point);
  if (!key) return nullptr;
  // `holder` is set only when an overlay accepts the row; otherwise the caller's holder stays
  // empty.
  for (const auto& overlay : key->value()->overlays)
    if (overlay && overlay->acceptsDrop(*row)) {
      *holder = key;
      return row;
    }
  return nullptr;
}

void Keyboard::setDropHover(const KeyHolder& key) {
  if (key == dropHover_) return;
  repaintBox(keyBox(dropHover_));
  dropHover_ = key;
  repaintBox(keyBox(dropHover_));
}

void Keyboard::dragEnterEvent(QDragEnterEvent* event) {
  // Any row is accepted on entry, wherever it enters, because Qt sends no move events after a
  // refused entry. dragMoveEvent() then decides for each position.
  if (KeyLayoutMimeData::rowOf(event->mimeData())) event->acceptProposedAction();
}

void Keyboard::dragMoveEvent(QDragMoveEvent* event) {
  KeyHolder key;
  if (dropTarget(event->mimeData(), event->position(), &key)) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
  // The key is empty over a place that refuses the row, which also removes the earlier highlight.
  setDropHover(key);
}

void Keyboard::dragLeaveEvent(QDragLeaveEvent* event) {
  setDropHover(nullptr);
  QWidget::dragLeaveEvent(event);
}

void Keyboard::dropEvent(QDropEvent* event) {
  setDropHover(nullptr);
  KeyHolder key;
  const KeyLayout* row = dropTarget(event->mimeData(), event->position(), &key);
  if (!row) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // Row and overlay list are copied before drop() runs, since it may change the key's record. Only
  // the first overlay that accepts the row receives it.
  const KeyLayout dropped = *row;
  const auto overlays = key->value()->overlays;
  for (const auto& overlay : overlays)
    if (overlay && overlay->acceptsDrop(dropped)) {
      overlay->drop(dropped);
      break;
    }
}
