// Decoding one whole display image record into a picture. Lenient where a
// record can still give a full frame: a run that overflows the frame is cut
// at its end, and reading goes on to the end marker.
#include <exception>
#include <vector>

#include "logic/img_codec/bgr565.hpp"
#include "logic/img_codec/image_assets_codec.hpp"
#include "logic/img_codec/image_codec_exception.hpp"
#include "logic/img_codec/record_format.hpp"
#include "logic/streams/memory_stream.hpp"
#include "services/log/log.hpp"

using namespace record_format;
using zuvi::api::zuvi_device::structures::kDisplayColorTableFrames;
using zuvi::api::zuvi_device::structures::kDisplayDotMatrix;
using zuvi::api::zuvi_device::structures::kDisplayRawFrames;

namespace {

struct Geometry {
  int width;
  int height;
  // Widened before multiplying, since two 16-bit sides can overflow an int. Each pixel takes two
  // bytes.
  qsizetype frameBytes() const { return qsizetype(width) * height * 2; }
};

QImage toImage(const QByteArray& pixels565, const Geometry& g) {
  return BGR565Image::fromMemory(pixels565, g.width, g.height);
}

// The colour-table run-length stream of one frame, as 16-bit pixels.
QByteArray decodeCompressedFrameData(MemoryStream& in, const QByteArray& table, const Geometry& g) {
  if (table.size() > kMaxTableBytes)
    throw ImageCodecException("Color table too large", QString("size: %1, max: %2").arg(table.size()).arg(kMaxTableBytes));
  // An entry is two bytes, so valid indices run from 0 to entries - 1, and an empty table accepts
  // no index at all.
  const qsizetype entries = table.size() / 2;
  const qsizetype outSize = g.frameBytes();
  QByteArray out(outSize, '\0');
  char* pixels = out.data();
  const char* entries565 = table.constData();
  qsizetype offset = 0;
  qsizetype readCount = 0;
  // Copies both bytes of an entry unchanged. The caller must have checked the index and that two
  // bytes of room are left.
  auto putEntry = [&](qsizetype index) {
    pixels[offset] = entries565[2 * index];
    pixels[offset + 1] = entries565[2 * index + 1];
    offset += 2;
  };
  // Each pass reads one code: a marker with a run or frame end, a literal pixel, or a bare table
  // index. The marker and literal values are tested first, so neither can serve as a bare index.
  while (!in.eof()) {
    const quint8 b = in.u8();
    ++readCount;
    if (b == kMarker) {
      const quint8 n = in.u8();
      // The end flags share the byte that otherwise holds a run length, so they must be ruled out
      // before it is used as a count.
      if (isEndFlag(n)) {
        // A frame that ends short is rejected, not padded. A run cut at the frame's end still
        // leaves offset equal to outSize and passes.
        if (offset != outSize)
          throw ImageCodecException("Decoded data size mismatch",
                                    QString("actual: %1, expected: %2").arg(offset).arg(outSize));
        return out;
      }
      const quint8 i = in.u8();
      if (i >= entries)
        throw ImageCodecException("Repeat mode color index out of bounds",
                                  QString("realIndex: %1, maxValidIndex: %2, colorTable.length: %3")
                                      .arg(i)
                                      .arg(entries - 1)
                                      .arg(table.size()));
      // A length of 5 with index 2 writes entry 2 five times, advancing offset by 10 bytes, or
      // fewer when the frame fills up first.
      for (int k = 0; k < n && offset < outSize; ++k) putEntry(i);
    } else if (b == kLiteral) {
      // A literal beyond a full frame leaves the while loop and so ends in the exception below;
      // only runs are cut silently.
      if (offset + 2 > outSize) break;
      const QByteArray pixel = in.bytes(2);
      pixels[offset] = pixel[0];
      pixels[offset + 1] = pixel[1];
      offset += 2;
    } else {
      if (b >= entries)
        throw ImageCodecException("Index mode color index out of bounds",
                                  QString("index: %1, maxValidIndex: %2, colorTable.length: %3, readCount: %4, offset: %5")
                                      .arg(b)
                                      .arg(entries - 1)
                                      .arg(table.size())
                                      .arg(readCount)
                                      .arg(offset));
      if (offset + 2 > outSize) break;
      putEntry(b);
    }
  }
  // Reached when the data runs out before an end marker, or when a literal or single index comes
  // after the frame is already full.
  throw ImageCodecException("Frame end marker not found",
                            QString("readCount: %1, offset: %2, expectedSize: %3").arg(readCount).arg(offset).arg(outSize));
}

// Mirrors the encoder's padding, which puts the count byte at an odd offset and the entries at an
// even one. From position 0 the pad is at 0, the count at 1 and the entries start at 2; from
// position 7 the count is read at once and the entries start at 8. Positions count from the start
// of the data area, so the stream must begin there.
QByteArray readFrameColorTable(MemoryStream& in) {
  if (in.position() % 2 == 0) in.u8();  // the pad before the count byte
  const quint8 count = in.u8();
  return in.bytes(2 * qsizetype(count));
}

// A table count of zero means that each frame of an animation brings its own table. A single frame
// never does: it is decoded against the empty shared table, where only literals are valid.
Picture decodeCompressed(MemoryStream& in, int frameCount, int tableCount, const Geometry& g) {
  const QByteArray shared = in.bytes(2 * qsizetype(tableCount));
  Picture picture{QSize(g.width, g.height), {}};
  // A still has no duration field after its end marker, so none is read.
  if (frameCount == 1) {
    picture.frames.append({toImage(decodeCompressedFrameData(in, shared, g), g), 0});
    return picture;
  }
  for (int f = 0; f < frameCount; ++f) {
    const QByteArray table = shared.isEmpty() ? readFrameColorTable(in) : shared;
    const QImage image = toImage(decodeCompressedFrameData(in, table, g), g);
    // The duration follows the frame's end marker, so the pixels must be decoded first to leave
    // the stream at it. Skipping it would shift the start of the next frame.
    picture.frames.append({image, in.u16()});
  }
  return picture;
}

// Frames lie back to back, each followed by a 16-bit duration only in an animation. Two frames of
// 10x10 take 200 + 2 + 200 + 2 = 404 bytes.
Picture decodeUncompressed(MemoryStream& in, int frameCount, const Geometry& g) {
  Picture picture{QSize(g.width, g.height), {}};
  for (int f = 0; f < frameCount; ++f) {
    const QImage image = toImage(in.bytes(g.frameBytes()), g);
    picture.frames.append({image, frameCount > 1 ? int(in.u16()) : 0});
  }
  return picture;
}

Picture decodeRecord(const ImageAssetsCodec::DisplayData& record) {
  const auto width = record.width(), height = record.height();
  if (!width || !height || *width == 0 || *height == 0)
    throw ImageCodecException("Invalid image dimensions", QString("width: %1, height: %2")
                                                              .arg(width ? QString::number(*width) : "null")
                                                              .arg(height ? QString::number(*height) : "null"));
  // An absent type equals none of the constants, so it falls through to the unknown type error.
  const auto type = record.data_type();
  if (type == kDisplayDotMatrix) throw ImageCodecException("Dot matrix decoding not implemented");
  if (type != kDisplayRawFrames && type != kDisplayColorTableFrames)
    throw ImageCodecException("Unknown data type",
                              QString("type: 0x%1").arg(type ? QString::number(*type, 16) : "null"));
  const auto data = record.data();
  if (!data) throw ImageCodecException("Data body is null");
  const auto frames = record.frame_number();
  if (!frames || *frames == 0)
    throw ImageCodecException("Invalid frame count", QString("count: %1").arg(frames ? *frames : 0));

  // Checked before any pixel buffer is allocated, because the header alone decides the size:
  // 65535x65535 would ask for about 8.6 GB per frame.
  if (!fitsAllocationLimit(*frames, *width, *height))
    throw ImageCodecException("Image too large",
                              QString("width: %1, height: %2, frames: %3").arg(*width).arg(*height).arg(*frames));

  // Copies the record's bytes, so the stream reads from a buffer that lives as long as this call.
  QByteArray area(reinterpret_cast<const char*>(data->data()), qsizetype(data->size()));
  MemoryStream in(area);
  const Geometry g{*width, *height};
  if (type == kDisplayRawFrames) return decodeUncompressed(in, *frames, g);
  // A missing table count is treated as zero, which selects per-frame tables for an animation.
  return decodeCompressed(in, *frames, record.color_table_count().value_or(0), g);
}

}  // namespace

// Turns every std::exception from the checks and readers above into a logged warning and an empty
// result, with no partial picture. Adding a record relies on this: it decodes the record first and
// writes nothing to the device when the result is empty.
std::optional<Picture> ImageAssetsCodec::decode(const DisplayData& record) {
  try {
    return decodeRecord(record);
  } catch (const std::exception& error) {
    logWarning(QString("Decode error: ") + error.what());
    return std::nullopt;
  }
}
