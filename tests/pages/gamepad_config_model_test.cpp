// The gamepad page's rules without a window: the controller type and
// switches a record holds and how they are written, binding an input to a
// key and unbinding a key in the record's map, and the raw view's text.
#include <gtest/gtest.h>

#include <vector>

#include "pages/gamepad/gamepad_config_model.hpp"

namespace {

using namespace gamepad_config;
using zuvi::api::zuvi_device::structures::Bytes;
using zuvi::api::zuvi_device::structures::RwBytes;

// The byte of a free slot. It is 255, so 255 can never serve as a key number.
constexpr std::uint8_t kNone = kUnbound;
// The map follows four header bytes and eight points of two bytes: 4 + 16 = 20. With its 36 slots
// the record ends at 20 + 36 = 56.
constexpr std::size_t kMapAt = 20;
constexpr std::size_t kRecordSize = 56;

// A gamepad record as the device lays it out: type, option, res (u16),
// eight points, then the 36 map slots (all unbound unless given).
Bytes recordBytes(std::uint8_t type, std::uint8_t option, std::vector<std::pair<int, std::uint8_t>> bound = {}) {
  // The two bytes of res differ, so reading them in the wrong order would show: low byte first
  // they give 0x1234, which is the 4660 in the raw view.
  Bytes bytes{type, option, 0x34, 0x12};
  for (std::uint8_t point = 0; point < 8; ++point) {
    // One coordinate rises while the other falls, from (0, 255) to (210, 45), so no two points are
    // alike and a swapped pair or a shifted offset shows up.
    bytes.push_back(std::uint8_t(point * 30));
    bytes.push_back(std::uint8_t(255 - point * 30));
  }
  // Only the bytes from 20 on are new here and take the fill value. This has to come before the
  // loop below, which writes into the map by index.
  bytes.resize(kRecordSize, kNone);
  // The slot is not checked, so callers must stay within 0 to 35.
  for (const auto& [slot, key] : bound) bytes[kMapAt + std::size_t(slot)] = key;
  return bytes;
}

GamePadCfg record(Bytes bytes) { return GamePadCfg::new_(RwBytes::new_(std::move(bytes))); }

// The default mode is the one bindInput accepts as a gamepad input; one case below passes 0 to get
// a row of another kind. The slot is signed so that -1 can be tried.
KeyLayout input(std::int64_t slot, std::int64_t mode = 240) {
  return KeyLayout::paletteKey(QStringLiteral("input"), mode, slot);
}

TEST(GamepadConfigModel, TypeAndSwitchesAsTheRecordHoldsThem) {
  struct Case {
    const char* what;
    Bytes bytes;
    ControllerType type;
    bool classic;
    Options options;
  };
  // The switches are bits 0, 1 and 2 in the order of the Options fields, so 0b110 reads as {false,
  // true, true}. 0xF8 has those three bits clear and reads as no switch set. Off counts as having
  // classic inputs.
  const Case cases[] = {
      {"off", recordBytes(0, 0), ControllerType::off, true, {false, false, false}},
      {"classic", recordBytes(1, 0b001), ControllerType::classic, true, {true, false, false}},
      {"Xbox", recordBytes(2, 0b110), ControllerType::xbox, false, {false, true, true}},
      {"an unknown type shows as classic", recordBytes(5, 0b101), ControllerType::classic, true, {true, false, true}},
      {"bits above the third are not switches", recordBytes(2, 0xF8), ControllerType::xbox, false, {}},
      {"a record without the fields", {}, ControllerType::off, true, {false, false, false}},
  };
  for (const Case& c : cases) {
    const GamePadCfg r = record(c.bytes);
    EXPECT_EQ(controllerType(r), c.type) << c.what;
    EXPECT_EQ(classicInputs(r), c.classic) << c.what;
    EXPECT_EQ(options(r), c.options) << c.what;
  }
}

TEST(GamepadConfigModel, SettingsAreWrittenAsThePositionAndTheThreeBits) {
  struct Case {
    ControllerType type;
    Options options;
    std::uint8_t typeByte;
    std::uint8_t optionByte;
  };
  const Case cases[] = {
      {ControllerType::off, {false, false, false}, 0, 0},
      {ControllerType::classic, {true, false, true}, 1, 0b101},
      {ControllerType::xbox, {false, true, false}, 2, 0b010},
      {ControllerType::xbox, {true, true, true}, 2, 0b111},
  };
  for (const Case& c : cases) {
    // A type the program does not know and bits it does not use are replaced.
    const Bytes before = recordBytes(5, 0xF8, {{0, 3}});
    // The record gets a copy, so `before` still holds the starting bytes from which the expected
    // result is built.
    GamePadCfg r = record(before);
    applySettings(r, c.type, c.options);
    Bytes expected = before;
    expected[0] = c.typeByte;
    // The whole option byte is replaced: 0xF8 with the first and third switch on becomes 0b101,
    // not 0xFD.
    expected[1] = c.optionByte;
    // Comparing all the bytes also proves that res, the points and the bound slot 0 are left as
    // they were.
    EXPECT_EQ(r.into_vec(), expected) << int(c.typeByte) << " " << int(c.optionByte);
  }
}

TEST(GamepadConfigModel, ADroppedInputBindsItsSlotToTheKeyAndTheKeyToNothingElse) {
  struct Case {
    const char* what;
    Bytes bytes;
    ControllerType type;
    int key;
    KeyLayout row;
    Drop result;
    std::vector<std::pair<int, std::uint8_t>> changed;  // slots that differ afterwards
  };
  // In the first case key 7 drives slots 3 and 10; binding slot 29 to it frees both, while slot 0
  // on key 1 stays. Repeating a binding still reports bound, and each refusal has an empty change
  // list, so the record must come out as it went in.
  const Case cases[] = {
      {"Xbox A on key 7, which drove two inputs", recordBytes(2, 0, {{3, 7}, {10, 7}, {0, 1}}), ControllerType::xbox, 7,
       input(29), Drop::bound, {{3, kNone}, {10, kNone}, {29, 7}}},
      {"the input moves from its old key", recordBytes(1, 0, {{0, 1}}), ControllerType::classic, 2, input(0),
       Drop::bound, {{0, 2}}},
      {"the same binding again changes nothing", recordBytes(1, 0, {{14, 4}}), ControllerType::classic, 4, input(14),
       Drop::bound, {}},
      {"a slot the Xbox type leaves empty", recordBytes(2, 0), ControllerType::xbox, 1, input(6),
       Drop::unsupportedInput, {}},
      {"the same slot is an input of the classic type", recordBytes(1, 0), ControllerType::classic, 1, input(6),
       Drop::bound, {{6, 1}}},
      {"an unknown type uses the classic inputs", recordBytes(5, 0), ControllerType::classic, 3, input(28), Drop::bound,
       {{28, 3}}},
      {"past the last slot", recordBytes(1, 0), ControllerType::classic, 1, input(36), Drop::unsupportedInput, {}},
      {"before the first slot", recordBytes(1, 0), ControllerType::classic, 1, input(-1), Drop::unsupportedInput, {}},
      {"no controller type", recordBytes(0, 0, {{0, 5}}), ControllerType::off, 5, input(1), Drop::typeOff, {}},
      {"a row of another kind", recordBytes(1, 0), ControllerType::classic, 1, input(0, 0), Drop::ignored, {}},
      {"key 255 would read as none", recordBytes(1, 0), ControllerType::classic, 255, input(0), Drop::ignored, {}},
  };
  for (const Case& c : cases) {
    GamePadCfg r = record(c.bytes);
    EXPECT_EQ(bindInput(r, c.type, c.key, c.row), c.result) << c.what;
    Bytes expected = c.bytes;
    // Bytes outside the listed slots must stay equal, the type byte included: the record of type 5
    // keeps its 5 when an input is bound.
    for (const auto& [slot, key] : c.changed) expected[kMapAt + std::size_t(slot)] = key;
    EXPECT_EQ(r.into_vec(), expected) << c.what;
  }
}

TEST(GamepadConfigModel, ARecordWithAShortMapTakesInputsOnlyWithinIt) {
  // 30 bytes: ten map slots.
  Bytes shortMap = recordBytes(1, 0);
  shortMap.resize(30);
  GamePadCfg r = record(shortMap);
  // Slot 14 is a classic input, so the refusal comes from the map's length, and the result differs
  // from that of an input the type lacks.
  EXPECT_EQ(bindInput(r, ControllerType::classic, 2, input(14)), Drop::unsupportedIndex);
  // Slot 9 sits in byte 29, the last one of this record.
  EXPECT_EQ(bindInput(r, ControllerType::classic, 2, input(9)), Drop::bound);
  EXPECT_EQ(r.map(9), std::uint8_t(2));

  // 19 bytes: no map at all.
  Bytes noMap = recordBytes(1, 0);
  // One byte short of where the map starts, which also cuts the last point in half.
  noMap.resize(19);
  GamePadCfg bare = record(noMap);
  EXPECT_EQ(bindInput(bare, ControllerType::classic, 2, input(0)), Drop::ignored);
  EXPECT_EQ(bare.into_vec(), noMap);
}

TEST(GamepadConfigModel, UnbindingClearsEverySlotOfTheKeyAndSaysWhetherThereWasOne) {
  // Slot 5 holds 40, a key the device may not have: it stays.
  const Bytes bytes = recordBytes(2, 0, {{0, 7}, {17, 7}, {5, 40}, {29, 8}});
  GamePadCfg r = record(bytes);
  // Slots 0 and 17 are cleared together; slot 29 on key 8 must survive.
  EXPECT_TRUE(unbindKey(r, 7));
  Bytes expected = bytes;
  expected[kMapAt + 0] = kNone;
  expected[kMapAt + 17] = kNone;
  EXPECT_EQ(r.into_vec(), expected);
  EXPECT_FALSE(unbindKey(r, 7)) << "nothing left to unbind";
  EXPECT_FALSE(unbindKey(r, 9));
  EXPECT_EQ(r.into_vec(), expected);
}

TEST(GamepadConfigModel, TheRawViewShowsFieldsBytesMapAndPoints) {
  const QString hexOfRecord =
      "01 05 34 12 00 ff 1e e1 3c c3 5a a5 78 87 96 69 b4 4b d2 2d 00 03 ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff "
      "ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff";
  const QString maps = "00 03 ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff "
                       "ff ff ff ff ff";
  const QString points = "[(0, 255), (30, 225), (60, 195), (90, 165), (120, 135), (150, 105), (180, 75), (210, 45)]";
  // Key 0 is a real key, so slot 0 shows 00 and not the ff of a free slot.
  EXPECT_EQ(rawText(record(recordBytes(1, 5, {{0, 0}, {1, 3}}))),
            "type=1 option=5 res=4660\nbytes(56)=" + hexOfRecord + "\nmaps(36)=" + maps + "\npoints(8)=" + points);

  // Too short for a map, and for the last point.
  Bytes shortRecord = recordBytes(0, 0);
  // After the header 15 bytes remain: seven points and a lone d2, which appears among the bytes
  // but forms no point. The maps line is left out altogether.
  shortRecord.resize(19);
  EXPECT_EQ(rawText(record(shortRecord)),
            "type=0 option=0 res=4660\nbytes(19)=00 00 34 12 00 ff 1e e1 3c c3 5a a5 78 87 96 69 b4 4b d2\n"
            "points(7)=[(0, 255), (30, 225), (60, 195), (90, 165), (120, 135), (150, 105), (180, 75)]");
  // With no bytes the fields read null and both the maps and points lines disappear, although
  // controllerType reports such a record as off.
  EXPECT_EQ(rawText(record({})), "type=null option=null res=null\nbytes(0)=");
}

}  // namespace
