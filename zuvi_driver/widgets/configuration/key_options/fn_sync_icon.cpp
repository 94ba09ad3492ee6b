/*
 * Draws two arrows chasing each other round a circle, struck through when `on` is false. The
 * shapes are vectors in a QIconEngine: painting at any size ends in paint(), which pixmap() also
 * runs on a pixmap of its own.
 */
#include "widgets/configuration/key_options/fn_sync_icon.hpp"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// Drawn at the size asked for, so it is sharp at every pixel ratio.
class SyncIconEngine : public QIconEngine {
 public:
  SyncIconEngine(bool on, QColor color) : on_(on), color_(color) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    // From here on lengths are in a grid of 24 by 24 units stretched over the rect: at 48 pixels
    // the pen of 2 becomes 4 wide.
    painter->scale(rect.width() / 24.0, rect.height() / 24.0);
    QColor color = color_;
    if (mode == QIcon::Disabled) color.setAlphaF(color.alphaF() * 0.38);
    const QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const QRectF circle(5, 5, 14, 14);
    // drawArc takes sixteenths of a degree, counter-clockwise from three o'clock. The arcs cover
    // 20 to 160 and 200 to 340 degrees, which leaves a gap of 40 degrees at either side for the
    // heads.
    painter->drawArc(circle, 20 * 16, 140 * 16);
    painter->drawArc(circle, 200 * 16, 140 * 16);
    // Arrow heads at the arcs' ends, pointing on round the circle.
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    const auto head = [&](double degrees, double turn) {
      const double a = degrees * M_PI / 180;
      // Widget y grows downwards, hence the minus before the sine: 160 degrees gives about (5.4,
      // 9.6), the end of the upper arc.
      const QPointF tip(12 + 7 * std::cos(a), 12 - 7 * std::sin(a));
      const QPointF along(-std::sin(a) * turn, -std::cos(a) * turn);
      const QPointF across(std::cos(a), -std::sin(a));
      QPainterPath path;
      path.moveTo(tip + along * 4);
      path.lineTo(tip + across * 3.2);
      path.lineTo(tip - across * 3.2);
      path.closeSubpath();
      painter->drawPath(path);
    };
    head(160, 1);
    head(340, 1);
    if (!on_) {
      painter->setPen(pen);
      painter->drawLine(QPointF(4, 4), QPointF(20, 20));
    }
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    // A new QPixmap has undefined contents, so it must be cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }

  QIconEngine* clone() const override { return new SyncIconEngine(on_, color_); }

 private:
  bool on_;
  QColor color_;
};

}  // namespace

QIcon fnSyncIcon(bool on, const QColor& color) { return QIcon(new SyncIconEngine(on, color)); }
