// Lighting records: per-layer LED entries, the packed LED byte, colour byte
// orders, the LED map and the colour table.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "records/record_test_util.hpp"
#include "zuvi/api/zuvi_device/structures/ambient_led.hpp"
#include "zuvi/api/zuvi_device/structures/color_table.hpp"
#include "zuvi/api/zuvi_device/structures/led_effect.hpp"
#include "zuvi/api/zuvi_device/structures/led_info.hpp"

namespace {

using namespace records_test;
using namespace zuvi::api::zuvi_device::structures;

// The number of entries is (length - 16) / 8 rounded down, and zero for anything shorter than the
// head. 47 bytes leave 31 after the head, so there are three entries and the 7 spare bytes belong
// to none.
TEST(LedInfo, OneEntryPerWholeEightBytesAfterTheHead) {
  const std::pair<std::size_t, std::size_t> cases[] = {{0, 0}, {16, 0}, {23, 0}, {24, 1}, {40, 3}, {47, 3}};
  for (auto [length, entries] : cases) {
    SCOPED_TRACE(testing::Message() << length << " bytes");
    auto layers = LEDInfo::new_(view_of(Bytes(length, 0))).led_fn();
    ASSERT_EQ(layers.size(), entries);
    for (std::size_t k = 0; k < entries; ++k) {
      // The offset is counted from the start of the buffer, not from the end of the head.
      EXPECT_EQ(layers[k].bytes().offset(), 16 + 8 * k);
      EXPECT_EQ(layers[k].bytes().len(), 8u);
    }
  }
}

TEST(LedInfo, EntriesAreWindowsOntoTheRecord) {
  // Declared outside the block so that the entry outlives the LEDInfo it was cut from.
  std::optional<LedData> layer1;
  Bytes sent;
  {
    auto info = LEDInfo::new_(view_of(Bytes(40, 0)));
    layer1 = info.led_fn()[1];
    // Entry 1 starts at 16 + 8 = 24 and event is its byte 1, which makes it byte 25 of the record.
    layer1->event(7);
    // into_vec hands out a copy, so the later event(8) does not reach sent.
    sent = info.into_vec();
    auto clone = info.deep_clone();
    layer1->event(8);
    EXPECT_EQ(clone.into_vec()[25], 7) << "entries cut before a clone stay with the original";
  }
  EXPECT_EQ(sent[25], 7);
  EXPECT_EQ(layer1->event(), 8) << "an entry keeps the buffer alive after its parent";
}

// The colours start after the two leading bytes, giving (length - 2) / 3 rounded down: 5 bytes
// hold one colour, 11 and 12 bytes hold three. The count byte is set to 2 to show that it has no
// say in the result.
TEST(ColorTable, OneColourPerWholeThreeBytesWhateverTheCountSays) {
  const std::pair<std::size_t, std::size_t> cases[] = {{0, 0}, {4, 0}, {5, 1}, {11, 3}, {12, 3}};
  for (auto [length, colours] : cases) {
    SCOPED_TRACE(testing::Message() << length << " bytes");
    Bytes bytes(length, 0);
    if (length > 0) bytes[0] = 2;  // number_of_colors
    EXPECT_EQ(ColorTable::new_(view_of(bytes)).data().size(), colours);
  }
  auto table = ColorTable::new_(view_of(Bytes(11, 0)));
  table.data()[2].g(0x44);
  // Colour 2 starts at 2 + 2 * 3 = 8, and green is its second byte.
  EXPECT_EQ(table.into_vec()[9], 0x44);
}

// One byte holds three fields: led_mode in bits 0 to 3, color_mode in bits 4 and 5, speed in bits
// 6 and 7. 0xA5 is 10 10 0101, so it reads as speed 2, color_mode 2, led_mode 5. Each write must
// replace its own bits and keep the rest: color_mode 1 gives 10 01 0101, which is 0x95.
TEST(LedData, PackedByteFields) {
  using Write = std::function<std::optional<int>(const LedData&)>;
  struct Case {
    const char* name;
    Write write;
    std::optional<int> returned;
    std::uint8_t byte;
  };
  // Converts to optional<int> so that writers with different result types fit one table column; an
  // absent result stays absent.
  auto as_int = [](OptU8 v) { return v ? std::optional<int>(*v) : std::nullopt; };
  const Case cases[] = {
      {"color_mode 1", [&](const LedData& d) { return as_int(d.color_mode(1)); }, 1, 0x95},
      {"speed 3", [&](const LedData& d) { return as_int(d.speed(3)); }, 3, 0xE5},
      {"led_mode 0", [&](const LedData& d) { return as_int(d.led_mode(0)); }, 0, 0xA0},
      {"led_mode 0x13 keeps the low bits, returns the value", [&](const LedData& d) { return as_int(d.led_mode(0x13)); },
       0x13, 0xA3},
      {"color_mode 5", [&](const LedData& d) { return as_int(d.color_mode(5)); }, 5, 0x95},
      {"speed 0x41", [&](const LedData& d) { return as_int(d.speed(0x41)); }, 0x41, 0x65},
      {"led_color_speed (15, 3, 3)",
       [&](const LedData& d) {
         // This setter returns all three fields as one struct, so the row reduces a correct answer
         // to 0 for the integer column.
         auto r = d.led_color_speed(LedColorSpeed{15, 3, 3});
         return r == LedColorSpeed{15, 3, 3} ? std::optional<int>(0) : std::nullopt;
       },
       0, 0xFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = LEDInfo::new_(view_of({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xA5, 0, 0, 0, 0, 0, 0, 0}));
    auto layer = info.led_fn().at(0);
    EXPECT_EQ(layer.led_mode(), 5);
    EXPECT_EQ(layer.color_mode(), 2);
    EXPECT_EQ(layer.speed(), 2);
    EXPECT_EQ(layer.led_color_speed(), (LedColorSpeed{5, 2, 2}));
    // The returned value is the one passed in, not the one stored. For speed 0x41 only the low two
    // bits are kept, so the setter reports 0x41 although the field then reads 1.
    EXPECT_EQ(c.write(layer), c.returned);
    EXPECT_EQ(info.into_vec()[16], c.byte);
  }
}

// The setters differ when the bytes are missing. A single packed field reports nullopt, whereas
// the combined setters led_color_speed and color give back their argument even when nothing was
// stored. Their result therefore says nothing about whether the write took place.
TEST(LedData, OutOfReachPackedByteAndColour) {
  LedData nothing(view_of({}));
  EXPECT_EQ(nothing.led_mode(), std::nullopt);
  EXPECT_EQ(nothing.speed(1), std::nullopt);
  EXPECT_EQ(nothing.led_color_speed(), std::nullopt);
  EXPECT_EQ(nothing.led_color_speed(LedColorSpeed{1, 2, 3}), (LedColorSpeed{1, 2, 3}));
  EXPECT_EQ(nothing.color(), std::nullopt);
  EXPECT_EQ(nothing.color(Rgb{1, 2, 3}), (Rgb{1, 2, 3}));

  LedData five(view_of({0, 0, 0, 0, 0x10}));
  EXPECT_EQ(five.color(), std::nullopt) << "green and blue are missing";
  // Red sits at byte 4, the last of the five. Colour bytes are stored as far as they fit, unlike a
  // plain multi-byte field, which is written whole or not at all.
  five.color(Rgb{0xAA, 0xBB, 0xCC});
  EXPECT_EQ(five.bytes().into_vec(), (Bytes{0, 0, 0, 0, 0xAA})) << "red alone is within reach";

  LedData full(view_of({0, 0, 0, 0, 0x10, 0x20, 0x30, 0}));
  EXPECT_EQ(full.color(), (Rgb{0x10, 0x20, 0x30}));
}

// A word carries alpha in its top byte, then red, green and blue: 0x80112233 is stored as 11 22 33
// 80. This is not the little-endian order of the plain fields. The profile colours start at byte
// 8, four bytes apart, so profile 3 is at 8 + 3 * 4 = 20.
TEST(LedEffect, ColourWordsAreStoredRedGreenBlueAlpha) {
  using Word = OptU32 (*)(const LedEffect&, OptU32);
  struct Case {
    const char* name;
    Word word;
    std::size_t offset;
  };
  const Case cases[] = {
      {"profile 0", [](const LedEffect& e, OptU32 v) { return e.profile_color(0, v); }, 8},
      {"profile 3", [](const LedEffect& e, OptU32 v) { return e.profile_color(3, v); }, 20},
      {"numlock", [](const LedEffect& e, OptU32 v) { return e.numlock_color(v); }, 24},
      {"capslock", [](const LedEffect& e, OptU32 v) { return e.capslock_color(v); }, 28},
      {"scrolllock", [](const LedEffect& e, OptU32 v) { return e.scrolllock_color(v); }, 32},
      {"socd", [](const LedEffect& e, OptU32 v) { return e.socd_color(v); }, 36},
      {"fn_diff", [](const LedEffect& e, OptU32 v) { return e.fn_diff_color(v); }, 40},
      {"tap", [](const LedEffect& e, OptU32 v) { return e.tap_color(v); }, 44},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 48 bytes is just enough for the last word, tap, at bytes 44 to 47.
    auto effect = LedEffect::new_(view_of(Bytes(48, 0)));
    EXPECT_EQ(c.word(effect, 0x80112233u), 0x80112233u);
    EXPECT_EQ(effect.bytes().vec(c.offset, 4), (Bytes{0x11, 0x22, 0x33, 0x80}));
    EXPECT_EQ(c.word(effect, std::nullopt), 0x80112233u);
    Bytes expected(48, 0);
    std::copy_n(Bytes{0x11, 0x22, 0x33, 0x80}.begin(), 4, expected.begin() + static_cast<std::ptrdiff_t>(c.offset));
    EXPECT_EQ(effect.into_vec(), expected) << "only the word's own bytes change";
  }
}

// With 20 bytes, profile 2 at bytes 16 to 19 is the last word that fits.
TEST(LedEffect, ColourWordsBeyondTheRecord) {
  auto effect = LedEffect::new_(view_of(counting(20)));
  EXPECT_EQ(effect.profile_color(2), 0x13101112u) << "bytes 16-19 read as alpha 0x13, red 0x10";
  EXPECT_EQ(effect.profile_color(3), std::nullopt);
  EXPECT_EQ(effect.numlock_color(), std::nullopt);
  EXPECT_EQ(effect.numlock_color(0x01020304), 0x01020304u) << "the setter returns the value given";
  // An index past 3 is refused for writes too, with nullopt as the answer. That differs from a
  // valid word beyond the record's end, whose setter echoes the value.
  EXPECT_EQ(effect.profile_color(4), std::nullopt);
  EXPECT_EQ(effect.profile_color(4, 0x01020304), std::nullopt);
  EXPECT_EQ(effect.into_vec(), counting(20));
}

// The effect colour has only three bytes of its own, since byte 3 is the switch. A read fills in
// alpha 0xFF, and a write drops the alpha it is given.
TEST(LedEffect, EffectColourIsOpaqueAndLeavesTheSwitchAlone) {
  auto effect = LedEffect::new_(view_of({0x11, 0x22, 0x33, 0x01, 0, 0, 0, 0}));
  EXPECT_EQ(effect.color(), 0xFF112233u);
  // The argument comes back unchanged, with alpha 0; reading the colour again would give
  // 0xFF445566.
  EXPECT_EQ(effect.color(0x00445566), 0x00445566u);
  EXPECT_EQ(effect.bytes().vec(0, 4), (Bytes{0x44, 0x55, 0x66, 0x01}));

  auto three = LedEffect::new_(view_of({0x11, 0x22, 0x33}));
  EXPECT_EQ(three.color(), std::nullopt) << "reading needs the switch byte as well";
  EXPECT_EQ(three.r(), 0x11);
  EXPECT_EQ(three.b(), 0x33);
  // Writing does not need the switch byte, so a colour can be stored in a record from which it
  // cannot be read back.
  EXPECT_EQ(three.color(0xFFAABBCC), 0xFFAABBCCu);
  EXPECT_EQ(three.into_vec(), (Bytes{0xAA, 0xBB, 0xCC}));

  auto two = LedEffect::new_(view_of({0, 0}));
  EXPECT_EQ(two.color(0x00AABBCC), 0x00AABBCCu);
  EXPECT_EQ(two.into_vec(), (Bytes{0xAA, 0xBB})) << "red and green are written, blue is out of reach";
}

TEST(AmbientLed, ColoursAreRedGreenBlueWithoutAlpha) {
  struct Case {
    const char* name;
    OptU32 (AmbientLED::*color)(OptU32) const;
    std::size_t offset;
  };
  const Case cases[] = {
      {"color", &AmbientLED::color, 5}, {"color1", &AmbientLED::color1, 9}, {"color2", &AmbientLED::color2, 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto strip = AmbientLED::new_(view_of(Bytes(36, 0)));
    // The colour is placed as raw bytes, so the read is checked without relying on the setter.
    strip.bytes().vec(c.offset, 3, Bytes{0x11, 0x22, 0x33});
    EXPECT_EQ((strip.*c.color)(std::nullopt), 0x00112233u);
    EXPECT_EQ((strip.*c.color)(0xFFAABBCC), 0xFFAABBCCu);
    // Starts one byte early and ends one byte late, so a stray alpha byte or a shifted write would
    // show in the zeros on either side.
    EXPECT_EQ(strip.bytes().vec(c.offset - 1, 5), (Bytes{0, 0xAA, 0xBB, 0xCC, 0}));
  }
  // Red at byte 5 is the only colour byte in a six-byte record: too little to read a colour, but
  // enough to store part of one.
  auto cut = AmbientLED::new_(view_of(Bytes(6, 0)));
  EXPECT_EQ(cut.color(), std::nullopt);
  EXPECT_EQ(cut.color(0x00AABBCC), 0x00AABBCCu);
  EXPECT_EQ(cut.into_vec(), (Bytes{0, 0, 0, 0, 0, 0xAA}));
}

// The map is 16 bytes from byte 20, one bit per LED with the lowest bit first: flag i is bit i % 8
// of byte 20 + i / 8. 0x05 in the first byte therefore sets flags 0 and 2.
TEST(AmbientLed, LedMap) {
  Bytes bytes(36, 0);
  bytes[20] = 0x05;
  auto strip = AmbientLED::new_(view_of(bytes));
  auto flags = strip.led_map();
  ASSERT_TRUE(flags);
  ASSERT_EQ(flags->size(), 128u);
  for (std::size_t i = 0; i < 128; ++i) EXPECT_EQ((*flags)[i], i == 0 || i == 2) << "flag " << i;

  std::vector<bool> first_ten(128, false);
  std::fill_n(first_ten.begin(), 10, true);
  EXPECT_EQ(strip.led_map(first_ten), first_ten);
  Bytes expected(16, 0);
  // Ten flags fill the first byte and the two low bits of the second.
  expected[0] = 0xFF;
  expected[1] = 0x03;
  EXPECT_EQ(strip.bytes().vec(20, 16), expected);

  // The setter wants exactly 128 flags; with 127 it returns nullopt and leaves the stored map
  // alone.
  EXPECT_EQ(strip.led_map(std::vector<bool>(127, true)), std::nullopt);
  EXPECT_EQ(strip.bytes().vec(20, 16), expected);

  auto cut = AmbientLED::new_(view_of(Bytes(35, 0)));
  EXPECT_EQ(logged_by([&] { EXPECT_EQ(cut.led_map(), std::nullopt); }),
            "[debug] Index out of bounds for bytes: 20 + 16 > 35\n");
  // The fields ahead of the map are not affected by its being cut off.
  EXPECT_EQ(cut.res2(), 0u);
}

// A colour and the packed byte are read and written in one step: a reader
// never sees half of a colour, and a write of one packed field never
// restores an older value of another.
TEST(LightingConcurrency, CompositeAccessorsAreNeverSeenHalfDone) {
  auto strip = AmbientLED::new_(view_of(Bytes(36, 0)));
  auto info = LEDInfo::new_(view_of(Bytes(24, 0)));
  auto layer = info.led_fn().at(0);
  std::atomic<bool> done{false};
  // Both threads increment lost, so it has to be atomic.
  std::atomic<int> torn{0}, lost{0};

  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) {
      // Each colour repeats a single byte, so a mix of two writes, such as 0x112222, equals
      // neither of them and is counted as torn.
      strip.color(i % 2 ? 0x111111u : 0x222222u);
      // led_mode shares its byte with the speed that the main thread keeps writing. Each thread is
      // the only writer of its own field, so reading back another value means the other thread's
      // update put old bits back.
      layer.led_mode(static_cast<std::uint8_t>(i % 16));
      if (layer.led_mode() != i % 16) ++lost;
    }
    done = true;
  });
  while (!done) {
    auto colour = strip.color();
    // Zero is accepted because the buffer starts out cleared and the writer may not have stored
    // its first colour yet.
    if (colour != 0u && colour != 0x111111u && colour != 0x222222u) ++torn;
    for (std::uint8_t s = 0; s < 4; ++s) {
      layer.speed(s);
      if (layer.speed() != s) ++lost;
    }
  }
  // The writer uses locals by reference, so it must be finished before the counters are judged and
  // before those locals are destroyed.
  writer.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(lost, 0);
}

}  // namespace
