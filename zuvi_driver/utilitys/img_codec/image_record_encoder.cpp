// Encoding a picture into the smallest display image record.
#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "utilitys/print_line.hpp"
#include "utilitys/img_codec/color_converter.hpp"
#include "utilitys/img_codec/image_assets_codec.hpp"
#include "utilitys/img_codec/image_codec_exception.hpp"
#include "utilitys/img_codec/record_format.hpp"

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

void putU16(Bytes& out, quint32 value) {
  out.push_back(quint8(value & 0xFF));
  out.push_back(quint8((value >> 8) & 0xFF));
}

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
  std::sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  ColorTable table;
  table.indexOf->fill(ColorTable::kAbsent);
  const std::size_t size = std::min<std::size_t>(counts.size(), kMaxTableEntries);
  for (std::size_t i = 0; i < size; ++i) {
    (*table.indexOf)[counts[i].first] = qint16(i);
    table.entries.push_back(counts[i].first);
  }
  return table;
}

void writeTableEntries(Bytes& out, const ColorTable& table) {
  for (quint16 entry : table.entries) putU16(out, entry);
}

// One frame's runs against `table`: colours outside it as literals (never as
// runs), short runs as repeated indices, long runs in pieces of 255 at most.
void encodeCompressedFrame(Bytes& out, const std::vector<Run>& runs, const ColorTable& table) {
  for (const Run& run : runs) {
    const qint16 index = (*table.indexOf)[run.color];
    if (index == ColorTable::kAbsent) {
      for (quint32 i = 0; i < run.length; ++i) {
        out.push_back(kLiteral);
        putU16(out, run.color);
      }
      continue;
    }
    for (quint32 left = run.length; left > 0;) {
      const quint32 piece = std::min<quint32>(left, kMaxRun);
      if (piece >= quint32(kMinRun)) {
        out.insert(out.end(), {kMarker, quint8(piece), quint8(index)});
      } else {
        out.insert(out.end(), piece, quint8(index));
      }
      left -= piece;
    }
  }
}

struct Candidate {
  Bytes data;
  quint8 dataType = kDisplayRawFrames;
  quint16 tableCount = 0;
};

Candidate trySharedColorTableEncoding(const std::vector<FrameColors>& frames, const ColorCounts& merged) {
  const ColorTable table = colorCountToTable(merged);
  const bool animation = frames.size() > 1;
  Candidate candidate{{}, kDisplayColorTableFrames, quint16(table.entries.size())};
  Bytes& out = candidate.data;
  writeTableEntries(out, table);
  for (std::size_t f = 0; f < frames.size(); ++f) {
    encodeCompressedFrame(out, frames[f].runs, table);
    const bool last = f + 1 == frames.size();
    out.push_back(kMarker);
    out.push_back(!last ? kEndOfFrame : animation ? kEndOfLastFrame : kEndOfStill);
    if (animation) putU16(out, durationField(frames[f].durationMs));
  }
  return candidate;
}

Candidate trySeparatedColorTableEncoding(const std::vector<FrameColors>& frames) {
  Candidate candidate{{}, kDisplayColorTableFrames, 0};
  Bytes& out = candidate.data;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    // The pad puts the entries after the count byte at an even offset.
    if (out.size() % 2 == 0) out.push_back(0x00);
    const ColorTable table = colorCountToTable(frames[f].counts);
    out.push_back(quint8(table.entries.size()));
    writeTableEntries(out, table);
    encodeCompressedFrame(out, frames[f].runs, table);
    out.push_back(kMarker);
    out.push_back(f + 1 == frames.size() ? kEndOfLastFrame : kEndOfFrame);
    putU16(out, durationField(frames[f].durationMs));
  }
  return candidate;
}

Candidate tryUncompressedEncoding(const std::vector<QList<quint16>>& pixels, const std::vector<FrameColors>& frames) {
  const bool animation = frames.size() > 1;
  Candidate candidate{{}, kDisplayRawFrames, 0};
  for (std::size_t f = 0; f < frames.size(); ++f) {
    for (quint16 value : pixels[f]) putU16(candidate.data, value);
    if (animation) putU16(candidate.data, durationField(frames[f].durationMs));
  }
  return candidate;
}

// Raw sets the size to beat (computed, durations not counted); a table form
// wins only when strictly smaller. Per-frame tables are tried only for
// animations with more colours than one table holds.
Candidate selectBestEncodingStrategy(const std::vector<QList<quint16>>& pixels,
                                     const std::vector<FrameColors>& frames, int width, int height) {
  quint64 best = quint64(width) * quint64(height) * 2 * frames.size();
  std::optional<Candidate> chosen;
  const ColorCounts merged = mergeCountList(frames);
  Candidate shared = trySharedColorTableEncoding(frames, merged);
  if (shared.data.size() < best) {
    best = shared.data.size();
    chosen = std::move(shared);
  }
  if (frames.size() > 1 && merged.size() > std::size_t(kMaxTableEntries)) {
    Candidate separated = trySeparatedColorTableEncoding(frames);
    if (separated.data.size() < best) chosen = std::move(separated);
  }
  if (!chosen) chosen = tryUncompressedEncoding(pixels, frames);
  return std::move(*chosen);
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
  const Candidate best = selectBestEncodingStrategy(pixels, frames, width, height);
  return ImageAssetsCodec::DisplayData::create(best.dataType, quint8(frames.size()), best.tableCount,
                                               quint16(width), quint16(height), best.data);
}

}  // namespace

std::optional<ImageAssetsCodec::DisplayData> ImageAssetsCodec::encodeDisplayData(const Picture& picture) {
  try {
    return encode(picture);
  } catch (const std::exception& error) {
    printLine(QString("Encode error: ") + error.what());
    return std::nullopt;
  }
}
