/*
 * Checks a synchronous cursor over a QByteArray that its creator owns. Calls without a value read
 * at the position, calls with a value write there, and both move it on by the width they cover. A
 * fixed buffer makes an access past its end throw, while a growable one is extended with zero
 * bytes.
 */
#include "logic/streams/memory_stream.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Taking int lets callers write bytes above 0x7F, such as 0xFE, in braces without a narrowing
// error.
QByteArray bytesOf(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int value : values) bytes.append(char(value));
  return bytes;
}

TEST(MemoryStream, ReadsLittleAndBigEndianValues) {
  QByteArray buffer = bytesOf({0x12, 0x34, 0x56, 0x78, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x80});
  MemoryStream stream(buffer);
  EXPECT_EQ(stream.u16(Endian::big), 0x1234);
  EXPECT_EQ(stream.u16(), 0x7856);
  EXPECT_EQ(stream.i16(), -2);
  EXPECT_EQ(stream.i16(Endian::big), -1);
  EXPECT_EQ(stream.position(), 8);
  stream.setPosition(0);
  EXPECT_EQ(stream.u32(), 0x78563412u);
  EXPECT_EQ(stream.i32(), -2);
  stream.setPosition(0);
  EXPECT_EQ(stream.u32(Endian::big), 0x12345678u);
  // The bytes FE FF FF FF that gave -2 low byte first now read as 0xFEFFFFFF, which is -16777217.
  EXPECT_EQ(stream.i32(Endian::big), -16777217);
  EXPECT_EQ(stream.i8(), -1);
  EXPECT_EQ(stream.u8(), 0x80);
  EXPECT_TRUE(stream.eof());
}

TEST(MemoryStream, ReadPastTheEndOfAFixedBufferFailsAndChangesNothing) {
  QByteArray buffer = bytesOf({1, 2, 3});
  MemoryStream stream(buffer);
  stream.setPosition(2);
  // One byte is left at position 2 and each call needs at least two, so even the writes must fail
  // before they store anything.
  for (auto read : std::initializer_list<std::function<void()>>{
           [&] { stream.u16(); }, [&] { stream.u32(); }, [&] { stream.bytes(2); },
           [&] { stream.u16(quint16(7)); }, [&] { stream.words({1}); }}) {
    try {
      read();
      FAIL() << "read past the end succeeded";
    } catch (const MemoryStreamError& error) {
      EXPECT_STREQ(error.what(), "Out of range and not growable");
    }
    EXPECT_EQ(stream.position(), 2);
    EXPECT_EQ(buffer, bytesOf({1, 2, 3}));
  }
  EXPECT_EQ(stream.u8(), 3);
}

TEST(MemoryStream, SkipMovesWithoutLengthTestAndEofFollowsThePosition) {
  QByteArray buffer = bytesOf({9});
  MemoryStream stream(buffer);
  EXPECT_FALSE(stream.eof());
  stream.skip();
  EXPECT_TRUE(stream.eof());
  stream.skip();
  EXPECT_EQ(stream.position(), 2);
  EXPECT_TRUE(stream.eof());
  EXPECT_THROW(stream.u8(), MemoryStreamError);
}

TEST(MemoryStream, WritesReachTheCreatorsBuffer) {
  QByteArray buffer = bytesOf({0, 0, 0, 0, 0, 0});
  // QByteArray shares its storage until a write, so this copy shows that the stream's writes
  // detach the buffer first.
  const QByteArray untouchedCopy = buffer;
  MemoryStream stream(buffer);
  EXPECT_EQ(stream.u8(quint8(0xAB)), 0xAB);
  EXPECT_EQ(stream.u16(quint16(0x1234)), 0x1234);
  EXPECT_EQ(stream.words({0xBEEF}), QList<quint16>{0xBEEF});
  EXPECT_EQ(buffer, bytesOf({0xAB, 0x34, 0x12, 0xEF, 0xBE, 0}));
  EXPECT_EQ(untouchedCopy, bytesOf({0, 0, 0, 0, 0, 0}));
  // A value is always stored low byte first; the answer follows the endianness.
  stream.setPosition(0);
  EXPECT_EQ(stream.u16(quint16(0x1234), Endian::big), 0x3412);
}

TEST(MemoryStream, GrowableStreamExtendsWithZeros) {
  QByteArray buffer;
  MemoryStream stream(buffer, true);
  EXPECT_EQ(stream.u16(quint16(0x0102)), 0x0102);
  EXPECT_EQ(buffer, bytesOf({0x02, 0x01}));
  // Reading at the end grows the buffer from 2 to 6 bytes; two skips then reach position 8, so
  // reading one byte makes it 9.
  EXPECT_EQ(stream.u32(), 0u);
  EXPECT_EQ(buffer.size(), 6);
  stream.skip();
  stream.skip();
  EXPECT_EQ(stream.bytes(1), bytesOf({0}));
  EXPECT_EQ(buffer.size(), 9);
}

TEST(MemoryStream, BytesCopiesAndZeroCountStaysPut) {
  QByteArray buffer = bytesOf({1, 2, 3});
  MemoryStream stream(buffer);
  EXPECT_TRUE(stream.bytes(0).isEmpty());
  EXPECT_EQ(stream.position(), 0);
  QByteArray copy = stream.bytes(2);
  EXPECT_EQ(copy, bytesOf({1, 2}));
  copy[0] = 9;
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(stream.position(), 2);
}

TEST(MemoryStream, NegativePositionOrCountIsOutOfRangeEvenWhenGrowable) {
  QByteArray buffer = bytesOf({1, 2});
  MemoryStream stream(buffer, true);
  // Growing only helps past the end: a negative count or position throws and leaves the size at 2.
  EXPECT_THROW(stream.bytes(-1), MemoryStreamError);
  stream.setPosition(-1);
  EXPECT_THROW(stream.u8(), MemoryStreamError);
  EXPECT_EQ(buffer.size(), 2);
}

}  // namespace
