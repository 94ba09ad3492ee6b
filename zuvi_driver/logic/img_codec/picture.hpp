#pragma once
// A picture as the image codec and the image editor see it: a width and a
// height shared by all frames, one or more frames and, per frame, how long it
// shows. One frame is a still picture; more make an animation.
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QSize>
#include <optional>

struct PictureFrame {
  QImage image;
  int durationMs = 0;
};

struct Picture {
  QSize size;
  QList<PictureFrame> frames;

  int width() const { return size.width(); }
  int height() const { return size.height(); }
  bool isAnimation() const { return frames.size() > 1; }

  // A still picture of one image.
  static Picture fromImage(const QImage& image);

  // Reads a picture file through Qt's image readers (PNG, JPEG, BMP, GIF,
  // WebP, ...). Every frame of an animated file is kept with its duration, on
  // a canvas of the first frame's size. Nothing when no frame can be read.
  static std::optional<Picture> fromData(const QByteArray& fileBytes);
};

// True when `frames` RGBA frames of width x height stay within the memory
// Qt's image readers may claim (QImageReader::allocationLimit); decoders
// refuse larger pictures rather than trust a size from outside.
bool fitsAllocationLimit(qint64 frames, int width, int height);

// The pixels of `image` as 8-bit RGBA, row-major, without row padding.
QByteArray rgbaBytes(const QImage& image);

// An RGBA8888 image of `width` x `height` holding a copy of `rgba` (which
// must hold 4 x width x height bytes).
QImage rgbaImage(QByteArrayView rgba, int width, int height);
