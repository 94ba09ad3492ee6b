// Record lists: every list as the firmware holds it, the index walk and
// where it ends for every list operation, and the texts with their encodings.
#include <algorithm>
#include <functional>
#include <utility>

#include "device_operations/product_fixture.hpp"

namespace zuvi::testing {
namespace {

using namespace api::zuvi_device::structures;

// Reduces lists of different record types to plain bytes, so that one table of cases can run and
// compare all of them.
template <typename R>
std::vector<Bytes> payloads(const std::vector<R>& records) {
  std::vector<Bytes> out;
  for (const auto& r : records) out.push_back(r.into_vec());
  return out;
}

// The command is kept beside the reader because the tests replace the firmware's handler for it
// and count the requests that carry it.
struct ListCase {
  const char* name;
  std::uint8_t cmd;
  std::function<std::vector<Bytes>(const ZuviDevice&)> read;
};

// Every list operation, with what it read as payloads (the LED index count
// as that many empty payloads).
std::vector<ListCase> list_cases() {
  // The two analog lists use different commands. Without a version, get_analog_key_infos2 asks for
  // version-2 records, so its handler has to be set on kAnalogV2.
  return {
      {"get_strings", fw_cmd::kTexts, [](const ZuviDevice& d) { return payloads(d.get_strings().get()); }},
      {"get_passwords", fw_cmd::kPasswords, [](const ZuviDevice& d) { return payloads(d.get_passwords().get()); }},
      {"get_script_names", fw_cmd::kScriptNames,
       [](const ZuviDevice& d) { return payloads(d.get_script_names().get()); }},
      {"get_key_infos", fw_cmd::kKeys, [](const ZuviDevice& d) { return payloads(d.get_key_infos().get()); }},
      {"get_advanced_keys", fw_cmd::kAdvancedKeys,
       [](const ZuviDevice& d) { return payloads(d.get_advanced_keys().get()); }},
      {"get_touch_sensitivitys", fw_cmd::kTouch,
       [](const ZuviDevice& d) { return payloads(d.get_touch_sensitivitys().get()); }},
      {"get_analog_key_infos", fw_cmd::kAnalogV1,
       [](const ZuviDevice& d) { return payloads(d.get_analog_key_infos().get()); }},
      {"get_analog_key_infos2", fw_cmd::kAnalogV2,
       [](const ZuviDevice& d) { return payloads(d.get_analog_key_infos2(std::nullopt).get()); }},
      {"get_led_infos", fw_cmd::kLeds, [](const ZuviDevice& d) { return payloads(d.get_led_infos().get()); }},
      {"get_color_tables", fw_cmd::kColorTables,
       [](const ZuviDevice& d) { return payloads(d.get_color_tables().get()); }},
      {"get_ambient_leds", fw_cmd::kAmbient, [](const ZuviDevice& d) { return payloads(d.get_ambient_leds().get()); }},
      {"get_led_index_count", fw_cmd::kLedStatus,
       [](const ZuviDevice& d) { return std::vector<Bytes>(d.get_led_index_count().get()); }},
  };
}

// A device side that answers index i with a payload of its own (i repeated
// to an analog record's length) until `end`, and refuses from there.
Bytes item(std::uint8_t index) { return Bytes(104, index); }

// What a list must hold after the device answered indices 0 to count - 1: item i at position i. A
// skipped, repeated or swapped index therefore shows as a difference in content, except for the
// LED index count, where the number of entries is all there is to compare.
std::vector<Bytes> expected_items(const ListCase& c, std::size_t count) {
  std::vector<Bytes> items;
  for (std::size_t i = 0; i < count; ++i)
    items.push_back(c.cmd == fw_cmd::kLedStatus ? Bytes{} : item(static_cast<std::uint8_t>(i)));
  return items;
}

// Counts over everything the firmware has received so far, not just since the last call. The exact
// totals below hold because each list case has a command of its own and is read once per test.
int requests_for(const EmulatedFirmware& firmware, std::uint8_t cmd, std::uint8_t index) {
  int n = 0;
  for (const auto& r : firmware.received()) n += r.cmd == cmd && r.index == index;
  return n;
}

class ListOperations : public ProductTest {};

// Checks the length before the records, since the loop takes its range from the list. A failed
// ASSERT leaves this helper only, and the calling test goes on with its next list.
template <typename R>
void expect_list_is_table(const std::vector<R>& list, const FirmwareModel& model, std::uint8_t cmd) {
  ASSERT_EQ(list.size(), model.record_count(cmd));
  for (std::size_t i = 0; i < list.size(); ++i)
    EXPECT_EQ(list[i].into_vec(), model.record(cmd, static_cast<std::uint8_t>(i))) << "index " << i;
}

TEST_F(ListOperations, ListsHoldEveryRecordAtItsIndex) {
  // Two products are needed to cover the lists: the screen device supplies touch and version-1
  // analog records, the keyboard the others.
  Product& board = product(analog_keyboard);
  Product& screen = product(lcd_device);
  expect_list_is_table(board.device().get_key_infos().get(), *board.model, fw_cmd::kKeys);
  expect_list_is_table(board.device().get_advanced_keys().get(), *board.model, fw_cmd::kAdvancedKeys);
  expect_list_is_table(board.device().get_analog_key_infos2(std::nullopt).get(), *board.model, fw_cmd::kAnalogV2);
  expect_list_is_table(screen.device().get_touch_sensitivitys().get(), *screen.model, fw_cmd::kTouch);
  expect_list_is_table(screen.device().get_analog_key_infos().get(), *screen.model, fw_cmd::kAnalogV1);
  expect_list_is_table(board.device().get_led_infos().get(), *board.model, fw_cmd::kLeds);
  expect_list_is_table(board.device().get_color_tables().get(), *board.model, fw_cmd::kColorTables);
  expect_list_is_table(board.device().get_ambient_leds().get(), *board.model, fw_cmd::kAmbient);

  auto keys = board.device().get_key_infos().get();
  EXPECT_EQ(keys[kKeyboardFnKey].key_fn().size(), 4u);  // one binding per function layer
  EXPECT_EQ(keys[kKeyboardFnKey].key_fn()[0].key_mode(), 128);
  EXPECT_EQ(board.device().get_advanced_keys().get()[0].mode(), 2);
}

TEST_F(ListOperations, AListEndsAtTheFirstRefusedIndex) {
  Product& p = product(analog_keyboard);
  for (const auto& c : list_cases()) {
    SCOPED_TRACE(c.name);
    p.firmware().on(c.cmd, [](const FirmwareRequest& r) {
      // Indices 0, 1 and 2 are answered and 3 is refused, so three items are expected.
      return r.index < 3 ? FirmwareReply{0, item(r.index)} : FirmwareReply{status::kIndexMissing, {}};
    });
    EXPECT_EQ(c.read(p.device()), expected_items(c, 3));
    // A walk that skipped the refused index and tried the next one would ask for 4.
    EXPECT_EQ(requests_for(p.firmware(), c.cmd, 4), 0);
  }
  EXPECT_TRUE(log.wait_for("Request all index: Response from device with bad status"));
}

TEST_F(ListOperations, AListHoldsAtMostIndices0To254) {
  Product& p = product(analog_keyboard);
  for (const auto& c : list_cases()) {
    SCOPED_TRACE(c.name);
    // This handler never refuses, so nothing but the library's own limit can end the walk.
    p.firmware().on(c.cmd, [](const FirmwareRequest& r) { return FirmwareReply{0, item(r.index)}; });
    // Indices 0 to 254 make 255 items. Index 255 must not be asked for as if it were one more
    // record: in analog writes it addresses every key.
    EXPECT_EQ(c.read(p.device()), expected_items(c, 255));
    EXPECT_EQ(requests_for(p.firmware(), c.cmd, 255), 0);
  }
  EXPECT_TRUE(log.wait_for("Request all index: Reached end of index"));
}

TEST_F(ListOperations, AnUnansweredIndexIsAskedAgainWithoutAGap) {
  Product& p = product(analog_keyboard);
  for (const auto& c : list_cases()) {
    SCOPED_TRACE(c.name);
    // The flag sits behind a shared pointer because a lambda that is not mutable cannot change
    // what it captured by value, and because copies of the handler must share one flag.
    auto silent_once = std::make_shared<bool>(true);
    p.firmware().on(c.cmd, [silent_once](const FirmwareRequest& r) -> std::optional<FirmwareReply> {
      // The index is tested first, so the flag is used up by index 4 alone. The exchange returns
      // true once and leaves false, so the first request gets silence and the repeated one falls
      // through to a normal answer.
      if (r.index == 4 && std::exchange(*silent_once, false)) return std::nullopt;
      if (r.index < 6) return FirmwareReply{0, item(r.index)};
      return FirmwareReply{status::kIndexMissing, {}};
    });
    // Indices 0 to 5 are all there. Dropping the silent index would give five items, with item 5
    // at position 4.
    EXPECT_EQ(c.read(p.device()), expected_items(c, 6));
    // One request that stayed silent and one that was answered.
    EXPECT_EQ(requests_for(p.firmware(), c.cmd, 4), 2);
  }
}

TEST_F(ListOperations, EightUnansweredTriesOfOneIndexEndTheList) {
  Product& p = product(analog_keyboard);
  // Short only once the product answers: its first request may take longer.
  api::zuvi_device::device::set_timing({200ms, 40ms, 2000ms});
  // Eight silent tries for each of twelve lists make 96 waits. At 40 ms they take about 4 seconds,
  // at the fixture's 300 ms almost 29. SetUp sets the usual limits again for the next test.
  for (const auto& c : list_cases()) {
    SCOPED_TRACE(c.name);
    p.firmware().on(c.cmd, [](const FirmwareRequest& r) -> std::optional<FirmwareReply> {
      // Every index but 2 would be answered, so a walk that gave up on 2 and moved on would show
      // in the result.
      if (r.index == 2) return std::nullopt;
      return FirmwareReply{0, item(r.index)};
    });
    // Items 0 and 1, read before the silence, are kept: giving up shortens the list but does not
    // empty it.
    EXPECT_EQ(c.read(p.device()), expected_items(c, 2));
    EXPECT_EQ(requests_for(p.firmware(), c.cmd, 2), 8);
  }
  EXPECT_TRUE(log.wait_for("Request all index: Too many consecutive failures for cmd"));
}

TEST_F(ListOperations, ADeviceThatIsGoneGivesEmptyListsAtOnce) {
  Product& p = product(analog_keyboard);
  // Returns only once the library has let the device go, so the reads below cannot race with the
  // removal.
  unplug(p);
  for (const auto& c : list_cases()) {
    auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(c.read(p.device()).empty()) << c.name;
    // The whole list call must take less than a single reply limit, which rules out waiting for an
    // answer, let alone eight tries.
    EXPECT_LT(std::chrono::steady_clock::now() - started, kReplyLimit) << c.name;
  }
  EXPECT_TRUE(log.wait_for("get_key_infos"));
  EXPECT_TRUE(log.wait_for("Request all index: Done with 0 elements"));
}

// The texts of a product as the firmware holds them: a UTF-8 text comes back
// with status 0 and must read as UTF-8.
TEST_F(ListOperations, TextsReadInTheirEncodings) {
  struct Case {
    ProfileMaker profile;
    std::function<std::vector<StringContent>(const ZuviDevice&)> read;
    std::vector<std::pair<std::uint8_t, std::string>> texts;  // (encoding, UTF-8 text), from index 0
    // The length of the whole list, which may exceed the texts named in the case: the keypad has
    // two password slots and one is compared.
    std::size_t count;
  };
  // Two characters of three UTF-8 bytes each, spelled as escapes so that the encoding of the
  // source file does not matter.
  const std::string greeting = "\xE4\xBD\xA0\xE5\xA5\xBD";
  const Case cases[] = {
      {lcd_device, [](const ZuviDevice& d) { return d.get_strings().get(); },
       {{4, "Hello"}, {3, "World"}, {2, greeting}}, 8},
      {small_keypad, [](const ZuviDevice& d) { return d.get_passwords().get(); }, {{4, "hunter22"}}, 2},
      {analog_keyboard, [](const ZuviDevice& d) { return d.get_script_names().get(); },
       {{3, "burst"}, {3, "paste"}}, 8},
  };
  for (const auto& c : cases) {
    auto texts = c.read(product(c.profile).device());
    ASSERT_EQ(texts.size(), c.count);
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      SCOPED_TRACE(c.texts[i].second);
      EXPECT_EQ(texts[i].encoding_byte(), c.texts[i].first);
      EXPECT_EQ(texts[i].str(), c.texts[i].second);
      // The record keeps its full 64 bytes however short the text in it is.
      EXPECT_EQ(texts[i].bytes_len(), 64u);
    }
  }
}

TEST_F(ListOperations, TextsAreWrittenInTheEncodingTheyCarry) {
  using Setter = std::function<std::optional<StringContent>(const ZuviDevice&, std::uint8_t, StringContent)>;
  struct Case {
    const char* name;
    std::uint8_t cmd;
    Setter set;
    std::function<std::vector<StringContent>(const ZuviDevice&)> read;
  };
  const Case cases[] = {
      {"set_string", fw_cmd::kTexts,
       [](const ZuviDevice& d, std::uint8_t i, StringContent t) { return d.set_string(i, t).get(); },
       [](const ZuviDevice& d) { return d.get_strings().get(); }},
      {"set_password", fw_cmd::kPasswords,
       [](const ZuviDevice& d, std::uint8_t i, StringContent t) { return d.set_password(i, t).get(); },
       [](const ZuviDevice& d) { return d.get_passwords().get(); }},
      {"set_script_name", fw_cmd::kScriptNames,
       [](const ZuviDevice& d, std::uint8_t i, StringContent t) { return d.set_script_name(i, t).get(); },
       [](const ZuviDevice& d) { return d.get_script_names().get(); }},
  };
  Product& p = product(analog_keyboard);
  for (const auto& c : cases) {
    for (std::uint8_t encoding : {std::uint8_t{2}, std::uint8_t{3}, std::uint8_t{4}}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(encoding));
      // Starts from a record the device returned, so the text is written into one of the device's
      // own length. The deep clone gives the test a copy of its own to change.
      StringContent text = c.read(p.device()).at(1).deep_clone();
      // The encoding is set before the text, because the text has to be stored in the encoding the
      // record names at that moment.
      text.encoding(encoding);
      ASSERT_TRUE(text.str("Zuvi \xE4\xBD\xA0"));
      auto answer = c.set(p.device(), 1, text);
      ASSERT_TRUE(answer);
      // The encoding byte travels in the request's status field, apart from the text bytes.
      EXPECT_EQ(p.firmware().received().back().status, encoding);
      EXPECT_EQ(answer->encoding_byte(), encoding);
      // Answer and stored record must equal what was sent, byte for byte, so neither side may
      // convert the text on the way.
      EXPECT_EQ(answer->into_vec(), text.into_vec());
      EXPECT_EQ(p.model->record(c.cmd, 1), text.into_vec());
      EXPECT_EQ(p.model->text_encoding(c.cmd, 1), encoding);
      // This holds for encoding 4 as well, so the non-ASCII character must survive there too.
      EXPECT_EQ(c.read(p.device()).at(1).str(), "Zuvi \xE4\xBD\xA0");
    }
  }
  // A text without an encoding byte cannot be framed and is not sent.
  auto before = p.firmware().received().size();
  auto bare = StringContent::empty();
  // Only the encoding byte is taken away, so its absence is what stops the write.
  bare.encoding_byte(std::nullopt);
  EXPECT_FALSE(p.device().set_string(0, bare).get());
  EXPECT_EQ(p.firmware().received().size(), before);
}

}  // namespace
}  // namespace zuvi::testing
