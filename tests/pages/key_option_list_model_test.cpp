// The key option panel's rules without a window: the shared mode of a
// selection, the editors a mode's arguments get, the bytes they read and
// write, and the script drop-down.
#include <gtest/gtest.h>

#include <vector>

#include "pages/key_config/key_option_list_model.hpp"
#include "zuvi/api/zuvi_device/structures/record.hpp"

namespace {

using namespace key_option_list;
using zuvi::api::zuvi_device::structures::Bytes;
using zuvi::api::zuvi_device::structures::RwBytes;

// Lays a key's eight bytes out as the mode, three zero bytes, then the four value bytes. Without a
// value the last four are zero, which in mode 240 leaves the script byte at 0.
KeyData binding(std::uint8_t mode, KeyValueBytes value = {}) {
  return KeyData::new_(RwBytes::new_({mode, 0, 0, 0, value[0], value[1], value[2], value[3]}));
}

// Numbers the bindings by their position. The tests hand the result over as const and read the
// changes back from it, so they rely on KeyData referring to the bytes it was made with.
std::vector<SelectedKey> keysOf(const std::vector<KeyData>& bindings) {
  std::vector<SelectedKey> keys;
  for (std::size_t i = 0; i < bindings.size(); ++i) keys.push_back({int(i), bindings[i]});
  return keys;
}

// EXPECT rather than ASSERT, as ASSERT can't be used in a function that returns a value. A spec
// that fails to parse is reported with its text and yields an empty result, so the caller runs on.
ParamParseResult parsed(const QString& spec) {
  auto result = ParamParser::parse(spec);
  EXPECT_TRUE(result.ok()) << spec.toStdString();
  return result.ok() ? result.value() : ParamParseResult{};
}

TEST(KeyOptionListModel, CommonModeOfASelection) {
  struct Case {
    const char* name;
    std::vector<KeyData> keys;
    std::optional<int> mode;
    bool mixed;
  };
  // The first key decides the mode, even when the selection is mixed: modes 0 and 3 give 0. Order
  // matters for scripts: script byte 0 then 5 is not mixed, while 5 then 0 is. An unreadable first
  // key gives no mode at all, although the second one has one.
  const std::vector<Case> cases = {
      {"three standard keys", {binding(0), binding(0), binding(0)}, 0, false},
      {"a standard and a media key", {binding(0), binding(3)}, 0, true},
      {"one script twice", {binding(65), binding(65)}, 65, false},
      {"two scripts of one mode", {binding(240, {0, 0, 0, 5}), binding(240, {0, 0, 0, 6})}, 240, true},
      {"a script key before the first script index", {binding(240), binding(240, {0, 0, 0, 5})}, 240, false},
      {"a key without a script after one with", {binding(240, {0, 0, 0, 5}), binding(240)}, 240, true},
      {"a first key too short to read", {KeyData::new_(RwBytes::new_({})), binding(0)}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    const auto keys = keysOf(c.keys);
    const CommonMode common = commonMode(keys);
    EXPECT_EQ(common.mode, c.mode) << c.name;
    EXPECT_EQ(common.mixed, c.mixed) << c.name;
  }
}

TEST(KeyOptionListModel, ModesFrom48NeedTheExtendedList) {
  // -1 stands for no mode to show. Mode 59 needs the extended list and 15 does not, while a mixed
  // selection or a missing mode gives -1 even with that list on.
  EXPECT_EQ(shownMode({59, false}, false), -1);
  EXPECT_EQ(shownMode({59, false}, true), 59);
  EXPECT_EQ(shownMode({15, false}, false), 15);
  EXPECT_EQ(shownMode({0, true}, true), -1);
  EXPECT_EQ(shownMode({std::nullopt, false}, true), -1);
}

TEST(KeyOptionListModel, AModeChangeStartsEveryKeyOnItsStartValue) {
  const std::vector<std::pair<int, KeyValueBytes>> cases = {
      {8, {0, 0, 2, 0}}, {10, {0, 0, 0, 10}}, {2, {0, 0, 0, 0}}};
  for (const auto& [mode, start] : cases) {
    // The two keys differ in mode and hold no zero byte, so an old value byte that survives the
    // change fails the comparison.
    const auto keys = keysOf({binding(1, {1, 2, 3, 4}), binding(3, {9, 9, 9, 9})});
    setMode(keys, mode);
    for (const SelectedKey& key : keys) {
      EXPECT_EQ(key.binding.key_mode(), mode);
      EXPECT_EQ(valueOf(key.binding), start) << "mode " << mode;
    }
  }
}

TEST(KeyOptionListModel, ArgumentsTakeTheirBytesInOrder) {
  struct Case {
    const char* name;
    QString spec;
    int mode;
    std::vector<std::pair<int, int>> placed;  // offset, width
    bool error;
  };
  // Arguments are packed without alignment: a u16 after a u8 sits at offset 1. A u32 after two u8
  // would need bytes 2 to 5 of four, so it is an error, and the two placed before it stay. In mode
  // 240 only three bytes are free, and an argument that reaches the fourth is left out without an
  // error.
  const std::vector<Case> cases = {
      {"mouse: buttons then three signed bytes", QStringLiteral(R"(\Mb\sx\sy\sw~mouse)"), 2,
       {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, false},
      {"a script of mode 240 keeps its last byte", QStringLiteral(R"(\ua\ub\uc\ud~script)"), 240,
       {{0, 1}, {1, 1}, {2, 1}}, false},
      {"a key group covers one byte per key", QStringLiteral(R"({\m\g}AB~default)"), 0, {{0, 2}}, false},
      {"u8 then u16", QStringLiteral(R"(\uspeed\\ulevel~Fan)"), 64, {{0, 1}, {1, 2}}, false},
      {"a u32 past the fourth byte", QStringLiteral(R"(\ua\ub\\\uc~wide)"), 64, {{0, 1}, {1, 1}}, true},
      {"a u16 that would cover the script byte", QStringLiteral(R"(\ua\ub\\uc~wide)"), 240, {{0, 1}, {1, 1}},
       false},
  };
  for (const Case& c : cases) {
    const ArgumentPlan plan = planArguments(parsed(c.spec), c.mode);
    std::vector<std::pair<int, int>> placed;
    for (const ArgumentSlot& slot : plan.placed) placed.emplace_back(slot.place.offset, slot.place.width);
    EXPECT_EQ(placed, c.placed) << c.name;
    EXPECT_EQ(plan.error.has_value(), c.error) << c.name;
  }
}

TEST(KeyOptionListModel, NumberRanges) {
  // The second argument is the mode: mode 10 does not allow 0, so its u8 starts at 1 where mode
  // 3's starts at 0.
  EXPECT_EQ(numberRange(ParamType::u8, 10), (std::pair<std::int64_t, std::int64_t>{1, 255}));
  EXPECT_EQ(numberRange(ParamType::u8, 3), (std::pair<std::int64_t, std::int64_t>{0, 255}));
  EXPECT_EQ(numberRange(ParamType::i8, 3), (std::pair<std::int64_t, std::int64_t>{-128, 127}));
  // The upper end of a u32 does not fit a signed 32-bit int, hence the 64-bit pair.
  EXPECT_EQ(numberRange(ParamType::u32, 64).second, 4294967295LL);
}

TEST(KeyOptionListModel, WriteDataChangesOnlyTheArgumentsBytesOfEveryKey) {
  const auto keys = keysOf({binding(3, {1, 2, 3, 4}), binding(3, {5, 6, 7, 8})});
  // The data goes in from offset 2, each number cut to its low byte: 258 is 0x102 and writes 2,
  // 0x1FF writes 0xFF. Bytes 0 and 1 keep what each key had.
  writeData(keys, 3, {258, 0x1FF}, 2);
  EXPECT_EQ(valueOf(keys[0].binding), (KeyValueBytes{1, 2, 2, 0xFF}));
  EXPECT_EQ(valueOf(keys[1].binding), (KeyValueBytes{5, 6, 2, 0xFF}));
  // Bytes that would end past the mode's bytes write nothing: past the
  // fourth, or onto mode 240's script byte.
  writeData(keys, 3, {9, 9}, 3);
  // All or nothing: the first 9 would have fitted at offset 3, yet it is not written either.
  EXPECT_EQ(valueOf(keys[0].binding), (KeyValueBytes{1, 2, 2, 0xFF}));
  const auto script = keysOf({binding(240, {1, 2, 3, 100})});
  writeData(script, 240, {9}, 3);
  EXPECT_EQ(valueOf(script[0].binding), (KeyValueBytes{1, 2, 3, 100}));
  // Offset 2 is the last one an argument may use in mode 240, and the script byte 100 next to it
  // stays.
  writeData(script, 240, {9}, 2);
  EXPECT_EQ(valueOf(script[0].binding), (KeyValueBytes{1, 2, 9, 100}));
}

TEST(KeyOptionListModel, ScriptDropdownNamesSlotsBySpecOrText) {
  QStringList names;
  // An empty name falls back to the given title and the slot's index, as in "Scripts 0".
  for (int i = 0; i < 100; ++i) names.append(QString());
  names[1] = QStringLiteral(R"(\uspeed\\ulevel~Fan)");
  names[2] = QStringLiteral("burst");
  names[99] = QStringLiteral("plain {name");

  const ScriptChoice chosen = scriptChoice(names, 99, QStringLiteral("Scripts"));
  // ASSERT stops the test here if the list is short, before the lines below index up to 99.
  ASSERT_EQ(chosen.items.size(), 100u);
  EXPECT_EQ(chosen.selected, 99);
  EXPECT_EQ(chosen.items[0].second, QStringLiteral("Scripts 0"));
  EXPECT_EQ(chosen.items[1].second, QStringLiteral("Fan"));
  EXPECT_EQ(chosen.items[2].second, QStringLiteral("burst"));
  EXPECT_EQ(chosen.items[99].second, QStringLiteral("plain {name"));
  // Slot 99's name does not read as a spec, so it is listed as plain text and offers no arguments.
  EXPECT_FALSE(chosen.spec.has_value());

  const ScriptChoice fan = scriptChoice(names, 1, QStringLiteral("Scripts"));
  ASSERT_TRUE(fan.spec.has_value());
  ASSERT_EQ(fan.spec->options.size(), 2);
  EXPECT_EQ(fan.spec->options[1].type, ParamType::u16);

  // A script past the names is shown unchosen, never rebound.
  EXPECT_FALSE(scriptChoice(names, 150, QStringLiteral("Scripts")).selected.has_value());
}

TEST(KeyOptionListModel, ChoosingAScriptKeepsTheArguments) {
  const auto keys = keysOf({binding(64, {1, 2, 3, 4}), binding(240, {5, 6, 7, 100})});
  // Index 70 is stored as mode 240 with 71, the index plus one, in the last byte. That byte
  // replaces the fourth value byte, so only the first three arguments survive.
  setScriptIndex(keys, 70);
  EXPECT_EQ(keys[0].binding.key_mode(), 240);
  EXPECT_EQ(valueOf(keys[0].binding), (KeyValueBytes{1, 2, 3, 71}));
  EXPECT_EQ(scriptIndexOf(keys[1].binding), 70);
  // A low index goes into the mode itself, 64 + 2 = 66. The last byte is cleared, so the 71 of the
  // previous script does not stay behind as a value.
  setScriptIndex(keys, 2);
  EXPECT_EQ(keys[1].binding.key_mode(), 66);
  EXPECT_EQ(valueOf(keys[1].binding), (KeyValueBytes{5, 6, 7, 0}));
}

}  // namespace
