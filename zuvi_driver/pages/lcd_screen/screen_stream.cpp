/*
 * Streams the device's screen into a widget and keeps the gizmo on the selected element. Showing
 * the widget pulls a frame and starts the pacer, whose timeouts each pull again and set the next
 * wait, until hiding stops it. The page and this widget share selected_: a change there moves the
 * gizmo, and a drag of the gizmo writes the new position into the element and hands it to the
 * page.
 */
#include "pages/lcd_screen/screen_stream.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/img_codec/bgr565.hpp"
#include "pages/lcd_screen/screen_stream_model.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"

namespace {

// Room left of and above the gizmo's corner for the axes' pen, and the
// widget's side: the arrow heads reach 1.3 sides out.
constexpr int kGizmoOrigin = 4;
// With a side of 16 this is 4 + 208 / 10 + 4 = 28 pixels, which holds the arrow tips at 4 + 20.8.
constexpr int kGizmoWidget = kGizmoOrigin + PositionGizmo::kSide * 13 / 10 + 4;

}  // namespace

ScreenStream::ScreenStream(ZuviDevice device, QSize screen, StateData<LcdDrawData>& selected,
                           OnElementChanged onElementChanged, QWidget* parent)
    : QWidget(parent), device_(device), screen_(screen), hispeed_(device.is_hispeed()), selected_(selected),
      onElementChanged_(std::move(onElementChanged)),
      gizmo_(new PositionGizmo([this](QPointF to) { dragged(to); }, this)) {
  setObjectName(QStringLiteral("screenStream"));
  setFixedSize(screen_stream::boxSize(screen_));
  // Single shot, because each wait is computed anew from the time elapsed since the first pull.
  pacer_.setSingleShot(true);
  pacer_.setTimerType(Qt::PreciseTimer);
  connect(&pacer_, &QTimer::timeout, this, [this] {
    pull();
    scheduleNextPull();
  });
  gizmo_->hide();
  listener_ = selected_.listen([this](const auto&) { placeGizmo(); });
  // The text is fetched at every paint, so a repaint is enough to change its language.
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, [this] { update(); });
}

// The callback captures this widget, while selected_ is only borrowed and may live on.
ScreenStream::~ScreenStream() { listener_->cancel(); }

QRect ScreenStream::pictureRect() const {
  return {screen_stream::kMargin, screen_stream::kMargin, screen_.width(), screen_.height()};
}

QSize ScreenStream::sizeHint() const { return screen_stream::boxSize(screen_); }

void ScreenStream::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event while the pacer runs must not restart the clock that the pulls are timed by.
  if (!hispeed_ || pacer_.isActive()) return;
  sinceStart_.start();
  pull();
  scheduleNextPull();
}

void ScreenStream::hideEvent(QHideEvent* event) {
  pacer_.stop();
  QWidget::hideEvent(event);
}

void ScreenStream::scheduleNextPull() {
  pacer_.start(screen_stream::delayToNextPull(std::chrono::microseconds(sinceStart_.nsecsElapsed() / 1000)));
}

UiFlow ScreenStream::pull() {
  const std::uint32_t length = screen_stream::frameLength(screen_);
  auto buffer = co_await onUi(device_.pull_screen_buffer(length), this);
  // A device that has gone answers nothing: the last frame stays.
  if (buffer.size() != length || buffer == lastBuffer_) co_return;
  lastBuffer_ = std::move(buffer);
  frame_ = BGR565Image::fromMemory(
      QByteArrayView(reinterpret_cast<const char*>(lastBuffer_.data()), qsizetype(lastBuffer_.size())),
      screen_.width(), screen_.height());
  ++framesShown_;
  // Only the picture changes with a frame; the border around it need not be drawn again.
  update(pictureRect());
}

void ScreenStream::paintEvent(QPaintEvent*) {
  const auto& colors = Themes::active().colors;
  QPainter p(this);
  p.setPen(QPen(colors.secondary, 1));
  p.setBrush(Qt::NoBrush);
  // The half-pixel inset centres the one-pixel pen on the outermost pixels, so the border is not
  // cut off.
  p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  if (!frame_.isNull()) {
    p.drawImage(pictureRect(), frame_);
    return;
  }
  const AppL10n l10n = AppL10n::of();
  QFont body = font();
  body.setPixelSize(ui::kTypeBody);
  p.setFont(body);
  p.setPen(colors.onSurfaceVariant);
  p.drawText(pictureRect(), Qt::AlignCenter | Qt::TextWordWrap,
             hispeed_ ? l10n.loading() : l10n.screen_streaming_high_speed_tip());
}

void ScreenStream::placeGizmo() {
  // During a drag the pointer leads: placing the gizmo from the element's whole-pixel position
  // would drop the fractions.
  if (gizmo_->dragging()) return;
  const auto& element = selected_.value();
  if (!element || !screen_stream::hasGizmo(element->type_().value_or(0))) {
    gizmo_->hide();
    return;
  }
  gizmo_->placeAt(screen_stream::gizmoAt(element->site_x().value_or(0), element->site_y().value_or(0)));
  gizmo_->show();
  gizmo_->raise();
}

void ScreenStream::dragged(QPointF to) {
  const auto& element = selected_.value();
  if (!element) return;
  const auto [x, y] = screen_stream::siteAt(to);
  // Movements within one pixel write nothing: 40.2 and 40.9 both stand for x = 8.
  if (element->site_x() == x && element->site_y() == y) return;
  element->site_x(x);
  element->site_y(y);
  onElementChanged_(*element);
}

PositionGizmo::PositionGizmo(OnMoved onMoved, QWidget* parent) : QWidget(parent), onMoved_(std::move(onMoved)) {
  setObjectName(QStringLiteral("positionGizmo"));
  setFixedSize(kGizmoWidget, kGizmoWidget);
  setCursor(Qt::SizeAllCursor);
}

// The widget starts 4 pixels left of and above the point it marks: placeAt(40, 50) moves it to
// (36, 46), and point() adds the 4 back.
void PositionGizmo::placeAt(QPoint point) { move(point - QPoint(kGizmoOrigin, kGizmoOrigin)); }

QPoint PositionGizmo::point() const { return pos() + QPoint(kGizmoOrigin, kGizmoOrigin); }

void PositionGizmo::paintEvent(QPaintEvent*) {
  constexpr double s = kSide;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The origin moves to the square's corner, which leaves room for the arrow heads' negative
  // coordinates, down to -2.
  p.translate(kGizmoOrigin, kGizmoOrigin);
  const auto axis = [&p](const QColor& color, QPointF end, const QPolygonF& head) {
    p.setPen(QPen(color, 2));
    p.drawLine(QPointF(0, 0), end);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(head);
  };
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(Qt::red));
  p.drawRect(QRectF(0, 0, s / 2, s / 2));
  axis(QColor(Qt::green), {s, 0}, QPolygonF{{1.3 * s, 0}, {s, s / 8}, {s, -s / 8}});
  axis(QColor(Qt::blue), {0, s}, QPolygonF{{0, 1.3 * s}, {s / 8, s}, {-s / 8, s}});
}

void PositionGizmo::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  dragging_ = true;
  // Starts from the gizmo's own point, not the pointer, so that it does not jump to the pointer
  // when pressed.
  running_ = point();
  lastGlobal_ = event->globalPosition();
}

void PositionGizmo::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  // Measured in global coordinates, because the widget moves along and its local coordinates shift
  // with it.
  running_ += event->globalPosition() - lastGlobal_;
  lastGlobal_ = event->globalPosition();
  // Only the placing is rounded; running_ keeps the fractions, so three steps of 0.4 add up to 1.2
  // and move it a pixel.
  placeAt(running_.toPoint());
  onMoved_(running_);
}

void PositionGizmo::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}
