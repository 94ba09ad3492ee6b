// Both decoders on malformed, truncated and hostile records: never a crash,
// always nothing and a line that says why. Where the whole-record decoder is
// lenient (a run that overflows the frame), the streaming decoder refuses.
#include <gtest/gtest.h>

#include "codec_test_util.hpp"
#include "logic/img_codec/image_assets_codec.hpp"
#include "logic/img_codec/image_data_stream_decoder.hpp"
#include "program_core/ui_test_support.hpp"
#include "stream_feeder.hpp"

using namespace codec_test;

namespace {

// Decodes `bytes` as the only content of a store, delivered in chunks.
std::optional<ImageDataStreamDecoder::Decoded> streamDecode(const Bytes& bytes, qsizetype chunk = 5) {
  // With chunks of 5 bytes the 12-byte record head arrives in three deliveries, so the decoder has
  // to resume in the middle of a field. The feeder is declared first and so outlives the decoder
  // that reads from its stream.
  StreamFeeder feeder(qbytes(bytes), chunk);
  ImageDataStreamDecoder decoder(feeder.stream());
  return program_test::await(decoder.decode(), kTaskLimitMs);
}

// Puts the colour table in front of the codes, each entry as two bytes with the low one first.
// withTable({7}, {0, 0xFF, 0}) gives 07 00 00 FF 00: the one colour, a pixel with index 0 and the
// end marker. The table count in the record head is passed separately and has to match the
// entries.
Bytes withTable(std::initializer_list<quint16> entries, Bytes codes) {
  Bytes out;
  for (quint16 e : entries) putU16(out, e);
  out.insert(out.end(), codes.begin(), codes.end());
  return out;
}

// One entry more than a table may have: 255 entries take 510 bytes, and the limit is 254 entries
// or 508 bytes. Index bytes stop at 253 because 0xFE and 0xFF are codes of their own.
Bytes table255() {
  Bytes out;
  for (int i = 0; i < 255; ++i) putU16(out, quint16(i));
  return out;
}

// One malformed or borderline record with the outcome of each decoder. The two messages are
// independent, since the decoders check in a different order and word their reasons differently.
struct Case {
  const char* name;
  Bytes record;
  const char* wholeError;   // nullptr: the whole-record decoder succeeds
  const char* streamError;  // nullptr: the streaming decoder succeeds
};

std::vector<Case> cases() {
  // The table sits inside the frame data here: the record using it has two frames and a table
  // count of 0 in its head. This reaches a different length check of the streaming decoder than
  // the shared table below.
  Bytes perFrame255{0x00, 0xFF};
  for (int i = 0; i < 255; ++i) putU16(perFrame255, quint16(i));
  perFrame255.insert(perFrame255.end(), {0x00, 0xFF, 0x03, 0x10, 0x00, 0x00});
  Bytes shared255 = table255();
  shared255.insert(shared255.end(), {0x00, 0xFF, 0x00});

  // In the type 6 rows a small byte is a table index, 0xFE starts a literal 16-bit colour, and
  // 0xFF followed by 0, 2 or 3 ends a frame. Any other byte used after 0xFF is a run length with
  // the index behind it, so FF 05 00 is five pixels of colour 0. With more than one frame, a
  // two-byte duration follows each frame. Sizes in the messages are bytes: a frame of 2 pixels
  // expects 4. The streaming count includes the head, so two raw frames of 4 bytes use 12 + 8 =
  // 20, where a data length of 4 allows 16.
  return {
      {"zero width", recordBytes(6, 1, 1, 0, 1, withTable({1}, {0, 0xFF, 0})),
       "Decode error: ImageCodecException: Invalid image dimensions (width: 0, height: 1)",
       "decode error: image width is 0, type: 6"},
      {"zero height", recordBytes(2, 1, 0, 1, 0, {1, 2, 3, 4}),
       "Decode error: ImageCodecException: Invalid image dimensions (width: 1, height: 0)",
       "decode error: image height is 0, type: 2"},
      {"dot matrix", recordBytes(1, 1, 0, 8, 8, Bytes(8, 0)),
       "Decode error: ImageCodecException: Dot matrix decoding not implemented",
       "decode error: image type is not supported, type: 1"},
      {"unknown type", recordBytes(0xAB, 1, 0, 1, 1, {0, 0, 0, 0}),
       "Decode error: ImageCodecException: Unknown data type (type: 0xab)",
       "decode error: image type is not supported, type: 171"},
      {"data length past the record", recordBytes(6, 1, 1, 1, 1, withTable({1}, {0, 0xFF, 0}), 64),
       "Decode error: ImageCodecException: Data body is null", "decode error: MemoryStream is destroyed"},
      {"no frames", recordBytes(2, 0, 0, 1, 1, {1, 2, 3, 4}),
       "Decode error: ImageCodecException: Invalid frame count (count: 0)",
       "decode error: image frame number is 0, type: 2"},
      {"zero data length", recordBytes(2, 1, 0, 1, 1, {}),
       "Decode error: Out of range and not growable",
       "decode error: image data length is 0, type: 2"},
      {"shared table of 255 entries", recordBytes(6, 1, 255, 1, 1, shared255),
       "Decode error: ImageCodecException: Color table too large (size: 510, max: 508)",
       "decode error: image color table count is greater than 254, type: 6"},
      {"frame table of 255 entries", recordBytes(6, 2, 0, 1, 1, perFrame255),
       "Decode error: ImageCodecException: Color table too large (size: 510, max: 508)",
       "decode error: Color table length should not greater than 254"},
      {"run index outside the table", recordBytes(6, 1, 1, 4, 1, withTable({7}, {0xFF, 4, 1, 0xFF, 0})),
       "Decode error: ImageCodecException: Repeat mode color index out of bounds (realIndex: 1, maxValidIndex: 0, "
       "colorTable.length: 2)",
       "decode error: color index 1 is beyond the table of 1 entries"},
      {"index outside the table", recordBytes(6, 1, 1, 2, 1, withTable({7}, {0, 3, 0xFF, 0})),
       "Decode error: ImageCodecException: Index mode color index out of bounds (index: 3, maxValidIndex: 0, "
       "colorTable.length: 2, readCount: 2, offset: 2)",
       "decode error: color index 3 is beyond the table of 1 entries"},
      {"frame ends early", recordBytes(6, 1, 1, 2, 1, withTable({7}, {0, 0xFF, 0})),
       "Decode error: ImageCodecException: Decoded data size mismatch (actual: 2, expected: 4)",
       "decode error: Inflated data length is not equal to expected, expected 4, got 2"},
      {"no end marker", recordBytes(6, 1, 1, 2, 1, withTable({7}, {0, 0})),
       "Decode error: ImageCodecException: Frame end marker not found (readCount: 2, offset: 4, expectedSize: 4)",
       "decode error: MemoryStream is destroyed"},
      {"index past the frame", recordBytes(6, 1, 1, 1, 1, withTable({7}, {0, 0, 0xFF, 0})),
       "Decode error: ImageCodecException: Frame end marker not found (readCount: 2, offset: 2, expectedSize: 2)",
       "decode error: pixel 1 is beyond the frame"},
      {"literal past the frame", recordBytes(6, 1, 0, 1, 1, {0xFE, 1, 2, 0xFE, 3, 4, 0xFF, 0}),
       "Decode error: ImageCodecException: Frame end marker not found (readCount: 2, offset: 2, expectedSize: 2)",
       "decode error: pixel 1 is beyond the frame"},
      {"run that overflows the frame", recordBytes(6, 1, 1, 2, 1, withTable({7}, {0xFF, 5, 0, 0xFF, 0, 0xCC})),
       nullptr, "decode error: pixel 2 is beyond the frame"},
      {"truncated raw frame", recordBytes(2, 1, 0, 2, 2, {1, 2, 3, 4, 5, 6}, 8),
       "Decode error: ImageCodecException: Data body is null", "decode error: MemoryStream is destroyed"},
      {"raw frames past their data length", recordBytes(2, 2, 0, 1, 1, {1, 2, 0, 0, 3, 4, 0, 0}, 4),
       "Decode error: Out of range and not growable",
       "decode error: image data runs past its data length, used 20 of 16"},
      {"missing duration", recordBytes(6, 2, 1, 1, 1, withTable({7}, {0, 0xFF, 2, 9, 0, 0, 0xFF, 3})),
       "Decode error: Out of range and not growable", "decode error: MemoryStream is destroyed"},
      {"end flags 0, 2, 3 anywhere and a run of 1",
       recordBytes(6, 3, 1, 2, 1,
                   withTable({7}, {0xFF, 1, 0, 0, 0xFF, 3, 1, 0,               // ends with 3, more follow
                                   0, 0, 0xFF, 0, 2, 0,                       // ends with 0
                                   0xFF, 1, 0, 0xFF, 1, 0, 0xFF, 2, 3, 0,     // last, ends with 2
                                   0xCC, 0xCC})),
       nullptr, nullptr},
      {"huge picture", recordBytes(6, 1, 1, 65535, 65535, withTable({7}, {0xFF, 255, 0, 0xFF, 0, 0xCC})),
       "Decode error: ImageCodecException: Image too large (width: 65535, height: 65535, frames: 1)",
       "decode error: image is too large, width: 65535, height: 65535"},
  };
}

TEST(HostileRecords, TheWholeRecordDecoderFailsWithTheReason) {
  for (const auto& c : cases()) {
    SCOPED_TRACE(c.name);
    // The decoders report their reason on stdout. The capture ends before the checks, so that
    // gtest's own failure texts still reach the terminal.
    testing::internal::CaptureStdout();
    const auto picture = ImageAssetsCodec::decode(recordOf(c.record));
    const std::string printed = testing::internal::GetCapturedStdout();
    if (c.wholeError) {
      EXPECT_FALSE(picture);
      // Compares the whole output, so a second warning or any other printed line fails the test
      // too.
      EXPECT_EQ(printed, "[warning] " + std::string(c.wholeError) + "\n");
    } else {
      EXPECT_TRUE(picture) << printed;
    }
  }
}

TEST(HostileRecords, TheStreamingDecoderRefusesThem) {
  // The decoding is awaited on the application's event loop, so the application has to exist
  // before the first record.
  app();
  for (const auto& c : cases()) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    const auto decoded = streamDecode(c.record);
    const std::string printed = testing::internal::GetCapturedStdout();
    if (c.streamError) {
      EXPECT_FALSE(decoded);
      // Looks for the line anywhere in the output, unlike the exact comparison above, so other
      // lines may surround it.
      EXPECT_NE(printed.find("[warning] " + std::string(c.streamError) + "\n"), std::string::npos) << printed;
    } else {
      ASSERT_TRUE(decoded) << printed;
      // The record has to come back byte for byte, including the 0xCC filler at its end, not just
      // with the same pixels.
      EXPECT_EQ(decoded->displayData.into_vec(), c.record);
    }
  }
}

TEST(HostileRecords, OverflowingRunsAreCutToTheFrame) {
  // The run asks for 5 pixels in a frame of 2, so three are dropped, and the end marker after it
  // must still be found.
  const auto picture = ImageAssetsCodec::decode(recordOf(recordBytes(6, 1, 1, 2, 1, withTable({0xF800}, {0xFF, 5, 0, 0xFF, 0}))));
  ASSERT_TRUE(picture);
  // 0xF800 sets the five red bits, 31, which widen to 31 * 8 = 248; the low three bits stay 0, so
  // full red is not 255.
  EXPECT_EQ(picture->frames[0].image.pixel(0, 0), qRgb(248, 0, 0));
  EXPECT_EQ(picture->frames[0].image.pixel(1, 0), qRgb(248, 0, 0));
}

TEST(HostileRecords, EveryCutOfARecordFailsCleanly) {
  // Every prefix of valid records, as the whole record and as the end of a
  // store transfer: nothing is decoded from a record that is not all there.
  app();
  // Each frame shifts a diagonal pattern of the colours 0, 0x0841 and 0x1082 by one step, so the
  // frames differ while sharing the same three colours.
  std::vector<std::pair<QImage, int>> frames;
  for (int f = 0; f < 3; ++f)
    frames.push_back({frameOf(6, 3, [f](int x, int y) { return quint16(0x0841 * ((x + y + f) % 3)); }), 30});
  // The animation covers records with several frames and durations, the still picture a record
  // with a single frame.
  for (const Picture& picture : {animation(frames), Picture::fromImage(frames[0].first)}) {
    const Bytes whole = ImageAssetsCodec::encodeDisplayData(picture)->into_vec();
    // Starts at the empty record and stops one byte short of the whole one. Cuts below 12 end
    // inside the head; later ones leave a head that promises more data than follows.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
      SCOPED_TRACE(cut);
      const Bytes prefix(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
      // Keeps the expected warnings of every cut out of the test log. gtest allows one stdout
      // capture at a time, so it has to be ended before the next round.
      testing::internal::CaptureStdout();
      EXPECT_FALSE(ImageAssetsCodec::decode(recordOf(prefix)));
      // Chunks of 3 bytes put the delivery borders at other places than the default of 5.
      EXPECT_FALSE(streamDecode(prefix, 3));
      testing::internal::GetCapturedStdout();
    }
  }
}

}  // namespace
