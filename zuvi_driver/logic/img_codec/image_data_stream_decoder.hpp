#pragma once
// Reads display image records one after another from a store image that is
// still arriving. Strict where the whole-record decoder is lenient: a run or
// pixel past the frame's end, a bad table index or a record whose frames run
// past its data length fails the record, so that a listing never shows a
// record it did not read whole.
//
// UI thread only; one decode at a time over one stream.
#include <QByteArray>
#include <QImage>
#include <optional>

#include "logic/img_codec/picture.hpp"
#include "logic/streams/memory_stream_async.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/zuvi_device/structures/display_data.hpp"
#include "zuvi/runtime/task.hpp"

class ImageDataStreamDecoder {
 public:
  using DisplayData = zuvi::api::zuvi_device::structures::DisplayData;

  struct Decoded {
    DisplayData displayData;
    Picture picture;
  };

  // The head of the record being read, field by field as it arrives.
  struct Header {
    quint8 dataType = 0;
    quint8 frameNumber = 0;
    quint8 colorTableCount = 0;
    quint16 width = 0;
    quint16 height = 0;
    quint32 dataLength = 0;
  };

  // `stream` must outlive the decoder.
  explicit ImageDataStreamDecoder(MemoryStreamAsync& stream) : stream_(stream) {}

  // Reads the record at the stream's position and leaves the position at the
  // next record. Nothing when the bytes there are no record of type 2 or 6,
  // the record is malformed or the stream is destroyed first; the reason is
  // printed ("decode error: ..."). Completes on the UI thread.
  zuvi::runtime::Task<std::optional<Decoded>> decode();

  // The last record read: its head, data and filler, copied from the stream.
  DisplayData displayData() const;

  qsizetype recordStart() const { return recordStart_; }
  const Header& header() const { return header_; }
  // The frame being decoded as RGBA, width x height x 4 bytes once the head
  // has been read, empty before.
  const QByteArray& workingBuffer() const { return working_; }

 private:
  UiFlow run(zuvi::runtime::Promise<std::optional<Decoded>> answer);

  MemoryStreamAsync& stream_;
  qsizetype recordStart_ = 0;
  qsizetype recordEnd_ = 0;
  Header header_;
  QByteArray working_;
};
