// The byte view every record wraps: reach, little-endian fields, byte
// sequences, windows, sharing and copying.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "record_test_util.hpp"
#include "zuvi/api/zuvi_device/structures/byte_array.hpp"

namespace {

using namespace records_test;
using zuvi::api::zuvi_device::structures::ByteArray;

TEST(ByteView, FieldsAreAbsentAndUnwrittenBeyondTheBufferEnd) {
  struct Case {
    const char* name;
    std::size_t size, offset, width;
    bool present;
  };
  // A field is present when offset plus width does not pass the size: 3 + 4 = 7 fits, 4 + 4 does
  // not. In the last case the sum wraps round to 0, so a check that simply added the two would let
  // it through.
  const Case cases[] = {
      {"u8 at the last byte", 7, 6, 1, true},   {"u16 across the end", 7, 6, 2, false},
      {"u32 across the end", 7, 4, 4, false},   {"u32 ending at the end", 7, 3, 4, true},
      {"u8 at the end", 7, 7, 1, false},        {"u8 of an empty buffer", 0, 0, 1, false},
      {"u16 far beyond", 7, SIZE_MAX - 1, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fill 0xAB differs from the 0x11 bytes written below, so even a partly written field
    // would be noticed.
    auto view = view_of(Bytes(c.size, 0xAB));
    bool read = false, written = false;
    switch (c.width) {
      case 1: read = view.u8(c.offset).has_value(); written = view.u8(c.offset, 0x11).has_value(); break;
      case 2: read = view.u16(c.offset).has_value(); written = view.u16(c.offset, 0x1111).has_value(); break;
      case 4: read = view.u32(c.offset).has_value(); written = view.u32(c.offset, 0x11111111).has_value(); break;
    }
    EXPECT_EQ(read, c.present);
    EXPECT_EQ(written, c.present);
    if (!c.present) {
      EXPECT_EQ(view.into_vec(), Bytes(c.size, 0xAB)) << "a write out of reach changed bytes";
    }
  }
}

TEST(ByteView, MultiByteFieldsAreLittleEndianAndUnaligned) {
  auto view = view_of(Bytes(10, 0));
  EXPECT_EQ(view.u16(2, 0x1234), 0x1234);
  // Offset 5 is not a multiple of four, so the access must not depend on alignment.
  EXPECT_EQ(view.u32(5, 0xA1B2C3D4u), 0xA1B2C3D4u);
  EXPECT_EQ(view.into_vec(), (Bytes{0, 0, 0x34, 0x12, 0, 0xD4, 0xC3, 0xB2, 0xA1, 0}));
  EXPECT_EQ(view.read_u16(2), 0x1234);
  EXPECT_EQ(view.read_u32(5), 0xA1B2C3D4u);

  // The same bytes are read both ways: FF FF is -1 signed and 65535 unsigned, and 00 80 is 0x8000,
  // the lowest signed value.
  auto ones = view_of({0xFF, 0xFF, 0x00, 0x80});
  EXPECT_EQ(ones.i16(0), -1);
  EXPECT_EQ(ones.u16(0), 65535);
  EXPECT_EQ(ones.read_i16(2), -32768);
  // -2 is 0xFFFE, so the low byte at offset 0 becomes 0xFE.
  EXPECT_EQ(ones.i16(0, -2), -2);
  EXPECT_EQ(ones.read_u8(0), 0xFE);
}

// Without a length a read runs to the buffer end and a write takes the size of its value. With a
// length, a write needs at least that many bytes, stores exactly that many and still returns the
// whole value: six bytes given with length 2 change offsets 4 and 5 alone. A refused call leaves
// the buffer as it was.
TEST(ByteView, ByteSequenceRule) {
  struct Case {
    const char* name;
    std::size_t offset;
    std::optional<std::size_t> length;
    std::optional<Bytes> value;
    std::optional<Bytes> result;
    Bytes after;  // the 10-byte buffer afterwards
  };
  const Bytes base = counting(10);
  const Case cases[] = {
      {"read to the end", 4, std::nullopt, std::nullopt, Bytes{4, 5, 6, 7, 8, 9}, base},
      {"read at the end is empty", 10, std::nullopt, std::nullopt, Bytes{}, base},
      {"read beyond the end", 12, std::nullopt, std::nullopt, std::nullopt, base},
      {"read with a length", 2, 3, std::nullopt, Bytes{2, 3, 4}, base},
      {"read a length past the end", 8, 3, std::nullopt, std::nullopt, base},
      {"write shorter than the length", 4, 5, Bytes{1, 2, 3}, std::nullopt, base},
      {"write longer than the length", 4, 2, Bytes{0xA, 0xB, 0xC, 0xD, 0xE, 0xF},
       Bytes{0xA, 0xB, 0xC, 0xD, 0xE, 0xF}, Bytes{0, 1, 2, 3, 0xA, 0xB, 6, 7, 8, 9}},
      {"write past the end", 8, std::nullopt, Bytes{1, 2, 3}, std::nullopt, base},
      {"write up to the end", 7, std::nullopt, Bytes{1, 2, 3}, Bytes{1, 2, 3}, Bytes{0, 1, 2, 3, 4, 5, 6, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = view_of(base);
    EXPECT_EQ(view.vec(c.offset, c.length, c.value), c.result);
    EXPECT_EQ(view.into_vec(), c.after);
  }
}

TEST(ByteView, SubViewIsAWindowOntoTheParentBuffer) {
  auto parent = view_of(counting(40));
  // Offsets in a window count from its start, so index 0 here is byte 16 of the parent.
  auto window = parent.ref_at(16, 8);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->offset(), 16u);
  EXPECT_EQ(window->len(), 8u);
  EXPECT_EQ(window->into_vec(), counting(8, 16));
  // Fields reach past the window's own length, up to the buffer's end.
  EXPECT_EQ(window->u8(10), 26);
  // 16 + 23 = 39 is the last byte of the buffer; index 24 would be byte 40.
  EXPECT_EQ(window->u8(23), 39);
  EXPECT_FALSE(window->u8(24));

  window->u8(0, 0xEE);
  EXPECT_EQ(parent.read_u8(16), 0xEE);
  // Byte 18 of the parent is byte 2 of the window. Both directions are tried because the two views
  // share one buffer.
  parent.u16(18, 0xBEEF);
  EXPECT_EQ(window->read_u16(2), 0xBEEF);

  // A window of a window counts from the inner view's start.
  auto inner = window->ref_at(4, 2);
  ASSERT_TRUE(inner);
  // 16 + 4 = 20: the stored offset is absolute, not relative to the outer window.
  EXPECT_EQ(inner->offset(), 20u);
  EXPECT_EQ(inner->into_vec(), (Bytes{20, 21}));
}

TEST(ByteView, SubViewOutOfBoundsIsLoggedAndAbsent) {
  auto view = view_of(counting(40));
  std::optional<RwBytes> window;
  EXPECT_EQ(logged_by([&] { window = view.ref_at(30, 20); }), "[debug] Index out of bounds for bytes: 30 + 20 > 40\n");
  EXPECT_FALSE(window);

  auto inner = view.ref_at(10, 5);
  // The log gives the absolute start, 10 + 25 = 35. What counts is the 40-byte buffer, not the
  // inner view's own length of 5.
  EXPECT_EQ(logged_by([&] { window = inner->ref_at(25, 6); }), "[debug] Index out of bounds for bytes: 35 + 6 > 40\n");
  EXPECT_FALSE(window);

  // 40 + 0 does not pass the end, so an empty window there is valid and nothing is logged.
  EXPECT_EQ(logged_by([&] { window = view.ref_at(40, 0); }), "");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->len(), 0u);
  EXPECT_TRUE(window->into_vec().empty());
}

TEST(ByteView, SharedViewsSeeWritesAndDeepClonesDoNot) {
  auto first = ByteArray::new_(view_of(counting(8)));
  // Building a record from another record's view shares the buffer; deep_clone gives the copy a
  // buffer of its own.
  auto second = ByteArray::new_(first.bytes());
  auto copy = first.deep_clone();

  first.bytes().u8(3, 0x99);
  EXPECT_EQ(second.bytes().read_u8(3), 0x99);
  EXPECT_EQ(copy.bytes().read_u8(3), 3);
  copy.bytes().u8(0, 0x77);
  EXPECT_EQ(first.bytes().read_u8(0), 0);

  // A clone of a window copies the whole buffer and keeps the window.
  auto window = first.bytes().ref_at(2, 3);
  auto cloned = window->deep_clone();
  EXPECT_EQ(cloned.offset(), 2u);
  EXPECT_EQ(cloned.len(), 3u);
  EXPECT_EQ(cloned.into_vec(), (Bytes{2, 0x99, 4}));
  // Index 4 of the clone is byte 2 + 4 = 6, beyond its three-byte window. It is readable because
  // the whole buffer was copied.
  EXPECT_EQ(cloned.read_u8(4), 6) << "bytes outside the window are copied too";
  cloned.u8(0, 0x55);
  EXPECT_EQ(window->read_u8(0), 2);

  // Replacing a record's view points it at another buffer.
  second.bytes(view_of({7, 7}));
  EXPECT_EQ(second.into_vec(), (Bytes{7, 7}));
  // The first record keeps its old buffer; replacing the view affected just the second one.
  EXPECT_EQ(first.into_vec().size(), 8u);
}

TEST(ByteView, EmptyRecordHasNoFields) {
  auto record = ByteArray::empty();
  EXPECT_FALSE(record.bytes().u8(0, 1));
  EXPECT_FALSE(record.bytes().u16(0));
  // Offset 0 is also the end of an empty buffer, so reading gives an empty sequence, whereas a
  // field or a one-byte write is absent.
  EXPECT_EQ(record.data(), Bytes{});
  EXPECT_FALSE(record.data(Bytes{1}));
  EXPECT_TRUE(record.into_vec().empty());
  auto clone = record.deep_clone();
  EXPECT_TRUE(clone.into_vec().empty());
  // Even with nothing to copy, the clone must not share the original's buffer.
  EXPECT_NE(clone.bytes().bytes(), record.bytes().bytes());
}

TEST(ByteView, ByteArrayDataCoversTheWholeRecord) {
  auto record = ByteArray::new_(view_of(counting(5)));
  EXPECT_EQ(record.data(), counting(5));
  EXPECT_EQ(record.data(Bytes{9, 9, 9}), (Bytes{9, 9, 9}));
  EXPECT_EQ(record.into_vec(), (Bytes{9, 9, 9, 3, 4}));
  // Six bytes do not fit into five, and the refusal must not leave a partial write behind.
  EXPECT_FALSE(record.data(Bytes(6, 1)));
  EXPECT_EQ(record.into_vec(), (Bytes{9, 9, 9, 3, 4}));
}

TEST(ByteView, DebugTextShowsTheLockAndTheWindow) {
  auto view = view_of(counting(56));
  EXPECT_EQ(view.debug_string(), "RwBytes { bytes: Mutex { is_locked: false, has_waiters: false }, offset: 0, len: 56 }");
  EXPECT_EQ(view.ref_at(4, 8)->debug_string(),
            "RwBytes { bytes: Mutex { is_locked: false, has_waiters: false }, offset: 4, len: 8 }");

  // While one thread holds the lock another waits for it.
  std::atomic<bool> waiter_done{false};
  std::string while_held, while_waited;
  std::thread waiter;
  // The callback runs with the buffer's lock held. The debug text is taken inside it, so
  // debug_string has to report the lock without waiting for it.
  view.with_field(0, 1, [&](std::span<std::uint8_t>) {
    while_held = view.debug_string();
    waiter = std::thread([&] {
      view.u8(0, 1);
      waiter_done = true;
    });
    while (!view.bytes()->mutex().has_waiters()) std::this_thread::yield();
    // Reached only after the mutex has reported a waiter, which makes the second text independent
    // of thread timing.
    while_waited = view.debug_string();
    EXPECT_FALSE(waiter_done);
    return 0;
  });
  // Joining has to wait until with_field has returned: inside the callback it would block for
  // good, as the waiter needs the lock held there.
  waiter.join();
  EXPECT_EQ(while_held, "RwBytes { bytes: Mutex { is_locked: true, has_waiters: false }, offset: 0, len: 56 }");
  EXPECT_EQ(while_waited, "RwBytes { bytes: Mutex { is_locked: true, has_waiters: true }, offset: 0, len: 56 }");
  EXPECT_EQ(view.read_u8(0), 1);
}

}  // namespace
