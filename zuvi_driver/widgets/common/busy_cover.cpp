#include "widgets/common/busy_cover.hpp"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "themes/themes.hpp"
#include "widgets/common/busy_indicator.hpp"

namespace {
constexpr int kBusySide = 48;
constexpr double kLayerOpacity = 0.6;
}  // namespace

BusyCover::BusyCover(QWidget* covered) : QWidget(covered) {
  setObjectName(QStringLiteral("busyCover"));
  setAttribute(Qt::WA_NoMousePropagation);
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->addWidget(new BusyIndicator(kBusySide), 0, Qt::AlignCenter);
  setGeometry(covered->rect());
  covered->installEventFilter(this);
  show();
  raise();
  setFocus(Qt::OtherFocusReason);
}

bool BusyCover::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
      event->accept();
      return true;
    default:
      return QWidget::event(event);
  }
}

bool BusyCover::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return false;
}

// Tab and Backtab stay here: no field beneath takes the focus.
bool BusyCover::focusNextPrevChild(bool) { return true; }

void BusyCover::paintEvent(QPaintEvent*) {
  QColor layer = Themes::active().colors.surface;
  layer.setAlphaF(kLayerOpacity);
  QPainter(this).fillRect(rect(), layer);
}
