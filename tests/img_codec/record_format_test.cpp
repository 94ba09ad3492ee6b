// The record layouts the encoder writes, checked byte for byte against
// worked examples, and the pixel conversions.
#include <gtest/gtest.h>

#include "codec_test_util.hpp"
#include "logic/img_codec/image_assets_codec.hpp"

using namespace codec_test;

namespace {

// The header of a record as plain numbers, for comparing field by field. tableCount is filled from
// character_code(), so for these picture records that field carries the number of colour table
// entries.
struct Header {
  quint8 type, frames;
  quint16 tableCount, width, height;
  quint32 dataLength;
};

Header headerOf(const DisplayData& record) {
  // Each accessor is dereferenced unchecked, so tests ASSERT that there is a record before calling
  // this.
  return {*record.data_type(), *record.frame_number(), *record.character_code(), *record.width(), *record.height(),
          *record.data_len()};
}

TEST(Rgb565, ChannelsKeepTheirHighBitsOnlyBothWays) {
  struct Case {
    quint8 r, g, b;
    quint16 value;
    quint8 backR, backG, backB;
  };
  // Five bits of red sit at the top, six of green in the middle and five of blue at the bottom.
  // For 0x12, 0x34, 0x56: 2 << 11 | 13 << 5 | 10 = 0x11AA. On the way back the dropped bits come
  // out as zero, so white returns as 248, 252, 248.
  const Case cases[] = {
      {255, 255, 255, 0xFFFF, 248, 252, 248},
      {8, 4, 8, 0x0821, 8, 4, 8},
      {255, 0, 0, 0xF800, 248, 0, 0},
      {0, 255, 0, 0x07E0, 0, 252, 0},
      {0, 0, 255, 0x001F, 0, 0, 248},
      {7, 3, 7, 0x0000, 0, 0, 0},
      {0x12, 0x34, 0x56, 0x11AA, 0x10, 0x34, 0x50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The alpha of 77 is dropped by the conversion; the way back sets it to 255.
    const QByteArray rgba = qbytes({c.r, c.g, c.b, 77});
    EXPECT_EQ(ColorConverter::convertRGBAToBGR565(rgba, 1, 1), QList<quint16>{c.value});
    const QByteArray stored = qbytes({quint8(c.value & 0xFF), quint8(c.value >> 8)});  // low byte first
    EXPECT_EQ(ColorConverter::convertBGR565ToRGBA(stored, 1, 1),
              qbytes({c.backR, c.backG, c.backB, 255}));
    EXPECT_EQ(ColorConverter::toRGB565(QColor(c.r, c.g, c.b)), c.value);
    EXPECT_EQ(ColorConverter::fromRGB565(c.value), QColor(c.backR, c.backG, c.backB));
  }
}

TEST(Rgb565, BufferLengthRules) {
  // Surplus RGBA bytes are ignored; too few fail with the lengths.
  const QByteArray two = qbytes({255, 0, 0, 1, 0, 0, 255, 1, 9, 9});
  EXPECT_EQ(ColorConverter::convertRGBAToBGR565(two, 2, 1), (QList<quint16>{0xF800, 0x001F}));
  try {
    ColorConverter::convertRGBAToBGR565(two, 3, 1);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Invalid RGBA data length, expected 12, got 10");
  }
  // A short 16-bit buffer is no error: a grey, half-transparent frame.
  testing::internal::CaptureStdout();
  // Three pixels need 6 bytes. With 5 the data is not decoded at all: each of the 12 output bytes,
  // alpha included, is 128.
  EXPECT_EQ(ColorConverter::convertBGR565ToRGBA(QByteArray(5, 0), 3, 1), QByteArray(12, char(128)));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[warning] Invalid BGR565 data length, expected 6, got 5\n");
}

TEST(Encoder, StillPictureOfOneColourIsOneTableEntryAndLongRuns) {
  const quint16 c = 0x1234;
  auto record = ImageAssetsCodec::encodeDisplayData(Picture::fromImage(frameOf(160, 80, [&](int, int) { return c; })));
  ASSERT_TRUE(record);
  Bytes expected{0x34, 0x12};
  // A run code is 0xFF, length, table index, with a length of at most 255: 12,800 pixels are 50 x
  // 255 + 50.
  for (int i = 0; i < 50; ++i) expected.insert(expected.end(), {0xFF, 255, 0});
  expected.insert(expected.end(), {0xFF, 50, 0, 0xFF, 0x00});
  ASSERT_EQ(expected.size(), 157u);
  // Padding up to a multiple of 4, counted in the header's data length: 157 becomes 160.
  expected.insert(expected.end(), {0xCC, 0xCC, 0xCC});

  const Header h = headerOf(*record);
  EXPECT_EQ(h.type, 6);
  EXPECT_EQ(h.frames, 1);
  EXPECT_EQ(h.tableCount, 1);
  EXPECT_EQ(h.width, 160);
  EXPECT_EQ(h.height, 80);
  EXPECT_EQ(h.dataLength, 160u);
  EXPECT_EQ(record->len(), 172u);
  EXPECT_EQ(*record->data(), expected);
}

TEST(Encoder, RunsOfATableColourByLength) {
  // Five colours that outnumber the sixth give it index 5; the sixth ends
  // the picture, so its run is the last code before the end marker.
  struct Case {
    int length;
    Bytes codes;
  };
  // Runs of up to three pixels are written as repeated index bytes, since a run code takes three
  // bytes as well. A remainder after a full run of 255 follows the same rule: 258 leaves 3 single
  // indexes, 259 leaves a run of 4.
  const Case cases[] = {
      {1, {5}},
      {3, {5, 5, 5}},
      {4, {0xFF, 4, 5}},
      {255, {0xFF, 255, 5}},
      {256, {0xFF, 255, 5, 5}},
      {258, {0xFF, 255, 5, 5, 5, 5}},
      {259, {0xFF, 255, 5, 0xFF, 4, 5}},
      {600, {0xFF, 255, 5, 0xFF, 255, 5, 0xFF, 90, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    std::vector<quint16> row;
    // Counts of 1,000 down to 800 stay above the longest tested run of 600, and the table is
    // ordered by falling count, so the indexes 0 to 4 are fixed.
    for (quint16 k = 0; k < 5; ++k) row += repeated(quint16(0x100 * (k + 1)), 1000 - 50 * k);
    row += repeated(0xABCD, c.length);
    auto record = ImageAssetsCodec::encodeDisplayData(Picture::fromImage(rowOf(row)));
    ASSERT_TRUE(record);
    EXPECT_EQ(headerOf(*record).tableCount, 6);
    const Bytes data = encodedData(*record);
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 12),
              (Bytes{0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 0xCD, 0xAB}));
    Bytes tail = c.codes;
    tail.insert(tail.end(), {0xFF, 0x00});
    ASSERT_GE(data.size(), tail.size());
    EXPECT_EQ(Bytes(data.end() - std::ptrdiff_t(tail.size()), data.end()), tail);
  }
}

TEST(Encoder, TableOrRawBySize) {
  struct Case {
    const char* name;
    std::vector<quint16> row;
    quint8 type;
    quint16 tableCount;
  };
  std::vector<quint16> alternating6, alternating7, distinct300, many;
  for (int i = 0; i < 6; ++i) alternating6.push_back(i % 2 ? 0x1111 : 0x2222);
  // Seven pixels tip the balance: table 4 + codes 7 + end 2 = 13 bytes against 14 raw.
  alternating7 = alternating6;
  alternating7.push_back(0x2222);
  // Raw takes 600 bytes. A table of 254 would take 508 + 254 + 46 x 3 + 2 = 902, so it loses.
  for (int i = 0; i < 300; ++i) distinct300.push_back(quint16(i * 7));
  // Here the table pays: 1,410 bytes against 5,172 raw. It stops at 254 entries because index
  // bytes 0xFE and 0xFF are taken as codes for a literal and for a run or end.
  for (int i = 0; i < 254; ++i) many += repeated(quint16(i * 7), 10);
  for (int i = 254; i < 300; ++i) many.push_back(quint16(i * 7));
  const Case cases[] = {
      // table 4 + codes 6 + end 2 = 12, raw 12: raw (a table must be smaller)
      {"equal sizes", alternating6, 2, 0},
      {"table one byte smaller", alternating7, 6, 2},
      {"one pixel", {0x1234}, 2, 0},
      {"300 colours once each", distinct300, 2, 0},
      {"254 frequent colours and 46 rare ones", many, 6, 254},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto record = ImageAssetsCodec::encodeDisplayData(Picture::fromImage(rowOf(c.row)));
    ASSERT_TRUE(record);
    EXPECT_EQ(headerOf(*record).type, c.type);
    EXPECT_EQ(headerOf(*record).tableCount, c.tableCount);
    if (c.type == 2) {
      Bytes raw;
      for (quint16 v : c.row) putU16(raw, v);
      const Bytes data = *record->data();
      EXPECT_EQ(Bytes(data.begin(), data.begin() + std::ptrdiff_t(raw.size())), raw);
      // The length is that of the padded pixels: one pixel of 2 bytes gives 4.
      EXPECT_EQ(headerOf(*record).dataLength, (raw.size() + 3) / 4 * 4);
    }
  }
}

TEST(Encoder, ColoursBeyondTheTableAreLiterals) {
  std::vector<quint16> row;
  for (int i = 0; i < 254; ++i) row += repeated(quint16(i * 7), 10);
  for (int i = 254; i < 300; ++i) row.push_back(quint16(i * 7));
  auto record = ImageAssetsCodec::encodeDisplayData(Picture::fromImage(rowOf(row)));
  ASSERT_TRUE(record);
  const Bytes data = encodedData(*record);
  Bytes tail;
  for (int i = 254; i < 300; ++i) {
    tail.push_back(0xFE);
    putU16(tail, quint16(i * 7));
  }
  tail.insert(tail.end(), {0xFF, 0x00});
  // 508 table bytes for 254 colours, 3 for each run of 10, and a tail of 46 x 3 + 2 = 140: 1,410
  // in all.
  EXPECT_EQ(data.size(), 508u + 254 * 3 + tail.size());
  EXPECT_EQ(Bytes(data.end() - std::ptrdiff_t(tail.size()), data.end()), tail);
  // Equal counts: lower colour value first.
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 4), (Bytes{0x00, 0x00, 0x07, 0x00}));
}

TEST(Encoder, AnimationWithASharedTableEndsFramesWithFlagsAndDurations) {
  // Two colours fit one table for both frames, and as their counts are equal the lower value gets
  // index 0. The frames take 7 bytes each, so 4 + 14 = 18, padded to 20.
  const Picture picture = animation({{rowOf(repeated(0x0020, 8)), 100}, {rowOf(repeated(0x0040, 8)), 250}});
  auto record = ImageAssetsCodec::encodeDisplayData(picture);
  ASSERT_TRUE(record);
  const Header h = headerOf(*record);
  EXPECT_EQ(h.type, 6);
  EXPECT_EQ(h.frames, 2);
  EXPECT_EQ(h.tableCount, 2);
  EXPECT_EQ(h.dataLength, 20u);
  EXPECT_EQ(*record->data(), (Bytes{0x20, 0x00, 0x40, 0x00,             // table
                                    0xFF, 8, 0, 0xFF, 2, 100, 0,         // frame 1, more follow
                                    0xFF, 8, 1, 0xFF, 3, 250, 0,         // last frame
                                    0xCC, 0xCC}));
}

TEST(Encoder, AnimationOfManyColoursGetsATablePerFrame) {
  // Three frames of 100 colours in runs of 4: 300 colours in all.
  std::vector<std::pair<QImage, int>> frames;
  for (int f = 0; f < 3; ++f) {
    std::vector<quint16> row;
    for (int k = 0; k < 100; ++k) row += repeated(quint16(0x0100 + f * 100 + k), 4);
    frames.push_back({rowOf(row), 40 * (f + 1)});
  }
  auto record = ImageAssetsCodec::encodeDisplayData(animation(frames));
  ASSERT_TRUE(record);
  const Header h = headerOf(*record);
  EXPECT_EQ(h.type, 6);
  // 300 colours do not fit one table of 254, so the header's count is 0 and each frame brings its
  // own.
  EXPECT_EQ(h.tableCount, 0);
  const Bytes data = encodedData(*record);
  // Per frame: pad, count, 100 entries, 100 runs, end marker, duration.
  const std::size_t frameBytes = 1 + 1 + 200 + 300 + 2 + 2;
  ASSERT_EQ(data.size(), 3 * frameBytes);
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    const std::size_t at = std::size_t(f) * frameBytes;
    // The pad makes the count land on an odd offset, and with it the 2-byte table entries on even
    // ones.
    EXPECT_EQ(data[at], 0x00);  // offsets 0, 506 and 1012 are even
    EXPECT_EQ(data[at + 1], 100);
    EXPECT_EQ(data[at + 2], quint8(0x0100 + f * 100));  // the frame's own first colour
    EXPECT_EQ(Bytes(data.begin() + std::ptrdiff_t(at + 202), data.begin() + std::ptrdiff_t(at + 205)),
              (Bytes{0xFF, 4, 0}));
    EXPECT_EQ(Bytes(data.begin() + std::ptrdiff_t(at + frameBytes - 4), data.begin() + std::ptrdiff_t(at + frameBytes)),
              (Bytes{0xFF, quint8(f == 2 ? 3 : 2), quint8(40 * (f + 1)), 0}));
  }
}

TEST(Encoder, AnimationPadsOnlyWhereTheOffsetIsEven) {
  // 100 frames of three colours in runs of 20, 300 colours in all. Without
  // its pad a frame is count, 6 table bytes, 9 run bytes and 4 end bytes:
  // 20. Frame 0 starts at 0 and is padded; every later one starts at an odd
  // offset and is not.
  std::vector<std::pair<QImage, int>> frames;
  for (int f = 0; f < 100; ++f) {
    std::vector<quint16> row;
    for (int k = 1; k <= 3; ++k) row += repeated(quint16(3 * f + k), 20);
    frames.push_back({rowOf(row), 10});
  }
  auto record = ImageAssetsCodec::encodeDisplayData(animation(frames));
  ASSERT_TRUE(record);
  EXPECT_EQ(headerOf(*record).tableCount, 0);
  const Bytes data = encodedData(*record);
  // One pad byte for the first frame, then frames of 20 bytes starting at 1, 21, 41 and so on.
  ASSERT_EQ(data.size(), 1u + 100 * 20);
  EXPECT_EQ(data[0], 0x00);
  for (std::size_t at = 1; at < data.size(); at += 20) {
    ASSERT_EQ(data[at], 3) << at;
    // The first run code follows the count and three 2-byte entries.
    ASSERT_EQ(data[at + 7], 0xFF) << at;
  }
}

TEST(Encoder, RefusesPicturesItCannotStore) {
  struct Case {
    const char* name;
    Picture picture;
    const char* line;
  };
  Picture noFrames{QSize(4, 4), {}};
  Picture tooMany{QSize(1, 1), {}};
  // One frame more than the header's one-byte frame count can hold.
  for (int i = 0; i < 256; ++i) tooMany.frames.append({rowOf({0x1234}), 10});
  const Case cases[] = {
      {"empty", Picture{QSize(0, 5), {{QImage(), 0}}},
       "[warning] Encode error: ImageCodecException: Invalid image dimensions (width: 0, height: 5)\n"},
      {"too wide", Picture{QSize(70000, 1), {{QImage(), 0}}},
       "[warning] Encode error: ImageCodecException: Invalid image dimensions (width: 70000, height: 1)\n"},
      {"no frames", noFrames, "[warning] Encode error: ImageCodecException: No frames to encode\n"},
      {"256 frames", tooMany, "[warning] Encode error: ImageCodecException: Too many frames (count: 256, max: 255)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A refusal shows as an empty result and one warning line, not as an exception, so the output
    // is captured before the call.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ImageAssetsCodec::encodeDisplayData(c.picture));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
  }
}

}  // namespace
