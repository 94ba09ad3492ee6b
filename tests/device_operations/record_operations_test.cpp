// Single records: every record kind written, read back and compared with
// what the firmware holds, kept only when saved; device information, the
// name and the system information; and how every single-record operation
// fails.
#include <functional>
#include <thread>

#include "device_operations/product_fixture.hpp"

namespace zuvi::testing {
namespace {

using namespace api::zuvi_device::structures;

using Read = std::function<std::optional<Bytes>(const ZuviDevice&)>;
using Write = std::function<std::optional<Bytes>(const ZuviDevice&, Bytes)>;

// One row of the record table. cmd and index say where the firmware model holds the record; read
// and write reach the same record through the device's operations. The lambdas name that index a
// second time themselves, so a new row must give the same number in both places, or the test
// compares two different records.
struct RecordCase {
  const char* name;
  ProfileMaker profile;
  std::uint8_t cmd;
  std::uint8_t index;
  Read read;
  Write write;
};

// Picks one record out of a whole-list read. An empty or too short list gives nullopt, so the case
// fails at its ASSERT_TRUE and not by reading past the end.
template <typename R>
std::optional<Bytes> at(const std::vector<R>& list, std::size_t position) {
  if (position >= list.size()) return std::nullopt;
  return list[position].into_vec();
}

// A record read by the request engine itself, for records whose reads are
// not operations of their own here.
std::optional<Bytes> raw_read(const ZuviDevice& d, std::uint8_t cmd, std::uint8_t index) {
  // The request carries an empty payload. A missing reply is turned into nullopt before the bytes
  // are taken out, so a failed read looks the same as in the other rows.
  auto reply = d.request(d.get_report_id(), 0x13, cmd, index, RwBytes::new_({})).get();
  if (!reply) return std::nullopt;
  return std::get<RwBytes>(*reply).into_vec();
}

// Every record kind that a configuration page edits, each on a product that has it.
std::vector<RecordCase> record_cases() {
  // Key bindings, LEDs and colour tables are read here as a whole list, from which at() takes one
  // position, yet they are written singly. The position, the index of the write and the index
  // column must agree: 2, 10 and 1 in these three rows.
  return {
      {"key binding", small_keypad, fw_cmd::kKeys, 2,
       [](const ZuviDevice& d) { return at(d.get_key_infos().get(), 2); },
       [](const ZuviDevice& d, Bytes b) { return bytes_of(d.set_key_info(2, record_of<KeyInfo>(b)).get()); }},
      {"advanced key", analog_keyboard, fw_cmd::kAdvancedKeys, 3,
       [](const ZuviDevice& d) { return bytes_of(d.get_advanced_key(3).get()); },
       [](const ZuviDevice& d, Bytes b) {
         return bytes_of(d.set_advanced_key(3, record_of<AdvancedKeyBinding>(b)).get());
       }},
      {"touch key", lcd_device, fw_cmd::kTouch, 1,
       [](const ZuviDevice& d) { return bytes_of(d.get_touch_sensitivity(1).get()); },
       [](const ZuviDevice& d, Bytes b) {
         return bytes_of(d.set_touch_sensitivity(1, record_of<TouchSensitivity>(b)).get());
       }},
      {"gamepad", analog_keyboard, fw_cmd::kGamepad, 0,
       [](const ZuviDevice& d) { return bytes_of(d.get_gamepad_cfg().get()); },
       [](const ZuviDevice& d, Bytes b) { return bytes_of(d.set_gamepad_cfg(record_of<GamePadCfg>(b)).get()); }},
      {"analog key v1", small_keypad, fw_cmd::kAnalogV1, 1,
       [](const ZuviDevice& d) { return bytes_of(d.get_analog_key_info(1).get()); },
       [](const ZuviDevice& d, Bytes b) {
         return bytes_of(d.set_analog_key_info(1, record_of<AnalogKeyInfo>(b)).get());
       }},
      {"analog key v2", analog_keyboard, fw_cmd::kAnalogV2, 5,
       [](const ZuviDevice& d) { return bytes_of(d.get_analog_key_info2(5, std::nullopt).get()); },
       [](const ZuviDevice& d, Bytes b) {
         return bytes_of(d.set_analog_key_info2(5, record_of<AnalogKeyInfo2>(b), std::nullopt).get());
       }},
      {"option bytes", small_keypad, fw_cmd::kOptions, 0,
       [](const ZuviDevice& d) { return bytes_of(d.get_optional_bytes().get()); },
       [](const ZuviDevice& d, Bytes b) { return bytes_of(d.set_optional_bytes(record_of<OptionalBytes>(b)).get()); }},
      {"RF settings", analog_keyboard, fw_cmd::kRf, 0,
       [](const ZuviDevice& d) { return bytes_of(d.get_rf_config().get()); },
       [](const ZuviDevice& d, Bytes b) { return bytes_of(d.set_rf_config(record_of<RFConfig>(b)).get()); }},
      {"LED", analog_keyboard, fw_cmd::kLeds, 10,
       [](const ZuviDevice& d) { return at(d.get_led_infos().get(), 10); },
       [](const ZuviDevice& d, Bytes b) { return bytes_of(d.set_led_info(10, record_of<LEDInfo>(b)).get()); }},
      {"LED effect", lcd_device, fw_cmd::kLedEffect, 0,
       [](const ZuviDevice& d) { return bytes_of(d.get_led_effect().get()); },
       [](const ZuviDevice& d, Bytes b) { return bytes_of(d.set_led_effect(record_of<LedEffect>(b)).get()); }},
      {"ambient strip", analog_keyboard, fw_cmd::kAmbient, 1,
       [](const ZuviDevice& d) { return bytes_of(d.get_ambient_led(1).get()); },
       [](const ZuviDevice& d, Bytes b) { return bytes_of(d.set_ambient_led(1, record_of<AmbientLED>(b)).get()); }},
      {"colour table", small_keypad, fw_cmd::kColorTables, 1,
       [](const ZuviDevice& d) { return at(d.get_color_tables().get(), 1); },
       [](const ZuviDevice& d, Bytes b) { return bytes_of(d.set_color_table(1, record_of<ColorTable>(b)).get()); }},
      {"LCD element", lcd_device, fw_cmd::kLcdMain, 1,
       [](const ZuviDevice& d) { return raw_read(d, fw_cmd::kLcdMain, 1); },
       [](const ZuviDevice& d, Bytes b) {
         return bytes_of(d.set_lcd_draw_data(fw_cmd::kLcdMain, 1, record_of<LcdDrawData>(b)).get());
       }},
  };
}

class RecordOperations : public ProductTest {};

// Holds three views of a record against each other: what the read operation returns, what the
// write answers and what the model holds. The model is asked directly, so an answer that merely
// echoes the request is not enough to pass.
TEST_F(RecordOperations, EveryRecordKindRoundTripsThroughTheFirmware) {
  for (const auto& c : record_cases()) {
    SCOPED_TRACE(c.name);
    Product& p = product(c.profile);
    auto original = c.read(p.device());
    ASSERT_TRUE(original);
    // Checked before the edit, so that a wrong index or command in the table shows up here and not
    // as a failed write.
    EXPECT_EQ(*original, p.model->record(c.cmd, c.index));

    Bytes changed = edited(*original);
    EXPECT_EQ(c.write(p.device(), changed), changed);  // the device answers what it stored
    EXPECT_EQ(p.model->record(c.cmd, c.index), changed);
    EXPECT_EQ(c.read(p.device()), changed);
  }
}

// Works in phases over the whole table because the 13 rows share three products: small_keypad
// alone carries four of them. A power cycle drops the unsaved edits of the whole product, so the
// edits are written first and the cycles come after. product() has to return the same product for
// the same maker throughout.
TEST_F(RecordOperations, OnlySavedEditsSurviveAPowerCycle) {
  const auto cases = record_cases();
  // The keys are pointers and are compared by address, not by text. This works because the loops
  // take c.name from the one cases vector; an equal text from elsewhere need not find its entry,
  // and operator[] would then insert an empty one.
  std::map<const char*, Bytes> originals;
  for (const auto& c : cases) {
    auto original = c.read(product(c.profile).device());
    ASSERT_TRUE(original) << c.name;
    originals[c.name] = *original;
    ASSERT_TRUE(c.write(product(c.profile).device(), edited(*original))) << c.name;
  }
  // A product is cycled once for each of its rows. The repeats change nothing, as no edit is
  // written between them.
  for (const auto& c : cases) product(c.profile).model->power_cycle();
  for (const auto& c : cases) EXPECT_EQ(c.read(product(c.profile).device()), originals[c.name]) << c.name;

  // The edits are made from the remembered originals, so this phase does not depend on what the
  // device returned after the first power cycle.
  for (const auto& c : cases) ASSERT_TRUE(c.write(product(c.profile).device(), edited(originals[c.name])));
  for (const auto& c : cases) {
    Product& p = product(c.profile);
    // The first save on a product already stores the edits of its other rows, since they were
    // written in the loop before. Saving inside that loop would cycle the product between its
    // writes.
    ASSERT_TRUE(p.device().save_all().get()) << c.name;
    p.model->power_cycle();
  }
  for (const auto& c : cases) {
    // The expected bytes are worked out afresh from the original, so edited() must give the same
    // result for the same input.
    EXPECT_EQ(c.read(product(c.profile).device()), edited(originals[c.name])) << c.name;
    // The read shows the record in use after the restart; this looks at the stored copy itself.
    EXPECT_EQ(product(c.profile).model->stored_record(c.cmd, c.index), edited(originals[c.name])) << c.name;
  }
}

TEST_F(RecordOperations, AWriteSendsTheRecordAsItIsAndLeavesItAlone) {
  Product& p = product(analog_keyboard);
  auto key = p.device().get_analog_key_info2(7, std::nullopt).get();
  ASSERT_TRUE(key);
  key->trigger_level(2500);
  // Taken before the write, so that a write that altered the record on its way out would differ
  // from these bytes in the payload received.
  const Bytes sent = key->into_vec();
  auto answer = p.device().set_analog_key_info2(7, *key, std::nullopt).get();
  ASSERT_TRUE(answer);
  // The answer has been waited for, so the last request received is this write.
  EXPECT_EQ(p.firmware().received().back().payload, sent);
  // The answer is a record of its own: editing it does not touch the one sent.
  answer->trigger_level(100);
  EXPECT_EQ(key->trigger_level(), 2500);
}

TEST_F(RecordOperations, DeviceInformationSetsTheLiveFunctionLayer) {
  Product& p = product(analog_keyboard);
  // Has to stand before the first get_device_info, since that read is what sets the live layer.
  EXPECT_FALSE(p.device().get_status().fn_layer);

  auto info = p.device().get_device_info().get();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->ver(), p.model->profile().firmware_version);
  EXPECT_EQ(info->api_list(), Bytes(p.model->profile().api_list.begin(), p.model->profile().api_list.end()));
  EXPECT_EQ(p.device().get_status().fn_layer, 0);

  // Broadcasts keep it current afterwards: the user switches layers on the device...
  p.model->switch_fn_layer(2);
  // The broadcast arrives in its own time and there is no future to wait on, so the status is
  // polled for up to 500 rounds of at least 1 ms. The loop itself does not fail when the time runs
  // out; the EXPECT_EQ after it does.
  for (int i = 0; i < 500 && p.device().get_status().fn_layer != 2; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(p.device().get_status().fn_layer, 2);

  // ... or the program does, by writing device information.
  info->key_fn(3);
  auto answer = p.device().set_device_info(*info).get();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->key_fn(), 3);
  // The answer alone could be an echo; the model shows that the device really changed layers.
  EXPECT_EQ(p.model->fn_layer(), 3);
  for (int i = 0; i < 500 && p.device().get_status().fn_layer != 3; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(p.device().get_status().fn_layer, 3);

  info->key_fn(4);  // the keyboard has four layers
  EXPECT_FALSE(p.device().set_device_info(*info).get());
  EXPECT_TRUE(log.wait_for("Data mismatch: 00 00"));
}

// A device information read before the user switched layers on the device
// but handled after the switch's broadcast tells an older layer: the
// broadcast's stays.
TEST_F(RecordOperations, ALayerBroadcastWinsOverADeviceInformationReadBeforeIt) {
  Product& p = product(analog_keyboard);
  // Counted from here because the product may have received requests already; asked + 1 below then
  // means the request this test sends.
  const std::size_t asked = p.firmware().received().size();
  p.firmware().hold_replies();
  auto pending = p.device().get_device_info();
  // The request must have reached the device before the switch. Otherwise the switch could come
  // first, the reply would carry layer 2 as well, and the test would pass without an older reply
  // ever being handled.
  ASSERT_TRUE(p.firmware().wait_received(asked + 1, 2s));
  p.model->switch_fn_layer(2);
  // Replies are held but broadcasts still pass. The broadcast has to be handled before the replies
  // are released, as the order of the two is what is being tested.
  for (int i = 0; i < 500 && p.device().get_status().fn_layer != 2; ++i) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(p.device().get_status().fn_layer, 2);
  p.firmware().release_replies();
  auto info = pending.get();
  ASSERT_TRUE(info);
  // Proves that the reply handled last really carried the older layer 0; without this the next
  // check would say nothing about which of the two wins.
  EXPECT_EQ(info->key_fn(), 0) << "read before the switch";
  EXPECT_EQ(p.device().get_status().fn_layer, 2);
}

// A profile the program selects is not broadcast: the live profile takes
// it from the system information read or written, so that the device's own
// profile key back to the profile it broadcast before is a change again. A
// profile broadcast that came after the record was asked for stays.
TEST_F(RecordOperations, SystemInformationSetsTheLiveProfile) {
  Product& p = product(analog_keyboard);
  // Polls like the layer tests but reports the outcome. The status is read once more after the
  // loop, so a profile that arrives during the last sleep still counts.
  const auto waitForProfile = [&](std::uint8_t profile) {
    for (int i = 0; i < 500 && p.device().get_status().profile != profile; ++i) std::this_thread::sleep_for(1ms);
    return p.device().get_status().profile == profile;
  };
  p.model->switch_profile(1);
  ASSERT_TRUE(waitForProfile(1));

  auto info = p.device().get_system_info().get();
  ASSERT_TRUE(info);
  ASSERT_TRUE(info->cfg_selection(0));
  // Sends a copy, so the write works on a record apart from info.
  ASSERT_TRUE(p.device().set_system_info(info->deep_clone()).get());
  EXPECT_EQ(p.model->selected_profile(), 0);
  // Read without polling: the live profile must be right by the time the write's answer is
  // delivered. It also gives the next step its meaning, because with the live profile still at 1
  // the wait for profile 1 would pass at once.
  EXPECT_EQ(p.device().get_status().profile, 0) << "selected by the program";

  p.model->switch_profile(1);
  EXPECT_TRUE(waitForProfile(1)) << "the device's key back to the profile it broadcast before";

  // Read while the device's key switches: the broadcast's profile stays.
  const std::size_t asked = p.firmware().received().size();
  p.firmware().hold_replies();
  auto pending = p.device().get_system_info();
  // As with the layers, the request must be in before the key switches to 2, so that the held
  // reply tells profile 1.
  ASSERT_TRUE(p.firmware().wait_received(asked + 1, 2s));
  p.model->switch_profile(2);
  ASSERT_TRUE(waitForProfile(2));
  p.firmware().release_replies();
  auto read = pending.get();
  ASSERT_TRUE(read);
  // 9 stands for a missing selection: it differs from the expected 1, so a record without the
  // field fails here.
  EXPECT_EQ(read->cfg_selection().value_or(9), 1) << "read before the switch";
  EXPECT_EQ(p.device().get_status().profile, 2);
}

// What tells whether a device keeps answering: its replies, counted as
// they arrive, never the requests sent.
TEST_F(RecordOperations, RepliesReceivedCountTheDevicesAnswersAsTheyArrive) {
  Product& p = product(analog_keyboard);
  // One answered request first, so that the count is known to be above zero and to move before it
  // is compared.
  ASSERT_TRUE(p.device().get_device_info().get());
  const std::uint64_t before = p.device().replies_received();
  EXPECT_GT(before, 0u);
  const std::size_t asked = p.firmware().received().size();
  p.firmware().hold_replies();
  auto pending = p.device().get_system_info();
  ASSERT_TRUE(p.firmware().wait_received(asked + 1, 2s));
  // The device has the request by now, as wait_received returned, so a counter that went up on
  // sending would already differ.
  EXPECT_EQ(p.device().replies_received(), before) << "asked, not answered";
  p.firmware().release_replies();
  ASSERT_TRUE(pending.get());
  EXPECT_EQ(p.device().replies_received(), before + 1);
  EXPECT_EQ(zuvi::api::zuvi_device::ZuviDevice{zuvi::u128{}}.replies_received(), 0u) << "a device not attached";
}

TEST_F(RecordOperations, ShortDeviceInformationSetsLayerZero) {
  Product& p = product(small_keypad);
  struct Case {
    Bytes reply;
    std::uint8_t layer;
  };
  // Bytes(9, 7) is nine bytes of value 7, at positions 0 to 8; the second reply is twelve bytes
  // long and has its 2 at position 9. The first ends before that position and must give layer 0.
  // Its bytes are 7, so a layer taken from one of them by mistake would show as 7.
  const Case cases[] = {{Bytes(9, 7), 0}, {Bytes{1, 0, 100, 0, 0, 0, 1, 0, 90, 2, 0, 0}, 2}};
  for (const auto& c : cases) {
    p.firmware().on(fw_cmd::kDeviceInfo, [&](const FirmwareRequest&) { return FirmwareReply{0, c.reply}; });
    auto info = p.device().get_device_info().get();
    // A short reply is still delivered as a success, with its bytes neither padded nor cut.
    ASSERT_TRUE(info);
    EXPECT_EQ(info->into_vec(), c.reply);
    EXPECT_EQ(p.device().get_status().fn_layer, c.layer);
  }
}

// The length counts bytes, and the payloads below show two for each of these letters, low byte
// first. "Travel board" has 12 letters and so takes 24 of the field's 32 bytes.
TEST_F(RecordOperations, DeviceNameTravelsInAFieldOfTheDevicesLength) {
  Product& p = product(analog_keyboard);
  auto name = p.device().get_device_name().get();
  ASSERT_TRUE(name);
  EXPECT_EQ(name->first, "Board 68HE");
  EXPECT_EQ(name->second, 32u);

  EXPECT_EQ(p.device().set_device_name("Travel board", name->second).get(), "Travel board");
  EXPECT_EQ(p.device().get_device_name().get(), std::make_pair(std::string("Travel board"), std::uint64_t{32}));

  // The field is cut or padded to the length given; the firmware fills a short one.
  EXPECT_EQ(p.device().set_device_name("AB", 8).get(), "AB");
  // "AB" is 41 00 42 00, and four zero bytes fill the field to 8.
  EXPECT_EQ(p.firmware().received().back().payload, (Bytes{0x41, 0, 0x42, 0, 0, 0, 0, 0}));
  // A length of 3 cuts through the second letter and drops its high byte. That byte was zero and
  // the firmware fills the rest with zeros, so the name still comes back whole.
  EXPECT_EQ(p.device().set_device_name("AB", 3).get(), "AB");
  EXPECT_EQ(p.firmware().received().back().payload, (Bytes{0x41, 0, 0x42}));
  // An empty name is a stored name, not a failure.
  EXPECT_EQ(p.device().set_device_name("", 32).get(), "");
  EXPECT_EQ(p.device().get_device_name().get(), std::make_pair(std::string(), std::uint64_t{32}));
  // A field longer than the device's is refused.
  EXPECT_FALSE(p.device().set_device_name("AB", 40).get());
}

TEST_F(RecordOperations, SystemInformationTakesTheProfileSelection) {
  Product& p = product(lcd_device);
  auto info = p.device().get_system_info().get();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->lcd_width(), 240);
  // A range of 3 means selections 0 to 2, which is why 2 is accepted below and 3 refused. A
  // missing range would read as 0 and fail.
  EXPECT_EQ(info->cfg_range().value_or(0), 3);
  EXPECT_EQ(info->cfg_selection().value_or(9), 0);

  info->cfg_selection(2);
  auto answer = p.device().set_system_info(*info).get();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->cfg_selection().value_or(9), 2);
  // Asks the device again, so the selection is seen in a fresh read and not just in the write's
  // answer.
  EXPECT_EQ(p.device().get_system_info().get()->cfg_selection().value_or(9), 2);

  info->cfg_selection(3);  // profiles 0 to 2 only
  EXPECT_FALSE(p.device().set_system_info(*info).get());
}

TEST_F(RecordOperations, AnLcdElementGoesToTheLayerCommandGiven) {
  Product& p = product(lcd_device);
  // One element, taken from the sleep layer, is written to the three layers in turn; comparing the
  // model's record under each command shows that the layer argument decides where it lands.
  auto element = record_of<LcdDrawData>(p.model->record(fw_cmd::kLcdSleep, 1));
  // A negative position, so that the sign has to survive the way out and back.
  element.site_x(-12);
  for (std::uint8_t layer : {fw_cmd::kLcdBootup, fw_cmd::kLcdMain, fw_cmd::kLcdSleep}) {
    SCOPED_TRACE(int(layer));
    auto answer = p.device().set_lcd_draw_data(layer, 1, element).get();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->site_x(), -12);
    EXPECT_EQ(p.firmware().received().back().cmd, layer);
    EXPECT_EQ(p.model->record(layer, 1), element.into_vec());
  }
  // Any other command goes out as it is; this device does not know it.
  EXPECT_FALSE(p.device().set_lcd_draw_data(0x24, 1, element).get());
  EXPECT_EQ(p.firmware().received().back().cmd, 0x24);
}

// Every single-record operation, as a call that tells whether it delivered.
using Operation = std::function<bool(const ZuviDevice&)>;
// cmd must be the command that run sends, because the refusals are installed under it. With a
// wrong one the refusal would miss the request, the operation would succeed and the test would
// fail.
struct OperationCase {
  const char* name;
  std::uint8_t cmd;
  Operation run;
};

// Reads the records the writes need while the device still answers. The results are dereferenced
// unchecked and at(0) throws on an empty list, so the device must have each of these records. The
// lambdas capture by value, so the table can still be run after this function returns and after
// the device is unplugged.
std::vector<OperationCase> keyboard_operations(const ZuviDevice& device) {
  auto info = *device.get_device_info().get();
  auto system = *device.get_system_info().get();
  auto key = device.get_key_infos().get().at(0);
  auto advanced = *device.get_advanced_key(0).get();
  auto gamepad = *device.get_gamepad_cfg().get();
  auto analog = *device.get_analog_key_info2(0, std::nullopt).get();
  auto text = device.get_strings().get().at(0);
  auto led = *device.get_led_status(0).get();
  auto options = *device.get_optional_bytes().get();
  auto rf = *device.get_rf_config().get();
  auto led_info = device.get_led_infos().get().at(0);
  auto effect = *device.get_led_effect().get();
  auto strip = *device.get_ambient_led(0).get();
  auto table = device.get_color_tables().get().at(0);
  // A write such as set_rf_config sends back the record just read, so running it repeatedly leaves
  // the setting as it was. save_all and set_key_phyical_status deliver a plain bool; the others
  // deliver an optional, and has_value() tells success.
  return {
      {"get_device_info", 0x00, [](const ZuviDevice& d) { return d.get_device_info().get().has_value(); }},
      {"set_device_info", 0x00, [=](const ZuviDevice& d) { return d.set_device_info(info).get().has_value(); }},
      {"get_device_name", 0x01, [](const ZuviDevice& d) { return d.get_device_name().get().has_value(); }},
      {"set_device_name", 0x01, [](const ZuviDevice& d) { return d.set_device_name("x", 32).get().has_value(); }},
      {"get_system_info", 0x02, [](const ZuviDevice& d) { return d.get_system_info().get().has_value(); }},
      {"set_system_info", 0x02, [=](const ZuviDevice& d) { return d.set_system_info(system).get().has_value(); }},
      {"set_key_info", 0x10, [=](const ZuviDevice& d) { return d.set_key_info(0, key).get().has_value(); }},
      {"get_advanced_key", 0x1D, [](const ZuviDevice& d) { return d.get_advanced_key(0).get().has_value(); }},
      {"set_advanced_key", 0x1D,
       [=](const ZuviDevice& d) { return d.set_advanced_key(0, advanced).get().has_value(); }},
      {"get_gamepad_cfg", 0x28, [](const ZuviDevice& d) { return d.get_gamepad_cfg().get().has_value(); }},
      {"set_gamepad_cfg", 0x28, [=](const ZuviDevice& d) { return d.set_gamepad_cfg(gamepad).get().has_value(); }},
      {"get_analog_key_info2", 0x1C,
       [](const ZuviDevice& d) { return d.get_analog_key_info2(0, std::nullopt).get().has_value(); }},
      {"set_analog_key_info2", 0x1C,
       [=](const ZuviDevice& d) { return d.set_analog_key_info2(0, analog, std::nullopt).get().has_value(); }},
      {"get_hall_50um", 0x15, [](const ZuviDevice& d) { return d.get_hall_50um(std::nullopt).get().has_value(); }},
      {"get_hall_info_um", 0x15, [](const ZuviDevice& d) { return d.get_hall_info_um(1).get().has_value(); }},
      {"set_string", 0x17, [=](const ZuviDevice& d) { return d.set_string(0, text).get().has_value(); }},
      {"set_password", 0x16, [=](const ZuviDevice& d) { return d.set_password(0, text).get().has_value(); }},
      {"set_script_name", 0x19, [=](const ZuviDevice& d) { return d.set_script_name(0, text).get().has_value(); }},
      {"get_led_status", 0x27, [](const ZuviDevice& d) { return d.get_led_status(0).get().has_value(); }},
      {"set_led_status", 0x27,
       [=](const ZuviDevice& d) { return d.set_led_status(0, led.bytes()).get().has_value(); }},
      {"get_key_phyical_status", 0x1E,
       [](const ZuviDevice& d) { return d.get_key_phyical_status().get().has_value(); }},
      {"set_key_phyical_status", 0x1E,
       [](const ZuviDevice& d) { return d.set_key_phyical_status({1}).get(); }},
      {"save_all", 0x0D, [](const ZuviDevice& d) { return d.save_all().get(); }},
      {"get_optional_bytes", 0x03, [](const ZuviDevice& d) { return d.get_optional_bytes().get().has_value(); }},
      {"set_optional_bytes", 0x03,
       [=](const ZuviDevice& d) { return d.set_optional_bytes(options).get().has_value(); }},
      {"get_rf_config", 0x04, [](const ZuviDevice& d) { return d.get_rf_config().get().has_value(); }},
      {"set_rf_config", 0x04, [=](const ZuviDevice& d) { return d.set_rf_config(rf).get().has_value(); }},
      {"set_led_info", 0x11, [=](const ZuviDevice& d) { return d.set_led_info(0, led_info).get().has_value(); }},
      {"get_led_effect", 0x26, [](const ZuviDevice& d) { return d.get_led_effect().get().has_value(); }},
      {"set_led_effect", 0x26, [=](const ZuviDevice& d) { return d.set_led_effect(effect).get().has_value(); }},
      {"get_ambient_led", 0x2A, [](const ZuviDevice& d) { return d.get_ambient_led(0).get().has_value(); }},
      {"set_ambient_led", 0x2A, [=](const ZuviDevice& d) { return d.set_ambient_led(0, strip).get().has_value(); }},
      {"set_color_table", 0x12, [=](const ZuviDevice& d) { return d.set_color_table(0, table).get().has_value(); }},
  };
}

// Takes each operation through refusal, silence and absence in that order. Absence comes last and
// for the whole table at once, because the device does not come back within this test. Each
// operation waits out one reply limit, so a new row makes the test longer by at least that much.
TEST_F(RecordOperations, EveryOperationReportsARefusalSilenceOrAbsenceAsAFailure) {
  Product& p = product(analog_keyboard);
  const auto operations = keyboard_operations(p.device());
  for (const auto& op : operations) {
    SCOPED_TRACE(op.name);
    // Shows that the operation works at all, so that the failures below come from the refusal or
    // the silence.
    EXPECT_TRUE(op.run(p.device()));

    for (std::uint8_t refusal :
         {status::kIndexMissing, status::kLengthAnswer, status::kReadOnly, status::kUnknownCommand}) {
      // The refusal returns the request's own payload, so nothing but the status tells it from a
      // success. An operation that looked at the bytes alone would pass it on as delivered.
      p.firmware().on(op.cmd, [=](const FirmwareRequest& r) { return FirmwareReply{refusal, r.payload}; });
      EXPECT_FALSE(op.run(p.device())) << int(refusal);
    }
    // Takes the refusing handler away; otherwise the next failure could come from the refusal and
    // not from the dropped reply.
    p.restore_firmware();

    p.firmware().drop_replies(1);
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(op.run(p.device()));
    // The lower bound shows that the operation waited for its reply and did not fail early for
    // some other reason.
    EXPECT_GE(std::chrono::steady_clock::now() - started, kReplyLimit);
    EXPECT_TRUE(op.run(p.device()));  // nothing left behind
  }

  unplug(p);
  for (const auto& op : operations) {
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(op.run(p.device())) << op.name;
    // The opposite bound to the one for silence: a device that is gone must be noticed at once,
    // not by waiting for a reply that cannot come.
    EXPECT_LT(std::chrono::steady_clock::now() - started, kReplyLimit) << op.name;
  }
  EXPECT_TRUE(log.wait_for("No codec found for device"));
}

}  // namespace
}  // namespace zuvi::testing
