#pragma once
// Conversions between 8-bit RGBA and the LCD's 16-bit pixel: red in bits
// 11-15, green in 5-10, blue in 0-4, stored low byte first. Decoding shifts
// the channels back without replicating bits, so 0xFFFF is (248, 252, 248).
#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QList>

class ColorConverter {
 public:
  // One pixel value per RGBA pixel, alpha dropped. Bytes past
  // 4 x width x height are ignored; fewer throw std::runtime_error.
  static QList<quint16> convertRGBAToBGR565(QByteArrayView rgba, int width, int height);

  // 4 x width x height RGBA bytes, alpha 255. Input shorter than
  // 2 x width x height bytes is reported and gives a frame of all-128 bytes.
  static QByteArray convertBGR565ToRGBA(QByteArrayView pixels, int width, int height);

  static quint16 rgbTo565(int red, int green, int blue) {
    return quint16(((red & 0xFF) >> 3) << 11 | ((green & 0xFF) >> 2) << 5 | ((blue & 0xFF) >> 3));
  }
  static int red565(quint16 value) { return ((value >> 11) & 0x1F) << 3; }
  static int green565(quint16 value) { return ((value >> 5) & 0x3F) << 2; }
  static int blue565(quint16 value) { return (value & 0x1F) << 3; }

  // The same formulas for one colour of the UI (opaque out).
  static int toRGB565(const QColor& color);
  static QColor fromRGB565(int value);
};
