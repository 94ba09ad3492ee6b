// Pictures into records and back: the same pixels and durations, and a
// decoded record encodes to the very same bytes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <random>

#include "codec_test_util.hpp"
#include "gif_writer.hpp"
#include "logic/img_codec/image_assets_codec.hpp"

using namespace codec_test;

namespace {

// Turns pictures into records with ImageAssetsCodec and back, and compares what returns with what
// went in. pictures() pairs each sample with the type and character code its record must carry,
// and two tests walk that list: one checks header fields and pixels, the other encodes the decoded
// picture again and compares bytes. The remaining tests start from a hand-set image, a PNG, an
// animated GIF or unreadable bytes. expectSamePicture is the comparison shared by the tests that
// need whole pictures to match.
struct Named {
  const char* name;
  Picture picture;
  quint8 expectedType;
  quint16 expectedTableCount;
};

std::vector<Named> pictures() {
  std::vector<Named> list;
  list.push_back({"one pixel", Picture::fromImage(frameOf(1, 1, [](int, int) { return 0xBEEF; })), 2, 0});
  // Width 37 in bands of 5 gives x / 5 from 0 to 7, so eight colours, matching the 8 expected as
  // character code.
  list.push_back({"stripes", Picture::fromImage(frameOf(37, 23, [](int x, int) { return quint16(0x0841 * (x / 5)); })),
                  6, 8});
  list.push_back({"noise", Picture::fromImage(frameOf(31, 17, [](int x, int y) { return noise(x, y, 1); })), 2, 0});
  // Blocks of 4 by 2 pixels: y / 2 runs from 0 to 24 and x / 4 from 0 to 19, so the values cover 0
  // to 499. The expected code is 254, not 500.
  list.push_back({"blocks of 500 colours",
                  Picture::fromImage(frameOf(80, 50, [](int x, int y) { return quint16((y / 2) * 20 + x / 4); })), 6,
                  254});
  std::vector<std::pair<QImage, int>> few, many, raw;
  for (int f = 0; f < 4; ++f) {
    // In frame 0 the quotient stops at 23 / 6 = 3; from frame 1 on it reaches 4. The expected 5
    // therefore counts colours over the whole animation, not just its first frame.
    few.push_back({frameOf(24, 12, [f](int x, int) { return quint16(0x1000 + ((x + f) / 6)); }), 50 * f});
    // Each frame has 100 colours of its own, 0 to 399 over the four. The durations 65535 down to
    // 65532 sit at the top of the unsigned 16-bit range.
    many.push_back({frameOf(40, 10, [f](int x, int y) { return quint16(f * 100 + y * 10 + x / 4); }), 65535 - f});
    raw.push_back({frameOf(9, 7, [f](int x, int y) { return noise(x, y, f + 2); }), 1000 + f});
  }
  list.push_back({"animation of few colours", animation(few), 6, 5});
  list.push_back({"animation of 400 colours", animation(many), 6, 0});
  list.push_back({"animation of noise", animation(raw), 2, 0});
  return list;
}

void expectSamePicture(const Picture& got, const Picture& want) {
  // A failed ASSERT leaves only this helper, not the calling test. Here it keeps the loop below
  // from indexing frames that got lacks.
  ASSERT_EQ(got.size, want.size);
  ASSERT_EQ(got.frames.size(), want.frames.size());
  for (qsizetype f = 0; f < want.frames.size(); ++f) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(samePixels(got.frames[f].image, want.frames[f].image));
    if (want.isAnimation()) {
      EXPECT_EQ(got.frames[f].durationMs, want.frames[f].durationMs);
    }
  }
}

TEST(RoundTrip, PicturesComeBackPixelForPixel) {
  for (const auto& [name, picture, type, tableCount] : pictures()) {
    SCOPED_TRACE(name);
    auto record = ImageAssetsCodec::encodeDisplayData(picture);
    ASSERT_TRUE(record);
    EXPECT_EQ(*record->data_type(), type);
    EXPECT_EQ(*record->character_code(), tableCount);
    EXPECT_EQ(*record->frame_number(), picture.frames.size());
    EXPECT_EQ(record->len() % 4, 0u);
    auto decoded = ImageAssetsCodec::decode(*record);
    ASSERT_TRUE(decoded);
    expectSamePicture(*decoded, picture);
  }
}

TEST(RoundTrip, ADecodedRecordEncodesToTheSameBytes) {
  for (const auto& [name, picture, type, tableCount] : pictures()) {
    SCOPED_TRACE(name);
    auto record = ImageAssetsCodec::encodeDisplayData(picture);
    ASSERT_TRUE(record);
    auto again = ImageAssetsCodec::encodeDisplayData(*ImageAssetsCodec::decode(*record));
    ASSERT_TRUE(again);
    // Equal bytes mean the encoder depends on nothing in the source picture that decoding fails to
    // restore.
    EXPECT_EQ(again->into_vec(), record->into_vec());
  }
}

TEST(RoundTrip, ColoursKeepOnlyWhatSixteenBitsHold) {
  QImage image(3, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(255, 255, 255, 255));
  image.setPixel(1, 0, qRgba(0x12, 0x34, 0x56, 255));
  image.setPixel(2, 0, qRgba(7, 3, 7, 0));  // alpha is dropped
  auto decoded = ImageAssetsCodec::decode(*ImageAssetsCodec::encodeDisplayData(Picture::fromImage(image)));
  ASSERT_TRUE(decoded);
  const QImage back = decoded->frames[0].image;
  EXPECT_EQ(back.format(), QImage::Format_RGBA8888);
  EXPECT_EQ(back.pixel(0, 0), qRgba(248, 252, 248, 255));
  // Red and blue keep their top 5 bits and green its top 6, with the lost bits returned as zeros:
  // 0x12 becomes 0x10, 0x34 stays, 0x56 becomes 0x50.
  EXPECT_EQ(back.pixel(1, 0), qRgba(0x10, 0x34, 0x50, 255));
  EXPECT_EQ(back.pixel(2, 0), qRgba(0, 0, 0, 255));
}

TEST(RoundTrip, APngFileThroughQtsReader) {
  const QImage image = frameOf(20, 12, [](int x, int y) { return quint16(0x0820 * (x % 4) + y); });
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(QImageWriter(&buffer, "png").write(image));

  auto picture = Picture::fromData(png);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->frames.size(), 1);
  EXPECT_EQ(picture->size, QSize(20, 12));
  auto decoded = ImageAssetsCodec::decode(*ImageAssetsCodec::encodeDisplayData(*picture));
  ASSERT_TRUE(decoded);
  expectSamePicture(*decoded, Picture::fromImage(image));
}

TEST(RoundTrip, AnAnimatedGifKeepsItsFramesAndDelays) {
  const int width = 16, height = 8;
  std::vector<QRgb> palette;
  // The largest entry is 0x2104 * 7 + 0x0800 = 0xEF1C, so no value wraps and the eight colours
  // stay distinct.
  for (quint16 i = 0; i < 8; ++i) palette.push_back(rgbOf565(quint16(0x2104 * i + 0x0800)));
  std::vector<GifFrame> frames;
  for (int f = 0; f < 3; ++f) {
    // GIF delays count hundredths of a second, so 10, 20 and 30 here must be read back as 100, 200
    // and 300 ms.
    GifFrame frame{{}, 10 * (f + 1)};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) frame.indices.push_back(quint8((x / 2 + y + f) % 8));
    frames.push_back(frame);
  }
  auto picture = Picture::fromData(writeGif(width, height, palette, frames));
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->frames.size(), 3);
  std::vector<std::pair<QImage, int>> expected;
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(picture->frames[f].durationMs, 100 * (f + 1));
    expected.push_back({frameOf(width, height,
                                [&](int x, int y) {
                                  // Same index formula as the GIF's frames. Adding f changes every
                                  // pixel from one frame to the next, so a repeated or swapped
                                  // frame would show.
                                  return quint16(0x2104 * ((x / 2 + y + f) % 8) + 0x0800);
                                }),
                        100 * (f + 1)});
  }
  auto record = ImageAssetsCodec::encodeDisplayData(*picture);
  ASSERT_TRUE(record);
  EXPECT_EQ(*record->frame_number(), 3);
  auto decoded = ImageAssetsCodec::decode(*record);
  ASSERT_TRUE(decoded);
  expectSamePicture(*decoded, animation(expected));
}

TEST(RoundTrip, UnreadableFilesGiveNoPicture) {
  EXPECT_FALSE(Picture::fromData(QByteArray()));
  EXPECT_FALSE(Picture::fromData(QByteArray("not a picture at all")));
}

}  // namespace
