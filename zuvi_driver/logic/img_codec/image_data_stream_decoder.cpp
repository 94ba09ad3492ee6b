/*
 * Decodes one record per call from a stream that may still be filling, suspending at each read
 * until its bytes arrive. The head is checked field by field, then every frame is written through
 * a FrameWriter into one working buffer, which a caller can look at between reads. Failures are
 * exceptions inside run, turned there into an empty answer. After a success the stream stands at
 * the next record, so calls can follow one another.
 */
#include "logic/img_codec/image_data_stream_decoder.hpp"

#include <coroutine>
#include <stdexcept>

#include "logic/img_codec/color_converter.hpp"
#include "logic/img_codec/record_format.hpp"
#include "services/log/log.hpp"
#include "zuvi/api/zuvi_device/byte_converter.hpp"

using namespace record_format;
using zuvi::api::zuvi_device::byte_converter::RwBytes;
using zuvi::api::zuvi_device::structures::kDisplayColorTableFrames;
using zuvi::api::zuvi_device::structures::kDisplayRawFrames;

namespace {

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

// A read of the stream that takes only bytes that really arrived: where the
// stream was destroyed while the read waited, it fails as any later read
// does instead of handing over the zeros the stream fills in.
template <typename Read>
class Arrived {
 public:
  Arrived(MemoryStreamAsync& stream, Read read, qsizetype width)
      : stream_(stream), read_(std::move(read)), width_(width) {}
  bool await_ready() {
    // Taken before the read can move the position, so start_ + width_ is where the read ends.
    start_ = stream_.position();
    return read_.await_ready();
  }
  void await_suspend(std::coroutine_handle<> reader) { read_.await_suspend(reader); }
  auto await_resume() {
    // A destroyed stream alone is no failure: bytes that are already in the buffer are still
    // handed over.
    if (stream_.destroyed() && stream_.buffer().size() < start_ + width_)
      throw MemoryStreamError("MemoryStream is destroyed");
    return read_.await_resume();
  }

 private:
  MemoryStreamAsync& stream_;
  Read read_;
  qsizetype width_;
  qsizetype start_ = 0;
};

// The last argument must equal the bytes the read takes, or the arrival check looks at the wrong
// end.
auto u8(MemoryStreamAsync& s) { return Arrived(s, s.u8(), 1); }
auto u16(MemoryStreamAsync& s) { return Arrived(s, s.u16(), 2); }
auto u32(MemoryStreamAsync& s) { return Arrived(s, s.u32(), 4); }
auto bytes(MemoryStreamAsync& s, qsizetype n) { return Arrived(s, s.bytes(n), n); }

// Writes decoded pixels into the RGBA working buffer, refusing any pixel
// past the frame and any index outside the table.
class FrameWriter {
 public:
  // Both arrays are held by reference and must outlive the writer. The size check matters for a
  // frame's own table, whose count is not covered by the check on the head.
  FrameWriter(QByteArray& rgba, const QByteArray& table) : rgba_(rgba), table_(table) {
    if (table.size() > kMaxTableBytes) fail("Color table length should not greater than 254");
  }

  void pixel(quint16 value) {
    if (written_ >= rgba_.size() / 4) fail(QString("pixel %1 is beyond the frame").arg(written_));
    auto* out = reinterpret_cast<quint8*>(rgba_.data()) + 4 * written_++;
    out[0] = quint8(ColorConverter::red565(value));
    out[1] = quint8(ColorConverter::green565(value));
    out[2] = quint8(ColorConverter::blue565(value));
    out[3] = 255;
  }
  void entry(quint8 index, int count = 1) {
    // Two bytes make one entry, so a 6-byte table allows indexes 0 to 2.
    if (index >= table_.size() / 2)
      fail(QString("color index %1 is beyond the table of %2 entries").arg(index).arg(table_.size() / 2));
    const quint16 value = quint16(quint8(table_[2 * index]) | quint8(table_[2 * index + 1]) << 8);
    for (int k = 0; k < count; ++k) pixel(value);
  }
  void finish() const {
    // A frame that ends early fails too. The message counts 16-bit pixel bytes: a 10 x 10 frame
    // has 400 RGBA bytes and expects 200.
    if (written_ != rgba_.size() / 4)
      fail(QString("Inflated data length is not equal to expected, expected %1, got %2")
               .arg(rgba_.size() / 2)
               .arg(2 * written_));
  }

 private:
  QByteArray& rgba_;
  const QByteArray& table_;
  qsizetype written_ = 0;
};

}  // namespace

zuvi::runtime::Task<std::optional<ImageDataStreamDecoder::Decoded>> ImageDataStreamDecoder::decode() {
  zuvi::runtime::Promise<std::optional<Decoded>> answer;
  auto task = answer.task();
  // The promise is passed by value, so the flow holds its own copy after this function returns.
  run(answer);
  return task;
}

ImageDataStreamDecoder::DisplayData ImageDataStreamDecoder::displayData() const {
  const QByteArray bytes = stream_.buffer().mid(recordStart_, recordEnd_ - recordStart_);
  return DisplayData::new_(RwBytes::new_({bytes.begin(), bytes.end()}));
}

UiFlow ImageDataStreamDecoder::run(zuvi::runtime::Promise<std::optional<Decoded>> answer) {
  // With both ends equal, displayData() covers no bytes until a record has been read whole.
  recordStart_ = recordEnd_ = stream_.position();
  header_ = {};
  working_.clear();
  logDebug(QString("_decode img begin at %1").arg(recordStart_));
  try {
    Header& h = header_;
    h.dataType = co_await u8(stream_);
    if (h.dataType != kDisplayRawFrames && h.dataType != kDisplayColorTableFrames)
      fail(QString("image type is not supported, type: %1").arg(h.dataType));
    h.frameNumber = co_await u8(stream_);
    if (h.frameNumber == 0) fail(QString("image frame number is 0, type: %1").arg(h.dataType));
    h.colorTableCount = co_await u8(stream_);
    if (h.colorTableCount > kMaxTableEntries)
      fail(QString("image color table count is greater than 254, type: %1").arg(h.dataType));
    // Read only to move past it, so that the width starts at the right byte.
    co_await u8(stream_);  // the count field's high byte
    h.width = co_await u16(stream_);
    if (h.width == 0) fail(QString("image width is 0, type: %1").arg(h.dataType));
    h.height = co_await u16(stream_);
    if (h.height == 0) fail(QString("image height is 0, type: %1").arg(h.dataType));
    h.dataLength = co_await u32(stream_);
    if (h.dataLength == 0) fail(QString("image data length is 0, type: %1").arg(h.dataType));
    // Must come before the allocation below, whose size is taken from the record itself.
    if (!fitsAllocationLimit(h.frameNumber, h.width, h.height))
      fail(QString("image is too large, width: %1, height: %2").arg(h.width).arg(h.height));
    working_ = QByteArray(qsizetype(h.width) * h.height * 4, '\0');
    if (debugLogOn())
      logDebug(QString("decode image type: %1, frame number: %2, color table count: %3, width: %4, height: %5, "
                       "data length: %6")
                   .arg(h.dataType)
                   .arg(h.frameNumber)
                   .arg(h.colorTableCount)
                   .arg(h.width)
                   .arg(h.height)
                   .arg(h.dataLength));

    const bool animation = h.frameNumber > 1;
    Picture picture{QSize(h.width, h.height), {}};
    QByteArray shared;
    if (h.dataType == kDisplayColorTableFrames) shared = co_await bytes(stream_, 2 * qsizetype(h.colorTableCount));
    for (int f = 0; f < h.frameNumber; ++f) {
      // Pixels not yet decoded are fully transparent, and nothing of the previous frame shows
      // through while this one arrives.
      working_.fill('\0');
      if (h.dataType == kDisplayRawFrames) {
        // The table is empty here and never consulted. The loops write exactly width x height
        // pixels, so no finish() is needed.
        FrameWriter writer(working_, shared);
        for (int y = 0; y < h.height; ++y) {
          const QByteArray row = co_await bytes(stream_, 2 * qsizetype(h.width));
          for (int x = 0; x < h.width; ++x) writer.pixel(quint16(quint8(row[2 * x]) | quint8(row[2 * x + 1]) << 8));
        }
      } else {
        QByteArray table = shared;
        // A still image without a shared table keeps the empty one: it can use literal pixels, but
        // any index fails.
        if (animation && shared.isEmpty()) {
          logDebug("no shared color table, read color table from frame data");
          // The count byte has to lie at an odd position, so that the 16-bit entries after it
          // start at an even one. At position 100 one byte is skipped, the count is read at 101
          // and the table starts at 102. The position is that of the stream, not of the record.
          if (stream_.position() % 2 == 0) co_await u8(stream_);
          const quint8 n = co_await u8(stream_);
          table = co_await bytes(stream_, 2 * qsizetype(n));
        }
        if (animation && debugLogOn()) logDebug(QString("frame %1/%2").arg(f).arg(h.frameNumber));
        FrameWriter writer(working_, table);
        for (;;) {
          // One of three forms: kLiteral and a 16-bit pixel, a plain table index for one pixel, or
          // kMarker with a count and an index for a run.
          const quint8 b = co_await u8(stream_);
          if (b == kLiteral) {
            writer.pixel(co_await u16(stream_));
          } else if (b != kMarker) {
            writer.entry(b);
          } else {
            const quint8 n = co_await u8(stream_);
            // Tested before the index is read, because the end mark has none; reading on would
            // take a byte of what follows the frame.
            if (isEndFlag(n)) break;
            writer.entry(co_await u8(stream_), n);
          }
        }
        writer.finish();
      }
      PictureFrame frame{rgbaImage(working_, h.width, h.height), 0};
      // Only animations store a duration after each frame; a still image keeps 0.
      if (animation) frame.durationMs = co_await u16(stream_);
      picture.frames.append(frame);
    }

    // The record ends where its head says; its frames must lie within that.
    const qsizetype used = stream_.position() - recordStart_;
    // Head and data are rounded up together to a multiple of 4: 101 bytes occupy 104. Frames may
    // end short of this, and the rest is skipped as filler.
    const qsizetype extent = (DisplayData::kHeadSize + qsizetype(h.dataLength) + 3) / 4 * 4;
    if (used > extent) fail(QString("image data runs past its data length, used %1 of %2").arg(used).arg(extent));
    // The filler in pieces: a stream that ends first fails the next piece
    // instead of handing over a huge run of zeros.
    for (qsizetype left = extent - used; left > 0;) {
      // 10000 bytes are read as 4096, 4096 and 1808.
      const qsizetype piece = qMin<qsizetype>(left, 4096);
      co_await bytes(stream_, piece);
      left -= piece;
    }
    // Has to be set before displayData(), which copies up to this position.
    recordEnd_ = stream_.position();
    answer.set(Decoded{displayData(), std::move(picture)});
  } catch (const std::exception& error) {
    // recordStart_ and header_ keep their values, so the caller can still see where and in what
    // record reading stopped. The stream is not moved back.
    logWarning(QString("decode error: ") + error.what());
    answer.set(std::nullopt);
  }
}
