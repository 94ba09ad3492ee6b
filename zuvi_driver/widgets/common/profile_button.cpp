/*
 * Draws a profile tab by hand from three flags: selected, hovered and on its way. Each setter or
 * pointer event stores its flag and asks for a repaint, and paintEvent() derives all colours from
 * the flags and the active theme, so a repaint is enough to show a new theme. A click only calls
 * back; the selection changes when the owner calls setSelected().
 */
#include "widgets/common/profile_button.hpp"

#include <QPainter>
#include <algorithm>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/text_width.hpp"

namespace {
constexpr double kHoverOpacity = 0.08;
constexpr double kOnItsWayOutline = 2.0;
// The room on either side of the label in the narrowest tab.
constexpr int kLabelPadding = ui::kSpaceM - 4;
}  // namespace

ProfileButton::ProfileButton(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), selected_(selected) {
  setText(label);
  setFixedHeight(ui::kFieldHeight);
  setMaximumWidth(kWidth);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QFont bold = font();
  bold.setPixelSize(ui::kTypeBody);
  bold.setBold(true);
  setFont(bold);
  // The member already holds this value; the call is for the cursor that goes with it.
  setSelected(selected);
  connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
}

void ProfileButton::setSelected(bool selected) {
  selected_ = selected;
  setCursor(selected ? Qt::ArrowCursor : Qt::PointingHandCursor);
  update();
}

void ProfileButton::setOnItsWay(bool onItsWay) {
  onItsWay_ = onItsWay;
  update();
}

QSize ProfileButton::sizeHint() const {
  // Measured in the bold font set by the constructor, and capped at kWidth. The minimum size hint
  // returns the same, so a layout does not squeeze the tab below its label's need.
  return {std::min(kWidth, textLineWidth(text(), fontMetrics()) + 2 * kLabelPadding), ui::kFieldHeight};
}

QColor ProfileButton::background() const {
  const auto& colors = Themes::active().colors;
  // Selection wins over hovering, so a selected tab keeps its fill under the pointer.
  if (selected_) return colors.secondaryContainer;
  if (hovered_) return withOpacity(colors.onSurface, kHoverOpacity);
  return Qt::transparent;
}

void ProfileButton::paintEvent(QPaintEvent*) {
  const auto& colors = Themes::active().colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A pill of a control's height, centred in the tab.
  const QRectF pill(ui::kSpaceXs, (height() - ui::kControlHeight) / 2.0, width() - 2 * ui::kSpaceXs,
                    ui::kControlHeight);
  p.setPen(onItsWay_ ? QPen(colors.primary, kOnItsWayOutline) : QPen(Qt::NoPen));
  p.setBrush(background());
  // A pen is centred on the path it draws: of the 2-pixel outline 1 pixel would fall outside the
  // pill, so the path moves in by 1 on each side.
  const QRectF drawn = onItsWay_ ? pill.adjusted(1, 1, -1, -1) : pill;
  p.drawRoundedRect(drawn, drawn.height() / 2, drawn.height() / 2);
  p.setPen(selected_ ? colors.onSecondaryContainer : colors.primary);
  p.drawText(rect(), Qt::AlignCenter, text());
}

void ProfileButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void ProfileButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}
