/*
 * Places a picture over an LCD area and cuts it to that area, in one canvas coordinate system. The
 * starting rectangle covers the screen, a separate transform maps picture pixels onto a rectangle,
 * and the final cut runs each frame through scaling, flipping and rotation before painting its
 * visible part onto an opaque canvas. No state is kept between calls.
 */
#include "logic/img_codec/image_process.hpp"

#include <QPainter>
#include <cmath>

#include "services/log/log.hpp"

// Both heights and the picture's width must be nonzero, as they are divided by. A 400x200 picture
// on a 100x100 screen has aspect 2 against 1, so it becomes 200 wide at x = -50 and overhangs
// equally left and right.
QRectF ImageProcess::getDefaultRect(QSizeF picture, QSizeF screen) {
  const double a = picture.width() / picture.height();
  const double s = screen.width() / screen.height();
  if (a >= s) {
    const double width = screen.height() * a;
    return {(screen.width() - width) / 2, 0, width, screen.height()};
  }
  const double height = screen.width() / a;
  return {0, (screen.height() - height) / 2, screen.width(), height};
}

// Qt applies the last call first: the picture's centre moves to the origin, is scaled or mirrored
// there, then moves to the rectangle's centre. In another order a negative scale would throw the
// picture out of the rectangle.
QTransform ImageProcess::scaleToFit(const QRectF& rect, QSizeF picture, bool flipX, bool flipY) {
  const double sx = rect.width() / picture.width() * (flipX ? -1 : 1);
  const double sy = rect.height() / picture.height() * (flipY ? -1 : 1);
  return QTransform()
      .translate(rect.center().x(), rect.center().y())
      .scale(sx, sy)
      .translate(-picture.width() / 2, -picture.height() / 2);
}

namespace {

QRect roundedRect(const QRectF& r) {
  return QRect(int(std::lround(r.left())), int(std::lround(r.top())), int(std::lround(r.width())),
               int(std::lround(r.height())));
}

QImage transformFrame(const QImage& frame, QSize size, bool flipH, bool flipV, double degrees) {
  // Premultiplied alpha keeps the colour of transparent pixels from bleeding into their neighbours
  // during smooth scaling.
  QImage scaled = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                      .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Flipping comes before rotation, so the mirror axes are the picture's own and not the canvas's.
  if (flipH || flipV) scaled = scaled.mirrored(flipH, flipV);
  if (degrees == 0) return scaled;
  return scaled.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
}

}  // namespace

Picture ImageProcess::clipImage(const Picture& picture, const QRectF& source, const QRectF& target,
                                const QColor& background, bool flipHorizontal, bool flipVertical,
                                double angle) {
  const QSize scaledSize(int(std::lround(source.width())), int(std::lround(source.height())));
  const double degrees = angle * 180 / 3.1415926;
  const QSize resultSize(int(target.width()), int(target.height()));
  QColor fill = background;
  fill.setAlpha(255);

  Picture result{resultSize, {}};
  for (const PictureFrame& frame : picture.frames) {
    const QImage rotated = transformFrame(frame.image, scaledSize, flipHorizontal, flipVertical, degrees);
    // Rotation grows the picture about the source rectangle's centre.
    const double dw = rotated.width() - scaledSize.width();
    // Leaving rounding aside, a 100x50 source at (0, 0) turned by 90 degrees gives 50x100, so dw
    // is -50 and dh is 50, and the frame is placed at (25, -25) with its centre still at (50, 25).
    const double dh = rotated.height() - scaledSize.height();
    const QRectF placed(source.left() - dw / 2, source.top() - dh / 2, source.width() + dw, source.height() + dh);
    const QRectF overlap = placed.intersected(target);

    QImage out(resultSize, QImage::Format_RGBA8888);
    out.fill(fill);
    // Without an overlap the frame stays plain background. It is still appended below, so the
    // frame count and durations hold.
    if (!overlap.isEmpty() && !out.isNull()) {
      QPainter painter(&out);
      if (!painter.isActive()) {
        logWarning("composite error: cannot paint on a frame of " + QString::number(resultSize.width()) + "x" +
                    QString::number(resultSize.height()));
      } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The same overlap is expressed once from the target's corner and once from the frame's.
        // With the target at (100, 50) and the frame at (80, 40), drawing starts at output (0, 0)
        // from frame pixel (20, 10).
        painter.drawImage(roundedRect(overlap.translated(-target.topLeft())), rotated,
                          roundedRect(overlap.translated(-placed.topLeft())));
      }
    }
    result.frames.append({out, frame.durationMs});
  }
  logDebug(QString("res frame count: %1").arg(result.frames.size()));
  return result;
}
