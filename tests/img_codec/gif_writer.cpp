#include "gif_writer.hpp"

namespace codec_test {

namespace {

void putU16(QByteArray& out, int value) {
  out.append(char(value & 0xFF));
  out.append(char((value >> 8) & 0xFF));
}

// LZW without compression: 9-bit codes, one per pixel, and a clear code
// often enough that the decoder's table never needs wider codes.
QByteArray lzw(const std::vector<quint8>& indices) {
  constexpr int kClear = 256, kEnd = 257, kCodesPerClear = 100;
  QByteArray bytes;
  quint32 bits = 0;
  int count = 0;
  auto put = [&](int code) {
    bits |= quint32(code) << count;
    count += 9;
    while (count >= 8) {
      bytes.append(char(bits & 0xFF));
      bits >>= 8;
      count -= 8;
    }
  };
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (i % kCodesPerClear == 0) put(kClear);
    put(indices[i]);
  }
  put(kEnd);
  if (count > 0) bytes.append(char(bits & 0xFF));
  return bytes;
}

}  // namespace

QByteArray writeGif(int width, int height, const std::vector<QRgb>& palette, const std::vector<GifFrame>& frames) {
  QByteArray out("GIF89a");
  putU16(out, width);
  putU16(out, height);
  out.append(char(0xF7));  // global table of 256 entries
  out.append(char(0)).append(char(0));
  for (int i = 0; i < 256; ++i) {
    const QRgb c = i < int(palette.size()) ? palette[std::size_t(i)] : 0;
    out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
  }
  out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  for (const GifFrame& frame : frames) {
    out.append("\x21\xF9\x04\x04", 4);  // graphic control: keep the frame
    putU16(out, frame.delayCs);
    out.append(char(0)).append(char(0));
    out.append(char(0x2C));
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, width);
    putU16(out, height);
    out.append(char(0));
    out.append(char(8));  // LZW minimum code size
    const QByteArray data = lzw(frame.indices);
    for (qsizetype at = 0; at < data.size(); at += 255) {
      const QByteArray block = data.mid(at, 255);
      out.append(char(block.size())).append(block);
    }
    out.append(char(0));
  }
  out.append(char(0x3B));
  return out;
}

}  // namespace codec_test
