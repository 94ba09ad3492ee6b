#pragma once
// The picture geometry of the image editor: where a picture first lands over
// the LCD area, how it is drawn into its frame, and the final cut of the
// picture to the LCD's size.
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include "logic/img_codec/picture.hpp"

class ImageProcess {
 public:
  // The picture's rectangle covering a screen of `screen` in the picture's
  // aspect and centred on it, relative to the screen's corner (the caller
  // adds the screen rectangle's origin).
  static QRectF getDefaultRect(QSizeF picture, QSizeF screen);

  // Maps the picture's pixel coordinates onto `rect`: stretched to fill it,
  // mirrored about its centre along x and y when asked.
  static QTransform scaleToFit(const QRectF& rect, QSizeF picture, bool flipX, bool flipY);

  // The picture as the LCD will show it: every frame scaled to the source
  // rectangle `source`, flipped, rotated by `angle` radians about the
  // rectangle's centre and cut to the target rectangle `target` (both in
  // canvas coordinates) over an opaque `background`. Frames keep their
  // durations; the result has the target's size.
  static Picture clipImage(const Picture& picture, const QRectF& source, const QRectF& target,
                           const QColor& background, bool flipHorizontal, bool flipVertical, double angle);
};
