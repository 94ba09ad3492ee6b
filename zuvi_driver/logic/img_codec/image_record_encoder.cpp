// Encoding a picture into the smallest display image record.
#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <vector>

#include "logic/img_codec/color_converter.hpp"
#include "logic/img_codec/image_assets_codec.hpp"
#include "logic/img_codec/image_codec_exception.hpp"
#include "logic/img_codec/record_format.hpp"
#include "services/log/log.hpp"

using namespace record_format;
using zuvi::api::zuvi_device::structures::kDisplayColorTableFrames;
using zuvi::api::zuvi_device::structures::kDisplayRawFrames;
using Bytes = zuvi::api::zuvi_device::byte_converter::Bytes;

namespace {

constexpr int kMaxFrames = 255;   // the frame count is one byte
constexpr int kMaxSide = 0xFFFF;  // width and height are u16

struct Run {
  quint16 color;
  quint32 length;
};

// (colour, pixels of that colour); only colours that occur.
using ColorCounts = std::vector<std::pair<quint16, quint64>>;

struct FrameColors {
  ColorCounts counts;
  std::vector<Run> runs;
  int durationMs = 0;
};

// Colour -> table index, and the table's entries in index order.
struct ColorTable {
  static constexpr qint16 kAbsent = -1;
  std::unique_ptr<std::array<qint16, 0x10000>> indexOf = std::make_unique<std::array<qint16, 0x10000>>();
  std::vector<quint16> entries;
};

quint16 durationField(int ms) { return quint16(std::clamp(ms, 0, 0xFFFF)); }

// Counts every 16-bit colour of one frame and groups its pixels, in order,
// into runs of equal colour. `tally` is a zeroed scratch array, left zeroed.
FrameColors countColors(const QList<quint16>& pixels, std::vector<quint64>& tally) {
  FrameColors frame;
  for (qsizetype i = 0; i < pixels.size();) {
    const quint16 color = pixels[i];
    qsizetype end = i + 1;
    while (end < pixels.size() && pixels[end] == color) ++end;
    frame.runs.push_back({color, quint32(end - i)});
    if (tally[color] == 0) frame.counts.push_back({color, 0});
    tally[color] += quint64(end - i);
    i = end;
  }
  for (auto& [color, count] : frame.counts) {
    count = tally[color];
    tally[color] = 0;
  }
  return frame;
}

ColorCounts mergeCountList(const std::vector<FrameColors>& frames) {
  std::vector<quint64> tally(0x10000, 0);
  ColorCounts merged;
  for (const auto& frame : frames)
    for (const auto& [color, count] : frame.counts) {
      if (tally[color] == 0) merged.push_back({color, 0});
      tally[color] += count;
    }
  for (auto& [color, count] : merged) count = tally[color];
  return merged;
}

// The most frequent colours get the indices 0, 1, 2, ...; equal counts go
// by colour value so that the same picture always gives the same record.
ColorTable colorCountToTable(ColorCounts counts) {
  const auto moreFrequent = [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  };
  // Only the first 254 get an index: select them, then order just those.
  const std::size_t size = std::min<std::size_t>(counts.size(), kMaxTableEntries);
  std::nth_element(counts.begin(), counts.begin() + std::ptrdiff_t(size), counts.end(), moreFrequent);
  std::sort(counts.begin(), counts.begin() + std::ptrdiff_t(size), moreFrequent);
  ColorTable table;
  table.indexOf->fill(ColorTable::kAbsent);
  for (std::size_t i = 0; i < size; ++i) {
    (*table.indexOf)[counts[i].first] = qint16(i);
    table.entries.push_back(counts[i].first);
  }
  return table;
}

// Where an encoding goes: into bytes, or only into a count, so that the
// candidates can be compared before the smallest one is written.
class ByteCounter {
 public:
  void put(quint8) { ++size_; }
  void put(std::initializer_list<quint8> bytes) { size_ += bytes.size(); }
  void repeat(quint8, std::size_t count) { size_ += count; }
  void putU16(quint32) { size_ += 2; }
  void literals(quint16, std::size_t count) { size_ += 3 * count; }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_ = 0;
};

class ByteWriter {
 public:
  explicit ByteWriter(std::size_t expected) { out_.reserve(expected); }
  void put(quint8 byte) { out_.push_back(byte); }
  void put(std::initializer_list<quint8> bytes) {
    for (quint8 byte : bytes) out_.push_back(byte);
  }
  void repeat(quint8 byte, std::size_t count) { out_.insert(out_.end(), count, byte); }
  void putU16(quint32 value) {
    out_.push_back(quint8(value & 0xFF));
    out_.push_back(quint8((value >> 8) & 0xFF));
  }
  void literals(quint16 color, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) put({kLiteral, quint8(color & 0xFF), quint8(color >> 8)});
  }
  std::size_t size() const { return out_.size(); }
  Bytes take() { return std::move(out_); }

 private:
  Bytes out_;
};

template <typename Out>
void writeTableEntries(Out& out, const ColorTable& table) {
  for (quint16 entry : table.entries) out.putU16(entry);
}

// One frame's runs against `table`: colours outside it as literals (never as
// runs), short runs as repeated indices, long runs in pieces of 255 at most.
template <typename Out>
void encodeCompressedFrame(Out& out, const std::vector<Run>& runs, const ColorTable& table) {
  for (const Run& run : runs) {
    const qint16 index = (*table.indexOf)[run.color];
    if (index == ColorTable::kAbsent) {
      out.literals(run.color, run.length);
      continue;
    }
    for (quint32 left = run.length; left > 0;) {
      const quint32 piece = std::min<quint32>(left, kMaxRun);
      if (piece >= quint32(kMinRun)) {
        out.put({kMarker, quint8(piece), quint8(index)});
      } else {
        out.repeat(quint8(index), piece);
      }
      left -= piece;
    }
  }
}

template <typename Out>
void sharedColorTableEncoding(Out& out, const std::vector<FrameColors>& frames, const ColorTable& table) {
  const bool animation = frames.size() > 1;
  writeTableEntries(out, table);
  for (std::size_t f = 0; f < frames.size(); ++f) {
    encodeCompressedFrame(out, frames[f].runs, table);
    const bool last = f + 1 == frames.size();
    out.put({kMarker, !last ? kEndOfFrame : animation ? kEndOfLastFrame : kEndOfStill});
    if (animation) out.putU16(durationField(frames[f].durationMs));
  }
}

template <typename Out>
void separatedColorTableEncoding(Out& out, const std::vector<FrameColors>& frames,
                                 const std::vector<ColorTable>& tables) {
  for (std::size_t f = 0; f < frames.size(); ++f) {
    // The pad puts the entries after the count byte at an even offset.
    if (out.size() % 2 == 0) out.put(0x00);
    const ColorTable& table = tables[f];
    out.put(quint8(table.entries.size()));
    writeTableEntries(out, table);
    encodeCompressedFrame(out, frames[f].runs, table);
    out.put({kMarker, f + 1 == frames.size() ? kEndOfLastFrame : kEndOfFrame});
    out.putU16(durationField(frames[f].durationMs));
  }
}

void uncompressedEncoding(ByteWriter& out, const std::vector<QList<quint16>>& pixels,
                          const std::vector<FrameColors>& frames) {
  const bool animation = frames.size() > 1;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    for (quint16 value : pixels[f]) out.putU16(value);
    if (animation) out.putU16(durationField(frames[f].durationMs));
  }
}

struct Chosen {
  Bytes data;
  quint8 dataType;
  quint16 tableCount;
};

// Raw sets the size to beat (durations not counted); a table form wins only
// when strictly smaller. Per-frame tables are tried only for animations with
// more colours than one table holds. Sizes are counted first; only the
// winner is written, with the tables built for the count.
Chosen selectBestEncodingStrategy(const std::vector<QList<quint16>>& pixels, const std::vector<FrameColors>& frames,
                                  int width, int height) {
  enum class Strategy { raw, shared, separated } strategy = Strategy::raw;
  std::size_t best = std::size_t(width) * std::size_t(height) * 2 * frames.size();
  const ColorCounts merged = mergeCountList(frames);
  const ColorTable shared = colorCountToTable(merged);
  ByteCounter sharedSize;
  sharedColorTableEncoding(sharedSize, frames, shared);
  if (sharedSize.size() < best) {
    best = sharedSize.size();
    strategy = Strategy::shared;
  }
  std::vector<ColorTable> perFrame;
  if (frames.size() > 1 && merged.size() > std::size_t(kMaxTableEntries)) {
    for (const auto& frame : frames) perFrame.push_back(colorCountToTable(frame.counts));
    ByteCounter separatedSize;
    separatedColorTableEncoding(separatedSize, frames, perFrame);
    if (separatedSize.size() < best) {
      best = separatedSize.size();
      strategy = Strategy::separated;
    }
  }
  ByteWriter out(best);
  switch (strategy) {
    case Strategy::shared:
      sharedColorTableEncoding(out, frames, shared);
      return {out.take(), kDisplayColorTableFrames, quint16(shared.entries.size())};
    case Strategy::separated:
      separatedColorTableEncoding(out, frames, perFrame);
      return {out.take(), kDisplayColorTableFrames, 0};
    case Strategy::raw:
      break;
  }
  uncompressedEncoding(out, pixels, frames);
  return {out.take(), kDisplayRawFrames, 0};
}

ImageAssetsCodec::DisplayData encode(const Picture& picture) {
  const int width = picture.width(), height = picture.height();
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    throw ImageCodecException("Invalid image dimensions", QString("width: %1, height: %2").arg(width).arg(height));
  if (picture.frames.isEmpty()) throw ImageCodecException("No frames to encode");
  if (picture.frames.size() > kMaxFrames)
    throw ImageCodecException("Too many frames",
                              QString("count: %1, max: %2").arg(picture.frames.size()).arg(kMaxFrames));

  std::vector<QList<quint16>> pixels;
  std::vector<FrameColors> frames;
  std::vector<quint64> tally(0x10000, 0);
  for (const PictureFrame& frame : picture.frames) {
    // copy() puts a frame of another size on the picture's canvas.
    const QImage canvas = frame.image.size() == picture.size ? frame.image : frame.image.copy(0, 0, width, height);
    pixels.push_back(ColorConverter::convertRGBAToBGR565(rgbaBytes(canvas), width, height));
    frames.push_back(countColors(pixels.back(), tally));
    frames.back().durationMs = frame.durationMs;
  }
  const Chosen best = selectBestEncodingStrategy(pixels, frames, width, height);
  return ImageAssetsCodec::DisplayData::create(best.dataType, quint8(frames.size()), best.tableCount,
                                               quint16(width), quint16(height), best.data);
}

}  // namespace

std::optional<ImageAssetsCodec::DisplayData> ImageAssetsCodec::encodeDisplayData(const Picture& picture) {
  try {
    return encode(picture);
  } catch (const std::exception& error) {
    logWarning(QString("Encode error: ") + error.what());
    return std::nullopt;
  }
}
