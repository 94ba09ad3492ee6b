#include "support/emulated_firmware/device_profiles.hpp"

#include <algorithm>
#include <array>

#include "support/emulated_hid/descriptors.hpp"

namespace zuvi::testing {

Layout& Layout::u8(std::uint8_t value) {
  bytes_.push_back(value);
  return *this;
}

Layout& Layout::u16(std::uint16_t value) {
  return u8(static_cast<std::uint8_t>(value)).u8(static_cast<std::uint8_t>(value >> 8));
}

Layout& Layout::u32(std::uint32_t value) {
  return u16(static_cast<std::uint16_t>(value)).u16(static_cast<std::uint16_t>(value >> 16));
}

Layout& Layout::raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

Layout& Layout::zeros(std::size_t count) { return fill(count, 0); }

Layout& Layout::fill(std::size_t count, std::uint8_t value) {
  bytes_.insert(bytes_.end(), count, value);
  return *this;
}

namespace {

constexpr std::uint16_t kVendorId = 0x8089;
constexpr std::size_t kTextArea = 64;
constexpr std::size_t kNameField = 32;
constexpr std::size_t kLevelData = 80;
constexpr std::uint8_t kNoKey = 255;

// Key modes of a binding: a keyboard key, and the layer switch.
constexpr std::uint8_t kModeKeyboard = 0;
constexpr std::uint8_t kModeLayer = 128;

Bytes binding(std::uint8_t mode, std::uint8_t arg0, std::uint8_t arg1 = 0) {
  return Layout().u8(mode).zeros(3).u8(arg0).u8(arg1).zeros(2).done();
}

// A keyboard binding: no modifier bits (b0), one key usage (b1).
Bytes key_binding(std::uint8_t usage) { return binding(kModeKeyboard, 0, usage); }

// Where a key lies, in the firmware's units: its centre, width and height.
// One key step (1u) is 19 units, of which a key leaves one free to its
// neighbours (two beside some keys of fractional steps).
struct KeySite {
  std::uint16_t x = 0, y = 0, width = 0, height = 0;
};

// A key as the factory sets it: its site, the usage it sends on layer 0, or
// the layer key.
struct FactoryKey {
  KeySite site;
  std::uint8_t usage = 0;
  bool layer_key = false;
};

constexpr std::uint8_t kFirstModifier = 0xE0;

// One binding per layer: the key's usage moved `profile` places along on
// layer 0 and 0x20 further per layer above it; modifiers stay modifiers on
// every layer, and the layer key switches to layer 1 on every layer.
Bytes key_record(const FactoryKey& key, std::uint8_t layers, std::uint8_t profile) {
  Layout record;
  record.u8(1).u8(0).u16(0).u16(key.site.x).u16(key.site.y).u16(key.site.width).u16(key.site.height)
      .u16(3).u16(0);
  const auto usage = static_cast<std::uint8_t>(key.usage + profile);
  for (std::uint8_t layer = 0; layer < layers; ++layer) {
    if (key.layer_key) record.raw(binding(kModeLayer, 1));
    else if (key.usage >= kFirstModifier) record.raw(key_binding(usage));
    else record.raw(key_binding(static_cast<std::uint8_t>(usage + 0x20 * layer)));
  }
  return record.done();
}

// Keys on a grid of 19-unit squares, row by row: A on key 0, one usage
// further per key, the last key the layer key.
std::vector<FactoryKey> grid_keys(std::uint8_t keys, std::uint8_t columns) {
  std::vector<FactoryKey> grid;
  for (std::uint8_t key = 0; key < keys; ++key)
    grid.push_back({{static_cast<std::uint16_t>(10 + 19 * (key % columns)),
                     static_cast<std::uint16_t>(10 + 19 * (key / columns)), 18, 18},
                    static_cast<std::uint8_t>(0x04 + key), key + 1 == keys});
  return grid;
}

// A key of a board row: its width in quarter steps (4 is 1u) and its usage;
// usage 0 marks the layer (Fn) key.
struct RowKey {
  std::uint8_t quarters;
  std::uint8_t usage;
};

// The 68 keys of a 65% board, row by row, left to right: the main block
// with its wide keys, a column of navigation keys on the right and the
// arrows in the bottom right corner. Every row is 16u wide.
const std::vector<std::vector<RowKey>>& board68_rows() {
  static const std::vector<std::vector<RowKey>> rows = {
      // Esc 1 2 3 4 5 6 7 8 9 0 - = Backspace Delete
      {{4, 0x29}, {4, 0x1E}, {4, 0x1F}, {4, 0x20}, {4, 0x21}, {4, 0x22}, {4, 0x23}, {4, 0x24},
       {4, 0x25}, {4, 0x26}, {4, 0x27}, {4, 0x2D}, {4, 0x2E}, {8, 0x2A}, {4, 0x4C}},
      // Tab Q W E R T Y U I O P [ ] \ PageUp
      {{6, 0x2B}, {4, 0x14}, {4, 0x1A}, {4, 0x08}, {4, 0x15}, {4, 0x17}, {4, 0x1C}, {4, 0x18},
       {4, 0x0C}, {4, 0x12}, {4, 0x13}, {4, 0x2F}, {4, 0x30}, {6, 0x31}, {4, 0x4B}},
      // CapsLock A S D F G H J K L ; ' Enter PageDown
      {{7, 0x39}, {4, 0x04}, {4, 0x16}, {4, 0x07}, {4, 0x09}, {4, 0x0A}, {4, 0x0B}, {4, 0x0D},
       {4, 0x0E}, {4, 0x0F}, {4, 0x33}, {4, 0x34}, {9, 0x28}, {4, 0x4E}},
      // Shift Z X C V B N M , . / Shift Up End
      {{9, 0xE1}, {4, 0x1D}, {4, 0x1B}, {4, 0x06}, {4, 0x19}, {4, 0x05}, {4, 0x11}, {4, 0x10},
       {4, 0x36}, {4, 0x37}, {4, 0x38}, {7, 0xE5}, {4, 0x52}, {4, 0x4D}},
      // Ctrl GUI Alt Space Alt Fn Ctrl Left Down Right
      {{5, 0xE0}, {5, 0xE3}, {5, 0xE2}, {25, 0x2C}, {4, 0xE6}, {4, 0}, {4, 0xE4}, {4, 0x50},
       {4, 0x51}, {4, 0x4F}},
  };
  return rows;
}

// A key from quarter step `start` to `start + quarters` of row `row`. Its
// edges land on whole units, and an odd width loses a unit so that the
// centre does too.
KeySite board_site(int row, int start, int quarters) {
  const auto edge = [](int quarter) { return (19 * quarter + 2) / 4; };  // rounded
  const int left = edge(start) + 1;
  int width = edge(start + quarters) - left;
  width -= width % 2;
  return {static_cast<std::uint16_t>(left + width / 2), static_cast<std::uint16_t>(10 + 19 * row),
          static_cast<std::uint16_t>(width), 18};
}

std::vector<FactoryKey> board68_keys() {
  std::vector<FactoryKey> keys;
  const auto& rows = board68_rows();
  for (std::size_t row = 0; row < rows.size(); ++row) {
    int start = 0;
    for (const RowKey& key : rows[row]) {
      keys.push_back({board_site(static_cast<int>(row), start, key.quarters), key.usage, key.usage == 0});
      start += key.quarters;
    }
  }
  return keys;
}

RecordTable key_table(const std::vector<FactoryKey>& keys, std::uint8_t layers, std::uint8_t profile = 0) {
  RecordTable table;
  for (const FactoryKey& key : keys) table.records.push_back(key_record(key, layers, profile));
  return table;
}

// The key tables of profiles 1 to profiles - 1.
std::vector<std::map<std::uint8_t, RecordTable>> profile_key_tables(std::uint8_t profiles,
                                                                    const std::vector<FactoryKey>& keys,
                                                                    std::uint8_t layers) {
  std::vector<std::map<std::uint8_t, RecordTable>> tables;
  for (std::uint8_t profile = 1; profile < profiles; ++profile)
    tables.push_back({{fw_cmd::kKeys, key_table(keys, layers, profile)}});
  return tables;
}

Bytes level_data(std::uint8_t key) {
  Bytes data(kLevelData);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(key * 7 + i);
  return data;
}

// Version 1: six level bytes as the firmware's own coding stores them. Byte
// 1 is the calibration: 0 not calibrated, 255 calibrating, else the result.
Bytes analog_v1(std::uint8_t key, const std::array<std::uint8_t, 6>& levels, std::uint8_t calibration) {
  Layout record;
  record.u8(0).u8(calibration);
  for (auto level : levels) record.u8(level);
  record.u16(static_cast<std::uint16_t>(2000 + key)).u16(1900).u16(0).u16(0).raw(level_data(key));
  return record.done();
}

Bytes analog_v2(std::uint8_t key) {
  Layout record;
  record.u16(static_cast<std::uint16_t>(2100 + key)).u16(0).u16(2050).u16(3400)
      .u8(80).u8(1).u8(2).u8(0);
  for (std::uint16_t level : {1200, 1100, 200, 3800, 150, 150}) record.u16(level);
  return record.raw(level_data(key)).done();
}

// Every key is calibrated but the last of a version-1 table, which the
// factory left uncalibrated.
RecordTable analog_table(std::uint8_t keys, bool v2, const std::array<std::uint8_t, 6>& v1_levels) {
  RecordTable table;
  for (std::uint8_t key = 0; key < keys; ++key) {
    const std::uint8_t calibration = key + 1 == keys ? 0 : 120;
    table.records.push_back(v2 ? analog_v2(key) : analog_v1(key, v1_levels, calibration));
  }
  return table;
}

RecordTable advanced_key_table(std::uint8_t slots) {
  RecordTable table;
  table.records.assign(slots, Bytes(48, 0));  // every slot starts unused
  // Slot 0 keeps a mod-tap (tap: A, hold: left shift) that no key points at
  // any more: a free slot is not cleared.
  table.records[0] = Layout().u8(2).u8(1).zeros(2)
                         .raw(key_binding(0x04)).raw(key_binding(0xE1))
                         .zeros(16).u8(200).zeros(11).done();
  return table;
}

Bytes led_data(std::uint8_t mode, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // mode in bits 0-3, own colour (colour mode 0), speed step 2.
  return Layout().u8(static_cast<std::uint8_t>(mode | (2 << 6))).u8(1).u8(20).u8(20)
      .u8(r).u8(g).u8(b).u8(0).done();
}

RecordTable led_table(std::uint8_t leds, std::uint8_t columns, std::uint8_t layers) {
  RecordTable table;
  for (std::uint8_t led = 0; led < leds; ++led) {
    Layout record;
    record.u8(1).u8(led % 3).u16(0)
        .u16(static_cast<std::uint16_t>(19 + 19 * (led % columns)))
        .u16(static_cast<std::uint16_t>(19 + 19 * (led / columns)))
        .u16(6).u16(6).u16(3).u16(0);
    for (std::uint8_t layer = 0; layer < layers; ++layer)
      record.raw(led_data(static_cast<std::uint8_t>(layer * 2), led, static_cast<std::uint8_t>(255 - led), 64));
    table.records.push_back(record.done());
  }
  return table;
}

// The keyboard's LEDs: one under every key, at the key's site (class 0,
// the front), and a strip of eight on the back (class 1) below the board,
// which the firmware lists between the second and third key rows, so that
// a front LED's index on the device is not its key's. Each layer and
// profile gives the LEDs other behaviours: the mode cycles through a list
// that holds mode 5, which has no name, and the colour modes through all
// four.
constexpr std::uint8_t kBoardLedModes[] = {0, 2, 4, 8, 1, 3, 6, 7, 9, 14, 15, 5};
constexpr std::size_t kBackLedsAfterKey = kKeyboardBackLedsFirstIndex - 1;  // rows 0 and 1 hold 30 keys
constexpr std::uint8_t kBackLeds = kKeyboardBackLeds;

Bytes board_led_data(std::size_t led, std::uint8_t layer, std::uint8_t profile) {
  const std::size_t turn = led + layer * 3 + profile * 5;
  const auto mode = kBoardLedModes[turn % std::size(kBoardLedModes)];
  const auto color_mode = static_cast<std::uint8_t>(turn % 4);
  const auto speed = static_cast<std::uint8_t>(turn % 3);
  return Layout().u8(static_cast<std::uint8_t>(mode | color_mode << 4 | speed << 6))
      .u8(mode == 1 ? 2 : static_cast<std::uint8_t>(turn % 9))
      .u8(static_cast<std::uint8_t>(20 + layer)).u8(static_cast<std::uint8_t>(10 + profile))
      .u8(static_cast<std::uint8_t>(led * 3)).u8(static_cast<std::uint8_t>(255 - led * 3))
      .u8(static_cast<std::uint8_t>(64 * profile)).u8(static_cast<std::uint8_t>(turn % 4)).done();
}

Bytes board_led(std::uint8_t led_class, const KeySite& site, std::size_t led, std::uint8_t layers,
                std::uint8_t profile) {
  Layout record;
  record.u8(1).u8(led_class).u16(0).u16(site.x).u16(site.y).u16(site.width).u16(site.height).u16(3).u16(0);
  for (std::uint8_t layer = 0; layer < layers; ++layer) record.raw(board_led_data(led, layer, profile));
  return record.done();
}

RecordTable board_led_table(std::uint8_t layers, std::uint8_t profile) {
  RecordTable table;
  const auto keys = board68_keys();
  for (std::size_t key = 0; key < keys.size(); ++key) {
    table.records.push_back(board_led(0, keys[key].site, table.records.size(), layers, profile));
    if (key != kBackLedsAfterKey) continue;
    for (std::uint8_t back = 0; back < kBackLeds; ++back) {
      const KeySite site{static_cast<std::uint16_t>(19 + 38 * back), 10, 18, 18};
      table.records.push_back(board_led(1, site, table.records.size(), layers, profile));
    }
  }
  return table;
}

// Live LED test records: red, green, blue, on.
RecordTable led_status_table(std::uint8_t leds) {
  RecordTable table;
  table.records.assign(leds, Bytes{0, 0, 0, 0});
  table.persistent = false;
  return table;
}

// Tables of a fixed area of 16 colours whose count byte says fewer: the
// count is what the device reports, and bounds none of a table's colours.
RecordTable board_color_tables() {
  RecordTable table;
  constexpr std::uint8_t kInUse[] = {16, 8, 6, 3};
  for (std::uint8_t t = 0; t < std::size(kInUse); ++t) {
    Layout record;
    record.u8(kInUse[t]).u8(0);
    for (std::uint8_t c = 0; c < 16; ++c)
      record.u8(static_cast<std::uint8_t>(c * 16)).u8(static_cast<std::uint8_t>(t * 60)).u8(static_cast<std::uint8_t>(255 - c * 8));
    table.records.push_back(record.done());
  }
  return table;
}

RecordTable color_tables(std::uint8_t tables, std::uint8_t colors) {
  RecordTable table;
  for (std::uint8_t t = 0; t < tables; ++t) {
    Layout record;
    record.u8(colors).u8(0);
    for (std::uint8_t c = 0; c < colors; ++c)
      record.u8(static_cast<std::uint8_t>(c * 16)).u8(static_cast<std::uint8_t>(t * 60)).u8(static_cast<std::uint8_t>(255 - c));
    table.records.push_back(record.done());
  }
  return table;
}

Bytes argb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 0xFF}; }

RecordTable led_effect() {
  Layout record;
  record.u8(0).u8(128).u8(255).u8(1).u8(1).u8(0).u8(50).u8(80);
  for (int profile = 0; profile < 4; ++profile) record.raw(argb(255, static_cast<std::uint8_t>(profile * 80), 0));
  record.raw(argb(0, 255, 0)).raw(argb(255, 0, 0)).raw(argb(0, 0, 255))
      .raw(argb(255, 255, 0)).raw(argb(0, 255, 255)).raw(argb(255, 255, 255));
  return RecordTable{{record.done()}};
}

// Strip 0 runs the rainbow over all 24 of its LEDs; strip 1 shows Scroll
// Lock on LEDs 3 to 7 of its 10.
RecordTable ambient_strips() {
  RecordTable table;
  table.records.push_back(Layout().u8(80).u8(40).u8(24).u8(0).u8(2)
                              .u8(255).u8(0).u8(0).u8(0).u8(0).u8(255).u8(0).u8(0)
                              .u8(0).u8(0).u8(255).u32(0)
                              .fill(3, 0xFF).zeros(13).done());
  table.records.push_back(Layout().u8(60).u8(20).u8(10).u8(0).u8(4)
                              .u8(255).u8(128).u8(0).u8(1).u8(0).u8(0).u8(255).u8(0)
                              .u8(255).u8(255).u8(255).u32(0)
                              .u8(0xF8).zeros(15).done());
  return table;
}

RecordTable option_bytes(bool absolute_mouse) {
  Layout record;
  record.u16(1920).u16(1080).u8(0).u8(0x1B).u8(0).u8(0).u8(5).u8(30).u8(60).u8(255)
      .u8(0x03).u8(absolute_mouse ? 0x6F : 0x67).u8(0).u8(0)
      .u8(0).u8(4).u8(1).u8(3).u8(0).u8(1).u8(0).u8(3)
      .u16(0).u16(100).u16(0).u16(0).u8(1).u8(3).u8(30).u8(255).u8(60).u8(255);
  return RecordTable{{record.done()}};
}

RecordTable rf_config() {
  return RecordTable{{Layout().u32(0x1A2B3C4D).u8(1).u8(1).u8(40).u8(80).u8(2).u8(10)
                          .u8(30).u8(60).u8(10).u8(120).u8(5).u8(60).done()}};
}

Bytes touch_record(std::uint16_t trigger) {
  return Layout().u16(trigger).u16(1000).u16(512).u16(480).done();
}

RecordTable touch_keys(std::uint8_t count) {
  RecordTable table;
  for (std::uint8_t key = 0; key < count; ++key)
    table.records.push_back(touch_record(static_cast<std::uint16_t>(300 + key * 10)));
  return table;
}

RecordTable gamepad() {
  Layout record;
  record.u8(1).u8(0).u16(0);
  for (std::uint8_t point = 0; point < 8; ++point) record.u8(static_cast<std::uint8_t>(point * 30)).u8(static_cast<std::uint8_t>(255 - point * 30));
  for (std::uint8_t input = 0; input < 36; ++input) record.u8(input < 4 ? input : kNoKey);
  return RecordTable{{record.done()}};
}

// An LCD element of 20 bytes of head and a 32-byte text area: its type,
// its four info bytes (a fill's width and height; a text's size and mixing;
// a picture's number and mixing), place and colour, then its text.
Bytes lcd_element(std::uint8_t type, std::array<std::uint8_t, 4> info, std::int16_t x, std::int16_t y,
                  std::uint16_t color, const std::string& text = {}) {
  Layout record;
  record.u8(type).u8(0).u8(0).u8(0).raw(Bytes(info.begin(), info.end()))
      .u16(static_cast<std::uint16_t>(x)).u16(static_cast<std::uint16_t>(y))
      .u16(color).u16(0x0000).u32(0)
      .raw(Bytes(text.begin(), text.end()))
      .zeros(32 - text.size());
  return record.done();
}

constexpr std::uint16_t kWhite565 = 0xFFFF;

// A layer as the factory lays it out: its backdrop over the whole screen,
// its caption in white (drawn over the backdrop, at three times the font's
// size), the first built-in picture in the top right corner when the layer
// has room for it besides an empty slot, then empty slots.
RecordTable lcd_layer(std::uint8_t elements, const std::string& caption, std::uint16_t backdrop) {
  constexpr std::uint8_t kFill = 1, kText = 4, kBuiltInPicture = 6;
  RecordTable table;
  table.records.push_back(lcd_element(kFill, {std::uint8_t(kLcdWidth), kLcdWidth >> 8, std::uint8_t(kLcdHeight), 0},
                                      0, 0, backdrop));
  table.records.push_back(lcd_element(kText, {48, 1, 0, 0}, 8, 8, kWhite565, caption));
  if (elements > 3) table.records.push_back(lcd_element(kBuiltInPicture, {0, 1, 0, 0}, kLcdWidth - 24, 8, 0));
  while (table.records.size() < elements) table.records.push_back(lcd_element(0, {}, 0, 0, 0));
  return table;
}

// Text encodings as the firmware stores them.
constexpr std::uint8_t kGb18030 = 2;
constexpr std::uint8_t kUtf16 = 3;
constexpr std::uint8_t kUtf8 = 4;

Bytes utf16_of(const std::string& ascii) {
  Bytes out;
  for (char c : ascii) out.insert(out.end(), {static_cast<std::uint8_t>(c), 0});
  return out;
}

Bytes text_bytes(std::uint8_t encoding, const std::string& text) {
  if (encoding == kUtf16) return utf16_of(text);
  return Bytes(text.begin(), text.end());  // UTF-8, or GB18030 bytes as given
}

// A text table of `count` areas of kTextArea bytes; the first ones hold the
// given (encoding, text) pairs, the rest are empty UTF-8 texts.
RecordTable text_table(std::size_t count, const std::vector<std::pair<std::uint8_t, std::string>>& texts) {
  RecordTable table;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t encoding = i < texts.size() ? texts[i].first : kUtf8;
    Bytes area = i < texts.size() ? text_bytes(encoding, texts[i].second) : Bytes{};
    area.resize(kTextArea, 0);
    table.records.push_back(std::move(area));
    table.encodings.push_back(encoding);
  }
  return table;
}

RecordTable device_name(const std::string& name) {
  RecordTable table;
  Bytes field = utf16_of(name);
  field.resize(kNameField, 0);
  table.records.push_back(std::move(field));
  table.encodings.push_back(kUtf16);
  table.encoding_in_request = false;
  return table;
}

Bytes system_info(std::uint16_t lcd_width, std::uint16_t lcd_height, std::uint8_t profiles,
                  std::uint16_t product_id) {
  return Layout().u16(lcd_width).u16(lcd_height).u8(lcd_width ? 60 : 0)
      .u8(static_cast<std::uint8_t>(profiles << 4)).u16(0).u32(0).u16(kVendorId).u16(product_id)
      .u8(12).u8(9).u32(168'000'000).u32(168'000'000).u32(42'000'000).u32(84'000'000)
      .u32(21'000'000).u32(21'000'000).done();
}

// The system information with the device's clock at `seconds`.
Bytes with_clock(Bytes info, std::uint32_t seconds) {
  constexpr std::size_t kClockSecondsAt = 8;
  for (std::size_t i = 0; i < 4; ++i) info[kClockSecondsAt + i] = static_cast<std::uint8_t>(seconds >> (8 * i));
  return info;
}

// GB18030 bytes of two CJK characters ("your good", a greeting).
const std::string kGreetingGb18030 = "\xC4\xE3\xBA\xC3";

// The built-in pictures as the factory stores them: one raw record (type 2)
// of 16 x 16 pixels, a diagonal in white over RGB565 red, then erased storage.
Bytes builtin_image_store() {
  constexpr std::uint16_t kSide = 16;
  constexpr std::uint16_t kRed = 0xF800;
  constexpr std::uint16_t kWhite = 0xFFFF;
  Layout record;
  record.u8(2).u8(1).u16(0).u16(kSide).u16(kSide).u32(kSide * kSide * 2);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) record.u16(x == y ? kWhite : kRed);
  Bytes store = record.done();
  store.resize(64 * 1024, 0xFF);
  return store;
}

// A script slot as the firmware stores it: the code from offset 0, then
// zero bytes, the data blocks stored downwards from the count byte (each
// block's bytes directly below its length byte), the count byte five bytes
// before the end and four bytes the firmware keeps for itself.
Bytes script_slot(const Bytes& code, const std::vector<Bytes>& blocks) {
  Bytes slot(kKeyboardScriptSlot, 0);
  std::copy(code.begin(), code.end(), slot.begin());
  std::size_t at = kKeyboardScriptSlot - 5;
  slot[at] = static_cast<std::uint8_t>(blocks.size());
  for (const Bytes& block : blocks) {
    slot[--at] = static_cast<std::uint8_t>(block.size());
    at -= block.size();
    std::copy(block.begin(), block.end(), slot.begin() + static_cast<std::ptrdiff_t>(at));
  }
  std::fill(slot.end() - 4, slot.end(), 0xA5);
  return slot;
}

// The keyboard's script slots, written as its firmware's opcodes.
std::map<std::uint8_t, Bytes> keyboard_scripts(std::uint8_t slots) {
  constexpr std::uint8_t kR0 = 4, kUsageA = 0x04;
  std::map<std::uint8_t, Bytes> scripts;
  // MOV8 R0 5; PRESS_GK A; SLEEP 20; RELEASE_GK A; SLEEP 20; DJNZ R0 3
  scripts[0] = script_slot({0x6F, kR0, 5, 0x11, kUsageA, 0x06, 20, 0x19, kUsageA, 0x06, 20, 0x52, kR0, 0x00, 0x03}, {});
  // MOV16 R0 <the block's first byte>: the block "hi" lies below its length
  // byte, which lies below the count byte.
  constexpr std::uint16_t kBlockAt = kKeyboardScriptSlot - 5 - 1 - 2;
  scripts[1] = script_slot({0x70, kR0, static_cast<std::uint8_t>(kBlockAt), static_cast<std::uint8_t>(kBlockAt >> 8)},
                           {{'h', 'i'}});
  for (std::uint8_t slot = 2; slot < slots; ++slot) scripts[slot] = script_slot({}, {});
  return scripts;
}

}  // namespace

DeviceProfile small_keypad() {
  DeviceProfile p;
  p.serial = "KEYPAD-0001";
  p.product_name = "Zuvi Pad 4";
  p.product_id = 0x0101;
  p.hispeed = false;
  p.model_code = 0x0401;
  p.firmware_version = 100;
  p.fn_layers = 2;
  p.key_count = 4;
  p.api_list = {0x00, 0x01, 0x02, 0x03, 0x05, 0x06, 0x0D, 0x0E, 0x10, 0x11, 0x12, 0x14,
                0x15, 0x16, 0x17, 0x19, 0x1D, 0x1E, 0x26, 0x27};
  p.system_info = system_info(0, 0, 2, p.product_id);
  p.tables[fw_cmd::kDeviceName] = device_name("Pad 4");
  p.tables[fw_cmd::kOptions] = option_bytes(false);
  p.tables[fw_cmd::kKeys] = key_table(grid_keys(4, 4), p.fn_layers);
  p.other_profiles = profile_key_tables(2, grid_keys(4, 4), p.fn_layers);
  p.tables[fw_cmd::kLeds] = led_table(4, 4, p.fn_layers);
  p.tables[fw_cmd::kColorTables] = color_tables(2, 8);
  // Levels in 50 µm steps: trigger 2.0 mm, release 1.5 mm, ...
  p.tables[fw_cmd::kAnalogV1] = analog_table(4, false, {40, 30, 4, 76, 3, 3});
  p.tables[fw_cmd::kPasswords] = text_table(2, {{kUtf8, "hunter22"}});
  p.tables[fw_cmd::kTexts] = text_table(2, {{kUtf8, "hello"}, {kGb18030, kGreetingGb18030}});
  p.tables[fw_cmd::kScriptNames] = text_table(4, {{kUtf16, "macro"}});
  p.tables[fw_cmd::kAdvancedKeys] = advanced_key_table(4);
  p.tables[fw_cmd::kLedEffect] = led_effect();
  p.tables[fw_cmd::kLedStatus] = led_status_table(4);
  return p;
}

DeviceProfile locked_keypad() {
  DeviceProfile p = small_keypad();
  p.serial = "KEYPAD-LOCKED-0001";
  p.password = "zuvi1234";
  return p;
}

DeviceProfile analog_keyboard() {
  DeviceProfile p;
  p.serial = "BOARD-0068";
  p.product_name = "Zuvi Board 68HE";
  p.product_id = 0x0168;
  p.hispeed = true;
  p.model_code = 0x0868;
  p.firmware_version = 0x1043;  // 2.1.3
  p.fn_layers = 4;
  p.key_count = 68;
  p.battery = 87;
  p.api_list = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x0D, 0x0E, 0x10, 0x11, 0x12,
                0x15, 0x16, 0x17, 0x19, 0x1C, 0x1D, 0x1E, 0x26, 0x27, 0x28, 0x2A};
  p.system_info = system_info(0, 0, 4, p.product_id);
  p.tables[fw_cmd::kDeviceName] = device_name("Board 68HE");
  p.tables[fw_cmd::kOptions] = option_bytes(true);
  p.tables[fw_cmd::kRf] = rf_config();
  p.tables[fw_cmd::kKeys] = key_table(board68_keys(), p.fn_layers);
  p.other_profiles = profile_key_tables(4, board68_keys(), p.fn_layers);
  p.tables[fw_cmd::kLeds] = board_led_table(p.fn_layers, 0);
  for (std::uint8_t profile = 1; profile < 4; ++profile)
    p.other_profiles[profile - 1][fw_cmd::kLeds] = board_led_table(p.fn_layers, profile);
  p.tables[fw_cmd::kColorTables] = board_color_tables();
  p.tables[fw_cmd::kAnalogV2] = analog_table(68, true, {});
  p.tables[fw_cmd::kPasswords] = text_table(4, {{kUtf8, "correct horse"}, {kUtf8, "battery staple"}});
  p.tables[fw_cmd::kTexts] = text_table(4, {{kUtf16, "Board"}, {kUtf8, "typing"}});
  p.tables[fw_cmd::kScriptNames] = text_table(8, {{kUtf16, "burst"}, {kUtf16, "paste"}});
  p.api_list.push_back(fw_cmd::kScripts);
  std::sort(p.api_list.begin(), p.api_list.end());
  p.script_slots = keyboard_scripts(8);
  p.tables[fw_cmd::kAdvancedKeys] = advanced_key_table(16);
  // Its advanced keys belong to the profiles, as the key bindings that point
  // at them do.
  for (auto& own : p.other_profiles) own[fw_cmd::kAdvancedKeys] = advanced_key_table(16);
  p.tables[fw_cmd::kLedEffect] = led_effect();
  p.tables[fw_cmd::kLedStatus] = led_status_table(static_cast<std::uint8_t>(kKeyboardKeyLeds + kKeyboardBackLeds));
  p.tables[fw_cmd::kGamepad] = gamepad();
  p.tables[fw_cmd::kAmbient] = ambient_strips();
  return p;
}

DeviceProfile lcd_device() {
  DeviceProfile p;
  p.serial = "SCREEN-0009";
  p.product_name = "Zuvi Screen Pad";
  p.product_id = 0x0209;
  p.hispeed = true;
  p.model_code = 0x0A09;
  p.firmware_version = 130;
  p.fn_layers = 3;
  p.key_count = 9;
  p.api_list = {0x00, 0x01, 0x02, 0x03, 0x05, 0x06, 0x0D, 0x0E, 0x10, 0x11, 0x13, 0x14,
                0x15, 0x16, 0x17, 0x19, 0x1D, 0x1E, 0x21, 0x22, 0x23, 0x26, 0x27};
  p.system_info = with_clock(system_info(kLcdWidth, kLcdHeight, 3, p.product_id), kLcdClockSeconds);
  p.tables[fw_cmd::kDeviceName] = device_name("Screen Pad");
  p.tables[fw_cmd::kOptions] = option_bytes(false);
  p.tables[fw_cmd::kKeys] = key_table(grid_keys(9, 3), p.fn_layers);
  p.other_profiles = profile_key_tables(3, grid_keys(9, 3), p.fn_layers);
  p.tables[fw_cmd::kLeds] = led_table(9, 3, p.fn_layers);
  p.tables[fw_cmd::kTouch] = touch_keys(3);
  // Level-byte coded: byte 150 stands for level 200, byte 100 for 100.
  p.tables[fw_cmd::kAnalogV1] = analog_table(6, false, {150, 100, 10, 200, 20, 20});
  p.tables[fw_cmd::kPasswords] = text_table(2, {});
  p.tables[fw_cmd::kTexts] =
      text_table(8, {{kUtf8, "Hello"}, {kUtf16, "World"}, {kGb18030, kGreetingGb18030}});
  p.tables[fw_cmd::kScriptNames] = text_table(4, {});
  p.tables[fw_cmd::kAdvancedKeys] = advanced_key_table(4);
  p.tables[fw_cmd::kLcdBootup] = lcd_layer(4, "boot", 0x0320);
  p.tables[fw_cmd::kLcdMain] = lcd_layer(8, "main", 0x0010);
  p.tables[fw_cmd::kLcdSleep] = lcd_layer(3, "zzz", 0x0000);
  p.api_list.push_back(fw_cmd::kScreenBuffer);
  p.tables[fw_cmd::kLedEffect] = led_effect();
  p.tables[fw_cmd::kLedStatus] = led_status_table(9);
  p.api_list.push_back(fw_cmd::kImageStore);
  std::sort(p.api_list.begin(), p.api_list.end());
  p.image_stores[0] = builtin_image_store();
  p.image_stores[1] = Bytes(kUserStoreSize, 0xFF);
  return p;
}

DeviceProfile lcd_device_with_stores() {
  DeviceProfile p = lcd_device();
  p.serial = "SCREEN-STORES-0009";
  for (std::uint8_t cmd : {fw_cmd::kColorTables, std::uint8_t{0x1A}}) p.api_list.push_back(cmd);
  std::sort(p.api_list.begin(), p.api_list.end());
  p.tables[fw_cmd::kColorTables] = color_tables(3, 4);
  return p;
}

std::shared_ptr<EmulatedDevice> make_product_device(const DeviceProfile& profile) {
  EmulatedDevice::Config config;
  config.vendor_id = kVendorId;
  config.product_id = profile.product_id;
  config.serial_number = profile.serial;
  config.product_name = profile.product_name;
  config.interfaces.push_back(
      {"", profile.hispeed ? protocol_descriptor() : protocol_descriptor_64(), {}});
  return std::make_shared<EmulatedDevice>(std::move(config));
}

namespace {

// A receiver's wireless record: always on 2.4 GHz (one choice), no sleep,
// its own address and channel until it is paired.
RecordTable receiver_rf_config(std::uint32_t address, std::uint8_t channel) {
  return RecordTable{{Layout().u32(address).u8(1).u8(1).u8(channel).u8(80).u8(2).u8(10)
                          .u8(30).u8(60).u8(0).u8(0).u8(5).u8(60).done()}};
}

DeviceProfile receiver(std::uint16_t model_code, const std::string& serial, const std::string& name,
                       std::uint32_t address) {
  DeviceProfile p;
  p.serial = serial;
  p.product_name = name;
  p.product_id = 0x0F68;
  p.hispeed = false;
  p.model_code = model_code;
  p.firmware_version = 0x0841;  // 1.1.1
  p.api_list = {fw_cmd::kDeviceInfo, fw_cmd::kRf, fw_cmd::kSave, fw_cmd::kSystem};
  p.system_info = system_info(0, 0, 1, p.product_id);
  p.tables[fw_cmd::kRf] = receiver_rf_config(address, 12);
  return p;
}

}  // namespace

DeviceProfile rf_receiver() { return receiver(0x1868, "RECEIVER-1868", "Zuvi Link 68", 0x00C0FFEE); }

DeviceProfile foreign_receiver() { return receiver(0x2868, "RECEIVER-2868", "Zuvi Link Pro", 0x0BADF00D); }

}  // namespace zuvi::testing
