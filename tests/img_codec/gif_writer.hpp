#pragma once
// Writes a small animated GIF, so that the tests can hand Qt's GIF reader a
// real animation: every frame covers the whole canvas with indices into one
// global palette of up to 256 colours.
#include <QByteArray>
#include <QRgb>
#include <vector>

namespace codec_test {

struct GifFrame {
  std::vector<quint8> indices;  // width x height, row-major
  int delayCs;                  // hundredths of a second
};

QByteArray writeGif(int width, int height, const std::vector<QRgb>& palette, const std::vector<GifFrame>& frames);

}  // namespace codec_test
