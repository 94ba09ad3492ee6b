#pragma once
// Pictures, records and stream feeding for the image codec tests.
#include <QCoreApplication>
#include <QImage>
#include <cstdint>
#include <functional>
#include <ostream>
#include <optional>
#include <vector>

#include "logic/img_codec/color_converter.hpp"
#include "logic/img_codec/picture.hpp"
#include "zuvi/api/zuvi_device/structures/display_data.hpp"

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace codec_test {

using Bytes = std::vector<quint8>;
using zuvi::api::zuvi_device::byte_converter::RwBytes;
using zuvi::api::zuvi_device::structures::DisplayData;

// An opaque RGB colour whose channels survive the trip through 16 bits.
inline QRgb rgbOf565(quint16 value) {
  return qRgb(ColorConverter::red565(value), ColorConverter::green565(value), ColorConverter::blue565(value));
}

// A 16-bit colour that looks random but is fixed by (x, y, seed): pictures
// of it have no runs and hardly a repeated colour, so they are stored raw.
inline quint16 noise(int x, int y, int seed) {
  // Unsigned products: they wrap where signed ones would overflow.
  std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ std::uint32_t(seed) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return quint16(h ^ (h >> 15));
}

// A frame whose pixel (x, y) is the 16-bit colour pixel(x, y).
inline QImage frameOf(int width, int height, const std::function<quint16(int, int)>& pixel) {
  QImage image(width, height, QImage::Format_RGBA8888);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, rgbOf565(pixel(x, y)));
  return image;
}

// A one-row frame listing the colours in order.
inline QImage rowOf(const std::vector<quint16>& colors) {
  return frameOf(int(colors.size()), 1, [&](int x, int) { return colors[size_t(x)]; });
}

inline std::vector<quint16> repeated(quint16 color, int count) { return std::vector<quint16>(size_t(count), color); }

inline std::vector<quint16>& operator+=(std::vector<quint16>& a, const std::vector<quint16>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Picture animation(const std::vector<std::pair<QImage, int>>& frames) {
  Picture picture{frames.front().first.size(), {}};
  for (const auto& [image, ms] : frames) picture.frames.append({image, ms});
  return picture;
}

// A record over exactly these bytes.
inline DisplayData recordOf(const Bytes& bytes) { return DisplayData::new_(RwBytes::new_(bytes)); }

// A record head followed by `data` as given (no padding added).
inline Bytes recordBytes(quint8 type, quint8 frames, quint16 tableCount, quint16 width, quint16 height,
                         const Bytes& data, std::optional<quint32> dataLength = std::nullopt) {
  const quint32 len = dataLength.value_or(quint32(data.size()));
  Bytes out{type, frames, quint8(tableCount), quint8(tableCount >> 8), quint8(width), quint8(width >> 8),
            quint8(height), quint8(height >> 8), quint8(len), quint8(len >> 8), quint8(len >> 16), quint8(len >> 24)};
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// The encoded data of a record without its 0xCC filler (at most 3 bytes;
// the data of every record ends with a byte that is not 0xCC here).
inline Bytes encodedData(const DisplayData& record) {
  Bytes data = *record.data();
  for (int i = 0; i < 3 && !data.empty() && data.back() == 0xCC; ++i) data.pop_back();
  return data;
}

inline void putU16(Bytes& out, quint16 value) {
  out.push_back(quint8(value));
  out.push_back(quint8(value >> 8));
}

inline QByteArray qbytes(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

inline bool samePixels(const QImage& a, const QImage& b) {
  return a.convertToFormat(QImage::Format_RGBA8888) == b.convertToFormat(QImage::Format_RGBA8888);
}

// The application whose event loop runs the UI-thread side of the tests.
inline QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "img_codec_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* instance =
      QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
  return *instance;
}

// How long a test waits for a task of the codec or the image stores: a
// listing or a write runs many transfers over the emulated link.
inline constexpr int kTaskLimitMs = 20000;

}  // namespace codec_test
