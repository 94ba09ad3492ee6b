// The backup file format without widgets or devices: the bytes of a backup
// against a worked example written out by hand, and the decoder's refusals
// (header variants, short files, cut-off and trailing bytes, lengths near
// 2^32, random bytes).
#include "pages/backup_restore/backup_data.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

using Bytes = BackupBytes;

// A braced part such as {0x34} is a list of byte values, so it adds the single byte 0x34 and not
// 52 zero bytes.
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The 64-byte header: the format's 27 characters, then 37 zero bytes.
Bytes header() {
  const std::string text = "Zuvi Device Backup File 1.0";
  Bytes bytes(text.begin(), text.end());
  // The length is checked before the padding, since resize() would hide a text that is too long or
  // too short. With 27 characters, byte 27 is the first zero and 37 zeros fill up to 64.
  EXPECT_EQ(bytes.size(), 27u);
  bytes.resize(64, 0);
  return bytes;
}

// The values wrap at 256: for n = 258 the last two bytes are 0 and 1 again.
Bytes counting(std::size_t n) {
  Bytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

// A backup of a device with product id 0x1234: the options record (2 bytes),
// text 1 (UTF-8 "hi" and its terminator), an empty image-store slot 2 and
// advanced key 5 (258 bytes, so that the length has two bytes).
ZuviBak workedBackup() {
  ZuviBak backup;
  backup.pid = 0x1234;
  backup.segments.emplace_back(3, 0, Bytes{0xAA, 0xBB});
  backup.segments.emplace_back(22, 1, Bytes{0x04, 'h', 'i', 0x00});
  backup.segments.emplace_back(32, 2, Bytes{});
  backup.segments.emplace_back(29, 5, counting(258));
  return backup;
}

// Written out by hand instead of through the encoder, so that a mistake shared by encoder and
// decoder still shows. Each segment is a tag, an index, a four-byte length with the low byte
// first, and then the data; 258 is 0x0102 and so stands as 02 01 00 00.
Bytes workedBytes() {
  return cat({header(),
              {0x34},                                                  // product byte: 0x1234 & 0xFF
              {0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0xAA, 0xBB},        // tag 3, index 0, length 2
              {0x16, 0x01, 0x04, 0x00, 0x00, 0x00, 0x04, 'h', 'i', 0}, // tag 22, index 1, length 4
              {0x20, 0x02, 0x00, 0x00, 0x00, 0x00},                    // tag 32, index 2, length 0
              {0x1D, 0x05, 0x02, 0x01, 0x00, 0x00}, counting(258)});   // tag 29, index 5, length 0x0102
}

TEST(BackupFile, EncodesTheWorkedExampleByteForByte) {
  const Bytes expected = workedBytes();
  // This checks the example itself: 65 bytes of header and product byte, then three segments of 6
  // + 2, 6 + 4 and 6 + 0 bytes, and the last one's 6 and 258 bytes, 353 in all.
  ASSERT_EQ(expected.size(), 65u + 8 + 10 + 6 + 6 + 258);
  EXPECT_EQ(workedBackup().bytes(), expected);
}

TEST(BackupFile, DecodesTheWorkedExampleBack) {
  const auto decoded = ZuviBak::decode(workedBytes());
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded->version, "Zuvi Device Backup File 1.0");
  // The file has room for the low byte only, so the decoded id differs from the 0x1234 that was
  // backed up.
  EXPECT_EQ(decoded->pid, 0x34);
  // An ASSERT, because the loop below indexes the decoded segments by the expected count.
  ASSERT_EQ(decoded->segments.size(), 4u);
  const ZuviBak expected = workedBackup();
  for (std::size_t i = 0; i < expected.segments.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(decoded->segments[i].cmd(), expected.segments[i].cmd());
    EXPECT_EQ(decoded->segments[i].index(), expected.segments[i].index());
    EXPECT_EQ(decoded->segments[i].dataLen(), expected.segments[i].data().size());
    EXPECT_EQ(decoded->segments[i].bytes(), expected.segments[i].bytes());
  }
  // Encoding again gives the same file although the decoded id is shorter, as only its low byte is
  // written.
  EXPECT_EQ(decoded->bytes(), workedBytes());
  // The tags come in the order of the file, not sorted: 32 stands before 29.
  EXPECT_EQ(decoded->tags(), (std::vector<std::uint8_t>{3, 22, 32, 29}));
}

TEST(BackupFile, AnEmptyBackupIsHeaderAndProductByte) {
  ZuviBak empty;
  empty.pid = 0x0101;
  EXPECT_EQ(empty.bytes(), cat({header(), {0x01}}));
}

TEST(BackupFile, SegmentsKeepTheLowByteOfTagAndIndexAndOwnACopy) {
  Bytes data{1, 2, 3};
  // 0x123 is kept as 0x23 and 0x2FF as 0xFF. The source is changed afterwards, so a segment that
  // merely pointed at it would give 9 as its first data byte.
  ZuviBakSegment segment(0x123, 0x2FF, data);
  data[0] = 9;
  EXPECT_EQ(segment.bytes(), (Bytes{0x23, 0xFF, 3, 0, 0, 0, 1, 2, 3}));

  // The length 2 makes the segment 6 + 2 = 8 bytes long; the ninth byte, 0xEE, lies behind it and
  // must be left out without a refusal, as further segments may follow in a file.
  Bytes file{0x10, 0x04, 2, 0, 0, 0, 7, 8, 0xEE};
  auto parsed = ZuviBakSegment::fromBytes(file);
  ASSERT_TRUE(parsed);
  file[6] = 0;
  EXPECT_EQ(parsed->bytes(), (Bytes{0x10, 0x04, 2, 0, 0, 0, 7, 8}));
}

TEST(BackupFile, ProductByteMatchesTheLowByteOfTheProductId) {
  ZuviBak own;
  own.pid = 0x34;
  EXPECT_TRUE(own.matchesProduct(0x1234));
  ZuviBak other;
  other.pid = 0x35;
  EXPECT_FALSE(other.matchesProduct(0x1234));
}

TEST(BackupFile, KeepingTagsDropsTheOthersInOrder) {
  ZuviBak backup = workedBackup();
  // The tags are named in the opposite order to the file's, which shows that the list only selects
  // and the segments keep their places.
  backup.keepTags({29, 3});
  ASSERT_EQ(backup.segments.size(), 2u);
  EXPECT_EQ(backup.segments[0].cmd(), 3);
  EXPECT_EQ(backup.segments[1].cmd(), 29);
  backup.keepTags({});
  EXPECT_TRUE(backup.segments.empty());
}

// Overwrites the length of the segment starting at segmentAt, which sits behind its tag and index,
// and leaves the data as it is. The segment's 6 head bytes must lie within the file. For segmentAt
// 65 and length 73 (0x49), bytes 67 to 70 become 49 00 00 00.
Bytes withLength(Bytes file, std::size_t segmentAt, std::uint32_t length) {
  for (int i = 0; i < 4; ++i) file[segmentAt + 2 + i] = static_cast<std::uint8_t>(length >> (8 * i));
  return file;
}

TEST(BackupFile, DecodingAcceptsOrRefusesAsTheLayoutSays) {
  using E = BackupFileError;
  const Bytes head = cat({header(), {0x34}});
  const Bytes oneSegment = cat({head, {0x10, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x02}});
  Bytes otherVersion = header();
  otherVersion[26] = '1';  // "... 1.1"
  Bytes lowerCase = header();
  lowerCase[0] = 'z';
  Bytes litterAfterZero = header();
  // Starts at 28 so that byte 27 stays zero and still ends the text.
  for (std::size_t i = 28; i < 64; ++i) litterAfterZero[i] = 0xA5;
  // 65 bytes are enough for header and product byte, so the refusal comes from the missing zero
  // and not from the size.
  const Bytes noZero(65, 'A');
  Bytes headerOnlyShort = header();
  // Thirty bytes hold the whole text and its zero, so the file is recognized and then found too
  // short; the 20 bytes below break off inside the text and are no backup at all.
  headerOnlyShort.resize(30);
  Bytes textCutShort = header();
  textCutShort.resize(20);

  struct Case {
    const char* name;
    Bytes file;
    std::optional<E> refusal;  // nullopt: accepted
    std::size_t segments = 0;
  };
  // After the last whole segment, 1 to 5 bytes cannot hold a tag, an index and a length, so they
  // count as trailing; a sixth completes the head of an empty segment. Once a head is complete, a
  // length greater than the bytes left means a truncated file: 3 is refused where 2 remain.
  const Case cases[] = {
      {"empty file", {}, E::notBackup},
      {"no zero byte in the header", noZero, E::notBackup},
      {"other version number", cat({otherVersion, {0x34}}), E::notBackup},
      {"other letter case", cat({lowerCase, {0x34}}), E::notBackup},
      {"other bytes after the first zero", cat({litterAfterZero, {0x34}}), std::nullopt, 0},
      {"header text cut short", textCutShort, E::notBackup},
      {"30 bytes with the header text", headerOnlyShort, E::truncated},
      {"64 bytes: no product byte", header(), E::truncated},
      {"65 bytes: no segments", head, std::nullopt, 0},
      {"one segment", oneSegment, std::nullopt, 1},
      {"1 trailing byte", cat({oneSegment, {0x11}}), E::trailingBytes},
      {"2 trailing bytes", cat({oneSegment, {0x11, 0}}), E::trailingBytes},
      {"3 trailing bytes", cat({oneSegment, {0x11, 0, 1}}), E::trailingBytes},
      {"4 trailing bytes", cat({oneSegment, {0x11, 0, 1, 0}}), E::trailingBytes},
      {"5 trailing bytes", cat({oneSegment, {0x11, 0, 1, 0, 0}}), E::trailingBytes},
      {"6 trailing bytes: an empty segment", cat({oneSegment, {0x11, 0, 0, 0, 0, 0}}), std::nullopt, 2},
      {"length one beyond the end", withLength(oneSegment, 65, 3), E::truncated},
      {"length of the whole file", withLength(oneSegment, 65, 73), E::truncated},
      {"length 2^32 - 6 (wraps to 0 in 32 bits)", withLength(oneSegment, 65, 0xFFFFFFFA), E::truncated},
      {"length 2^32 - 1", withLength(oneSegment, 65, 0xFFFFFFFF), E::truncated},
      {"length 2^31", withLength(oneSegment, 65, 0x80000000), E::truncated},
      {"second segment cut off", cat({oneSegment, {0x11, 0, 4, 0, 0, 0, 1, 2}}), E::truncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = ZuviBak::decode(c.file);
    if (c.refusal) {
      ASSERT_FALSE(decoded.ok());
      EXPECT_EQ(decoded.error(), *c.refusal);
      // fromBytes() gives no reason for a refusal, but must accept and refuse the same files as
      // decode().
      EXPECT_FALSE(ZuviBak::fromBytes(c.file));
    } else {
      ASSERT_TRUE(decoded.ok());
      EXPECT_EQ(decoded->segments.size(), c.segments);
      EXPECT_TRUE(ZuviBak::fromBytes(c.file));
    }
  }
}

// Random files, half of them behind a valid header and product byte: the
// decoder never reads outside the bytes, and what it accepts encodes back
// to the same file.
TEST(BackupFile, RandomBytesNeverCrashAndAcceptedFilesEncodeBack) {
  // The fixed seed repeats the same files on each run, so a failing round can be reproduced.
  std::mt19937 random(20261214);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 120);
  int accepted = 0;
  for (int round = 0; round < 5000; ++round) {
    Bytes file = round % 2 ? cat({header(), {0x34}}) : Bytes{};
    const int extra = length(random);
    for (int i = 0; i < extra; ++i) {
      // Small lengths now and then, so that segments do parse.
      const bool smallLength = (file.size() >= 67 && (file.size() - 67) % 8 < 3);
      // The first segment's length starts at byte 67, after the 65 leading bytes, a tag and an
      // index. From there the first three of each eight bytes (67 to 69, 75 to 77 and so on) are
      // reduced to 0..3. The size is compared with 67 first, as the unsigned subtraction would
      // wrap below it.
      file.push_back(static_cast<std::uint8_t>(smallLength ? byte(random) % 4 : byte(random)));
    }
    const auto decoded = ZuviBak::fromBytes(file);
    if (!decoded) continue;
    ++accepted;
    EXPECT_EQ(decoded->bytes(), file);
  }
  // Without this, a decoder that refused every file would pass, as the loop compares accepted
  // files only.
  EXPECT_GT(accepted, 0);
}

}  // namespace
