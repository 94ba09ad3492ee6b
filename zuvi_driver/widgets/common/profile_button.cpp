#include "widgets/common/profile_button.hpp"

#include <QPainter>

#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

namespace {
constexpr int kWidth = 120;
constexpr int kHeight = 55;
constexpr int kFillAlpha = 64;
}  // namespace

ProfileButton::ProfileButton(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), selected_(selected) {
  setText(label);
  setFixedSize(kWidth, kHeight);
  QFont bold = font();
  bold.setPixelSize(ui::kTypeBody);
  bold.setBold(true);
  setFont(bold);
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

QColor ProfileButton::background() const {
  if (selected_) {
    QColor fill = Themes::active().colors.primary;
    fill.setAlpha(kFillAlpha);
    return fill;
  }
  if (hovered_) return QColor(255, 255, 255, kFillAlpha);
  return Qt::transparent;
}

void ProfileButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), background());
  p.setPen(Themes::active().colors.primary);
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
