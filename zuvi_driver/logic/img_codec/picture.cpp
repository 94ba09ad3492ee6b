/*
 * Turns encoded picture files and single images into a Picture, and moves pixels between QImage
 * and tightly packed RGBA bytes. fromData pulls frames from one reader until a read fails, the
 * first frame fixing the canvas for the rest. rgbaBytes and rgbaImage mirror each other and copy
 * row by row, because QImage sets its own distance between rows.
 */
#include "logic/img_codec/picture.hpp"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <cstring>

Picture Picture::fromImage(const QImage& image) {
  return Picture{image.size(), {PictureFrame{image, 0}}};
}

std::optional<Picture> Picture::fromData(const QByteArray& fileBytes) {
  QBuffer buffer;
  buffer.setData(fileBytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  Picture picture;
  QImage frame;
  // A failed read only ends the loop, so frames read before it are kept.
  while (reader.read(&frame)) {
    if (picture.frames.isEmpty()) picture.size = frame.size();
    if (frame.size() != picture.size) {
      // Readers give whole-canvas frames; a frame of another size is placed
      // on the canvas at its top left rather than dropped.
      QImage canvas(picture.size, QImage::Format_RGBA8888);
      canvas.fill(Qt::transparent);
      // The painter is a temporary, so painting has ended before canvas is assigned to frame.
      QPainter(&canvas).drawImage(0, 0, frame);
      frame = canvas;
    }
    // The delay of the frame just read: how long it stays on screen.
    picture.frames.append(PictureFrame{frame, qMax(0, reader.nextImageDelay())});
    if (!reader.supportsAnimation()) break;
  }
  if (picture.frames.isEmpty() || picture.size.isEmpty()) return std::nullopt;
  return picture;
}

bool fitsAllocationLimit(qint64 frames, int width, int height) {
  const int limitMb = QImageReader::allocationLimit();
  if (limitMb <= 0) return true;  // no limit set
  // frames leads the product so that all of it is computed in 64 bits. With a limit of 256, one
  // frame of 8192 x 8192 needs exactly 268435456 bytes and still passes.
  return frames * width * height * 4 <= qint64(limitMb) * 1024 * 1024;
}

QByteArray rgbaBytes(const QImage& image) {
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  const qsizetype rowBytes = qsizetype(rgba.width()) * 4;
  QByteArray bytes(rowBytes * rgba.height(), Qt::Uninitialized);
  for (int y = 0; y < rgba.height(); ++y)
    std::memcpy(bytes.data() + y * rowBytes, rgba.constScanLine(y), size_t(rowBytes));
  return bytes;
}

QImage rgbaImage(QByteArrayView rgba, int width, int height) {
  QImage image(width, height, QImage::Format_RGBA8888);
  const qsizetype rowBytes = qsizetype(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(image.scanLine(y), rgba.data() + y * rowBytes, size_t(rowBytes));
  return image;
}
