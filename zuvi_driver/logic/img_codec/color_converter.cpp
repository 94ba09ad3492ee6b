/*
 * Converts whole buffers and single colours with the same shift formulas, so a colour picked in
 * the UI and a picture's pixel get equal values. The two buffer directions treat short input
 * differently: encoding throws, decoding logs and returns a filler frame.
 */
#include "logic/img_codec/color_converter.hpp"

#include <stdexcept>

#include "services/log/log.hpp"

QList<quint16> ColorConverter::convertRGBAToBGR565(QByteArrayView rgba, int width, int height) {
  // Widened before multiplying, so the product is not computed in int.
  const qsizetype count = qsizetype(width) * height;
  if (rgba.size() < 4 * count)
    throw std::runtime_error(QString("Invalid RGBA data length, expected %1, got %2")
                                 .arg(4 * count)
                                 .arg(rgba.size())
                                 .toStdString());
  QList<quint16> pixels(count);
  const auto* in = reinterpret_cast<const quint8*>(rgba.data());
  quint16* out = pixels.data();
  // (200, 100, 50) becomes 25, 25 and 6, packed as 0xCB26.
  for (qsizetype i = 0; i < count; ++i, in += 4) out[i] = rgbTo565(in[0], in[1], in[2]);
  return pixels;
}

QByteArray ColorConverter::convertBGR565ToRGBA(QByteArrayView pixels, int width, int height) {
  const qsizetype count = qsizetype(width) * height;
  if (pixels.size() < 2 * count) {
    logWarning(QString("Invalid BGR565 data length, expected %1, got %2").arg(2 * count).arg(pixels.size()));
    // Still full size, so callers can build the image without a check of their own.
    return QByteArray(4 * count, char(128));
  }
  QByteArray rgba(4 * count, Qt::Uninitialized);
  const auto* in = reinterpret_cast<const quint8*>(pixels.data());
  auto* out = reinterpret_cast<quint8*>(rgba.data());
  for (qsizetype i = 0; i < count; ++i, in += 2, out += 4) {
    const quint16 value = quint16(in[0] | in[1] << 8);
    out[0] = quint8(red565(value));
    out[1] = quint8(green565(value));
    out[2] = quint8(blue565(value));
    out[3] = 255;
  }
  return rgba;
}

int ColorConverter::toRGB565(const QColor& color) {
  const QColor rgb = color.toRgb();
  return rgbTo565(rgb.red(), rgb.green(), rgb.blue());
}

QColor ColorConverter::fromRGB565(int value) {
  // Bits above 15 are dropped.
  const auto pixel = quint16(value);
  return QColor(red565(pixel), green565(pixel), blue565(pixel));
}
