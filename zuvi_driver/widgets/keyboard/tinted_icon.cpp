/*
 * Loads an SVG drawing and renders it as a square image in a single colour. The last image is kept
 * with its colour, so repeated requests with the same size, pixel ratio and colour skip the
 * rendering.
 */
#include "widgets/keyboard/tinted_icon.hpp"

#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

std::shared_ptr<const TintedIcon> TintedIcon::load(const QString& path) {
  auto svg = std::make_unique<QSvgRenderer>(path);
  if (!svg->isValid()) return nullptr;
  return std::make_shared<const TintedIcon>(std::move(svg));
}

TintedIcon::TintedIcon(std::unique_ptr<QSvgRenderer> svg) : svg_(std::move(svg)) {}

// Defined here, where QSvgRenderer is a complete type, as the unique_ptr needs to delete it.
TintedIcon::~TintedIcon() = default;

QImage TintedIcon::image(double side, double pixelRatio, const QColor& color) const {
  // A side of 20 at a ratio of 1.5 gives 30 device pixels; a size that rounds to 0 or less gives a
  // null image.
  const int pixels = int(std::lround(side * pixelRatio));
  if (pixels <= 0) return {};
  if (last_.width() == pixels && last_.devicePixelRatio() == pixelRatio && lastColor_ == color) return last_;
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QSizeF fitted = svg_->defaultSize();
  fitted.scale(pixels, pixels, Qt::KeepAspectRatio);
  // Centres the drawing: one twice as wide as high becomes 30 by 15 in 30 pixels and starts at y =
  // 7.5.
  svg_->render(&painter, QRectF(QPointF((pixels - fitted.width()) / 2, (pixels - fitted.height()) / 2), fitted));
  // Keeps the coverage the shapes left and takes the colour.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(image.rect(), color);
  painter.end();
  // Set after painting, since a painter started on an image with a ratio would scale its
  // coordinates by it.
  image.setDevicePixelRatio(pixelRatio);
  last_ = image;
  lastColor_ = color;
  return image;
}
