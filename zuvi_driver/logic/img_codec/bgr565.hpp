#pragma once
// A drawable image of an LCD frame buffer (16-bit pixels, low byte first).
#include <QByteArrayView>
#include <QImage>

class BGR565Image {
 public:
  // An RGBA image of width x height; a buffer too short for it gives a
  // uniformly grey, half-transparent image (ColorConverter).
  static QImage fromMemory(QByteArrayView pixels, int width, int height);
};
