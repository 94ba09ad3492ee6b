/*
 * Draws equal-width tabs in a fixed 300 by 30 box and turns a left click into a choice. tabRect()
 * is the one source of geometry: painting and hit testing both go through it, so what is drawn and
 * what reacts cannot drift apart. A click moves the mark through setCurrent() first and then
 * reports the index to the callback.
 */
#include "widgets/keyboard/fn_tab_bar.hpp"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

namespace {
constexpr QSize kBarSize{300, 30};
constexpr int kIndicatorHeight = 2;
}  // namespace

FnTabBar::FnTabBar(int count, std::function<void(int)> onChosen, QWidget* parent)
    : QWidget(parent), count_(std::max(0, count)), onChosen_(std::move(onChosen)) {
  setObjectName(QStringLiteral("fnTabBar"));
  setFixedSize(kBarSize);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  QFont small = font();
  small.setPixelSize(ui::kTypeCaption);
  setFont(small);
}

QString FnTabBar::tabText(int index) { return QStringLiteral("Fn %1").arg(index); }

// Moves the mark without calling onChosen_, so a page can set the tab from its own state without
// being told back. An index outside 0 to count_ - 1 leaves the mark where it was.
void FnTabBar::setCurrent(int index) {
  if (index < 0 || index >= count_ || index == current_) return;
  current_ = index;
  update();
}

// Both edges are scaled before dividing, so neighbours share an edge and rounding leaves no gap:
// with 7 tabs in 300 pixels, tab 0 spans 0 to 42 and tab 1 spans 42 to 85.
QRect FnTabBar::tabRect(int index) const {
  if (count_ == 0 || index < 0 || index >= count_) return {};
  const int left = width() * index / count_;
  const int right = width() * (index + 1) / count_;
  return {left, 0, right - left, height()};
}

void FnTabBar::paintEvent(QPaintEvent*) {
  const ColorScheme& colors = Themes::active().colors;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics metrics(font());
  for (int i = 0; i < count_; ++i) {
    const QRect tab = tabRect(i);
    const QString text = tabText(i);
    painter.setPen(i == current_ ? colors.primary : colors.onSurfaceVariant);
    painter.drawText(tab.adjusted(0, 0, 0, -kIndicatorHeight), Qt::AlignCenter, text);
    if (i != current_) continue;
    const int labelWidth = std::min(metrics.horizontalAdvance(text), tab.width());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: for a height of 30 it
    // is 29, and the line fills rows 28 and 29.
    painter.fillRect(QRect(tab.center().x() - labelWidth / 2, tab.bottom() - kIndicatorHeight + 1, labelWidth,
                           kIndicatorHeight),
                     colors.primary);
  }
}

void FnTabBar::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  for (int i = 0; i < count_; ++i)
    if (tabRect(i).contains(event->position().toPoint())) {
      setCurrent(i);
      // Runs for a click on the current tab too, although setCurrent() ignores that one.
      if (onChosen_) onChosen_(i);
      return;
    }
}
