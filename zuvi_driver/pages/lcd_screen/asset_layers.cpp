/*
 * Paints a column of element rows and turns mouse releases on them into callbacks. Each row
 * reports either a dot or the row itself, and AssetLayers looks up where that element stands now
 * before telling its owner. The elements, the row pointers and the TextSlotList are three parallel
 * orders that move() has to shift together. The highlight runs the other way: a tap only reports,
 * and rows are marked when the selected state notifies refresh().
 */
#include "pages/lcd_screen/asset_layers.hpp"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/text_slots/text_slots.hpp"
#include "pages/lcd_screen/lcd_draw_data_types.hpp"
#include "pages/lcd_screen/lcd_screen_model.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/text_slots/text_slot_list.hpp"

namespace {

constexpr int kDotSide = 10;
constexpr int kDotStep = 16;
constexpr int kPadding = ui::kSpaceS;

QString fnCaption() { return QStringLiteral("Fn:"); }

QFont captionFont(const QWidget* widget) {
  QFont font = widget->font();
  font.setPixelSize(ui::kTypeCaption);
  return font;
}

}  // namespace

ElementRow::ElementRow(LcdDrawData element, int fnLayers, std::function<void()> onTap, std::function<void(int)> onDot,
                       QWidget* parent)
    : QWidget(parent), element_(std::move(element)), fnLayers_(fnLayers), onTap_(std::move(onTap)),
      onDot_(std::move(onDot)) {
  setObjectName(QStringLiteral("elementRow"));
  setFixedHeight(kHeight);
  setCursor(Qt::PointingHandCursor);
}

void ElementRow::setSelected(bool selected) {
  selected_ = selected;
  update();
}

QString ElementRow::name() const { return LcdDrawDataTypes::rowName(AppL10n::of(), element_.type_().value_or(0)); }

// Painting and hit testing both take their geometry from here, so a dot is hit where it is seen.
// Layer 2 starts 2 * 16 = 32 px right of layer 0, which leaves 6 px between dots 10 px wide.
QRect ElementRow::dotRect(int layer) const {
  const int captionWidth = QFontMetrics(captionFont(this)).horizontalAdvance(fnCaption());
  return {kPadding + captionWidth + ui::kSpaceXs + layer * kDotStep, kPadding + 2, kDotSide, kDotSide};
}

void ElementRow::paintEvent(QPaintEvent*) {
  const auto& colors = Themes::active().colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(selected_ ? colors.primary : colors.outlineVariant, selected_ ? 2 : 1));
  p.setBrush(selected_ ? colors.secondaryContainer : colors.surfaceContainerLow);
  // A stroke is centred on its path, so the 1 px inset keeps the outer half of the 2 px selected
  // outline inside the widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), ui::kRadiusM, ui::kRadiusM);

  const QColor text = selected_ ? colors.onSecondaryContainer : colors.onSurface;
  p.setFont(captionFont(this));
  p.setPen(colors.onSurfaceVariant);
  p.drawText(QRect(kPadding, kPadding - 1, width(), kDotSide + 6), Qt::AlignLeft | Qt::AlignVCenter, fnCaption());
  const std::uint8_t mask = element_.fn_mask().value_or(0);
  for (int layer = 0; layer < fnLayers_; ++layer) {
    // The mask marks the layers where the element is hidden, so a masked layer is drawn as a
    // hollow dot.
    const bool lit = !lcd_screen::maskedOn(mask, layer);
    p.setPen(QPen(lit ? colors.primary : colors.outline, 1.5));
    p.setBrush(lit ? colors.primary : QColor(Qt::transparent));
    // Half of the 1.5 px pen falls outside the ellipse; the inset of 0.75 keeps the whole dot
    // within its 10 px square.
    p.drawEllipse(QRectF(dotRect(layer)).adjusted(0.75, 0.75, -0.75, -0.75));
  }

  QFont body = font();
  body.setPixelSize(ui::kTypeBody);
  body.setWeight(selected_ ? QFont::DemiBold : QFont::Normal);
  // The room starts 10 px down and reaches the row's bottom, so in a row 50 px high a one-line
  // name is centred at 30 instead of 25, a little below the dots.
  QRect room = rect().adjusted(kPadding, kDotSide, -kPadding, 0);
  int flags = Qt::AlignCenter;
  // A name too long for one line (Russian has such) takes the caption size
  // and two lines below the dots rather than being cut at both ends.
  if (QFontMetrics(body).horizontalAdvance(name()) > room.width()) {
    body.setPixelSize(ui::kTypeCaption);
    room.setTop(dotRect(0).bottom() + 1);
    room.setBottom(height() - 3);
    flags |= Qt::TextWordWrap;
  }
  p.setFont(body);
  p.setPen(text);
  p.drawText(room, flags, name());
}

// Only a left release inside the row counts, so sliding off before letting go cancels the tap. A
// dot returns before onTap_ is reached, so toggling a layer does not also select the row. The 3 px
// of extra room make each dot's zone 16 px wide, equal to kDotStep: neighbouring zones touch and
// never overlap.
void ElementRow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  for (int layer = 0; layer < fnLayers_; ++layer) {
    // A little room around a dot counts as the dot.
    if (dotRect(layer).adjusted(-3, -3, 3, 3).contains(event->position().toPoint())) return onDot_(layer);
  }
  onTap_();
}

AssetLayers::AssetLayers(std::vector<LcdDrawData>& elements, StateData<LcdDrawData>& selected, int fnLayers,
                         OnSelected onSelected, OnDataChanged onDataChanged, QWidget* parent)
    : QWidget(parent), elements_(elements), selected_(selected), onSelected_(std::move(onSelected)),
      onDataChanged_(std::move(onDataChanged)), list_(new TextSlotList([this](int from, int to) { move(from, to); })) {
  list_->setNumbering([](int position) { return QStringLiteral("#%1").arg(position); });
  std::vector<QWidget*> contents;
  for (const LcdDrawData& element : elements_) {
    // The callbacks keep the element and not its index, because a later move() would leave a
    // stored index pointing at another slot.
    auto* row = new ElementRow(
        element, fnLayers, [this, element] { tapped(element); },
        [this, element](int layer) { dotTapped(element, layer); });
    rows_.push_back(row);
    contents.push_back(row);
  }
  list_->setRows(contents);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // The list was made without a parent; adding it to this layout makes it a child, which is
  // deleted together with this widget.
  column->addWidget(list_);
  column->addStretch(1);
  listener_ = selected_.listen([this](const auto&) { refresh(); });
  // Another language names the types anew.
  if (auto* scope = L10nScope::current())
    connect(scope, &L10nScope::changed, this, [this] {
      for (ElementRow* row : rows_) row->update();
    });
}

// The listener captures this, so it must be cancelled here, and the selected state, held by
// reference, has to be alive still.
AssetLayers::~AssetLayers() { listener_->cancel(); }

int AssetLayers::positionOf(const LcdDrawData& element) const {
  for (std::size_t i = 0; i < elements_.size(); ++i)
    if (lcd_screen::sameElement(elements_[i], element)) return int(i);
  return -1;
}

// The bounds come from rows_, so elements_ must hold as many entries: with 4 rows, a target of 4
// is refused. Reporting waits until all three orders have changed, so a handler that reads the
// list sees its final order.
void AssetLayers::move(int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= rowCount() || to >= rowCount()) return;
  text_slots::moveSlot(elements_, from, to);
  text_slots::moveSlot(rows_, from, to);
  list_->moveRow(from, to);
  for (int slot : text_slots::slotsMoved(from, to)) onDataChanged_(slot, elements_[std::size_t(slot)]);
}

void AssetLayers::refresh() {
  const auto& chosen = selected_.value();
  // With nothing selected, chosen is empty and every row loses its highlight.
  for (ElementRow* row : rows_) row->setSelected(chosen && lcd_screen::sameElement(*chosen, row->element()));
}

void AssetLayers::tapped(const LcdDrawData& element) {
  const int position = positionOf(element);
  if (position >= 0) onSelected_(position, element);
}

void AssetLayers::dotTapped(const LcdDrawData& element, int layer) {
  const int position = positionOf(element);
  if (position < 0) return;
  // The mask is written through this copy of the element while the row repaints from its own copy,
  // so both have to refer to the same data.
  element.fn_mask(lcd_screen::toggled(element.fn_mask().value_or(0), layer));
  rows_[std::size_t(position)]->update();
  onDataChanged_(position, element);
}
