/*
 * Paints a translucent scrim over its whole parent and carries an opaque panel as a child at the
 * left edge. Opening places, shows and raises it. From then on an event filter on the parent keeps
 * its geometry in step with the parent's size until it is hidden again.
 */
#include "pages/configuration_frame/drawer.hpp"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "themes/themes.hpp"

namespace {

constexpr double kScrimOpacity = 0.32;

// The panel, on the raised surface of sheets.
class Panel final : public QWidget {
 public:
  Panel(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("drawerPanel")); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Themes::active().colors.surfaceContainerLow); }
};

}  // namespace

Drawer::Drawer(QWidget* frame) : QWidget(frame), panel_(new Panel(this)) {
  setObjectName(QStringLiteral("drawer"));
  auto* layout = new QVBoxLayout(panel_);
  layout->setContentsMargins(0, 0, 0, 0);
  frame->installEventFilter(this);
  hide();
}

void Drawer::setContent(QWidget* content) {
  if (content_) content_->deleteLater();
  content_ = content;
  if (content_) panel_->layout()->addWidget(content_);
}

void Drawer::open() {
  // The filter skips resizes while the drawer is hidden, so the geometry may be stale here.
  place();
  show();
  raise();
}

void Drawer::close() { hide(); }

void Drawer::place() {
  const QWidget* frame = parentWidget();
  setGeometry(frame->rect());
  // A frame 250 wide gets a panel 250 wide instead of 304, which leaves no scrim to click.
  panel_->setGeometry(0, 0, std::min(kPanelWidth, frame->width()), frame->height());
}

bool Drawer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
  return false;
}

void Drawer::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), withOpacity(Themes::active().colors.scrim, kScrimOpacity));
}

void Drawer::mousePressEvent(QMouseEvent* event) {
  // Presses that the panel's widgets ignore propagate up to here as well, so the position decides.
  if (!panel_->geometry().contains(event->position().toPoint())) close();
}
