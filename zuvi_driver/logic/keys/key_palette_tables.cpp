// The palette tables of KeyLayout.
#include <string_view>

#include "logic/keys/key_layout.hpp"

namespace {

struct PaletteRow {
  std::u16string_view label;
  // The meaning depends on the table: a bare HID usage in the keyboard tables, which keyboardRows
  // shifts into byte 1, but an already packed value in the gamepad table.
  std::int64_t value;
};

// Mode 0 rows: label and HID keyboard usage (stored in byte 1, no modifier
// byte). The last basic row, empty, is the empty binding.
constexpr PaletteRow kBasicKeys[] = {
    {u"A", 4}, {u"B", 5}, {u"C", 6}, {u"D", 7}, {u"E", 8}, {u"F", 9},
    {u"G", 10}, {u"H", 11}, {u"I", 12}, {u"J", 13}, {u"K", 14}, {u"L", 15},
    {u"M", 16}, {u"N", 17}, {u"O", 18}, {u"P", 19}, {u"Q", 20}, {u"R", 21},
    {u"S", 22}, {u"T", 23}, {u"U", 24}, {u"V", 25}, {u"W", 26}, {u"X", 27},
    {u"Y", 28}, {u"Z", 29}, {u"1", 30}, {u"2", 31}, {u"3", 32}, {u"4", 33},
    {u"5", 34}, {u"6", 35}, {u"7", 36}, {u"8", 37}, {u"9", 38}, {u"0", 39},
    {u"-", 45}, {u"=", 46}, {u"[", 47}, {u"]", 48}, {u"\\", 49}, {u";", 51},
    {u"'", 52}, {u"`", 53}, {u",", 54}, {u".", 55}, {u"/", 56}, {u"", 0},
};

// Modifiers are plain key usages here, not modifier bits. The arrows are
// U+23F5, U+23F4, U+23F7 and U+23F6.
constexpr PaletteRow kSystemKeys[] = {
    {u"Esc", 41}, {u"Tab", 43}, {u"CapsLock", 57}, {u"Backspace", 42}, {u"Enter", 40},
    {u"Space", 44}, {u"L-Ctrl", 224}, {u"R-Ctrl", 228}, {u"L-Shift", 225}, {u"R-Shift", 229},
    {u"L-Alt", 226}, {u"R-Alt", 230}, {u"L-Win", 227}, {u"R-Win", 231}, {u"Menu", 101},
    {u"LANG3", 146}, {u"LANG4", 147}, {u"LANG5", 148}, {u"ろ/Ro", 135}, {u"Kana", 136},
    {u"Yen", 137}, {u"Henkan", 138}, {u"Muhenkan", 139}, {u"KPJPCOMMA", 140}, {u"⏵", 79},
    {u"⏴", 80}, {u"⏷", 81}, {u"⏶", 82}, {u"PrtSc", 70}, {u"ScrLk", 71},
    {u"Pause", 72}, {u"Home", 74}, {u"End", 77}, {u"Insert", 73}, {u"Delte", 76},
    {u"PgUp", 75}, {u"PgDn", 78}, {u"F1", 58}, {u"F2", 59}, {u"F3", 60},
    {u"F4", 61}, {u"F5", 62}, {u"F6", 63}, {u"F7", 64}, {u"F8", 65},
    {u"F9", 66}, {u"F10", 67}, {u"F11", 68}, {u"F12", 69}, {u"F13", 104},
    {u"F14", 105}, {u"F15", 106}, {u"F16", 107}, {u"F17", 108}, {u"F18", 109},
    {u"F19", 110}, {u"F20", 111}, {u"F21", 112}, {u"F22", 113}, {u"F23", 114},
    {u"F24", 115}, {u"NumLock", 83}, {u"Num1", 89}, {u"Num2", 90}, {u"Num3", 91},
    {u"Num4", 92}, {u"Num5", 93}, {u"Num6", 94}, {u"Num7", 95}, {u"Num8", 96},
    {u"Num9", 97}, {u"Num0", 98}, {u"Num/", 84}, {u"Num.", 99}, {u"Num*", 85},
    {u"Num-", 86}, {u"Num+", 87}, {u"NumEnt", 88},
};

constexpr int kMediaMode = 3;
constexpr int kMouseMode = 2;

// Label, mode and value (the media number or mouse-button bit in byte 0).
struct ModeRow {
  std::u16string_view label;
  int mode;
  // Goes into the row unshifted, unlike the usages of the keyboard tables.
  std::int64_t value;
};

// All media rows must stand before the mouse rows, because mode2KeyLayouts cuts this table in two
// by position and does not look at each row's mode.
constexpr ModeRow kExtensionKeys[] = {
    {u"MediaPlayer", kMediaMode, 20}, {u"Email", kMediaMode, 21},
    {u"Calculator", kMediaMode, 22},  {u"Explorer", kMediaMode, 23},
    {u"Search", kMediaMode, 24},      {u"Browser", kMediaMode, 25},
    {u"Back", kMediaMode, 26},        {u"Stop", kMediaMode, 28},
    {u"Forward", kMediaMode, 27},     {u"Refresh", kMediaMode, 29},
    {u"Favorites", kMediaMode, 30},   {u"Brightness-", kMediaMode, 2},
    {u"Brightness+", kMediaMode, 1},  {u"Previous", kMediaMode, 14},
    {u"Play/Pause", kMediaMode, 12},  {u"Stop", kMediaMode, 13},
    {u"Next", kMediaMode, 15},        {u"Mute", kMediaMode, 8},
    {u"Volum+", kMediaMode, 10},      {u"Volum-", kMediaMode, 11},
    {u"Mouse Left", kMouseMode, 1},   {u"Mouse Right", kMouseMode, 2},
    {u"Mouse Middle", kMouseMode, 4}, {u"Mouse Key4", kMouseMode, 8},
    {u"Mouse Key5", kMouseMode, 16},  {u"Mouse Key6", kMouseMode, 32},
    {u"Mouse Key7", kMouseMode, 64},
};
// The number of media rows above, and so the index of "Mouse Left". It must change when a media
// row is added or removed; otherwise rows at the cut would be filed under the wrong mode.
constexpr qsizetype kMediaRows = 20;

// Key to joystick axis: value = axis | alignment << 8.
constexpr int kAxisMode = 59;
// The shift binds tighter than the bitwise or, so "L down" is 1 | (2 << 8) = 513: b0 = 1 is the
// axis and b1 = 2 the alignment. One axis takes two rows that differ only in alignment.
constexpr PaletteRow kGamepadKeys[] = {
    {u"L right", 0 | 2 << 8}, {u"L left", 0 | 3 << 8},  {u"L down", 1 | 2 << 8},
    {u"L up", 1 | 3 << 8},    {u"R right", 2 | 2 << 8}, {u"R left", 2 | 3 << 8},
    {u"R down", 3 | 2 << 8},  {u"R up", 3 | 3 << 8},    {u"Z left", 4 | 1 << 8},
    {u"RZ right", 5 | 1 << 8},
};

// The composite modes; the row names a binding whatever its arguments.
constexpr std::int64_t kSpecialValue = 64;
// devKeyData2KeyLayout does not compare the value of these rows, but keyLayout2DevKeyData does
// write it, as b0 = 64 with the other bytes 0.
constexpr ModeRow kSpecialKeys[] = {
    {u"2 Step", 6, kSpecialValue},
    {u"Tap & Hold", 4, kSpecialValue},
    {u"Combo", 10, kSpecialValue},
    {u"+4 Key", 9, kSpecialValue},
};

// Copies the characters, so the row owns its label.
QString text(std::u16string_view label) { return QStringView(label).toString(); }

template <std::size_t N>
QList<KeyLayout> keyboardRows(const PaletteRow (&rows)[N]) {
  QList<KeyLayout> keys;
  // Moves the usage to byte 1 and leaves byte 0, the modifier bits, at 0: A is 4 << 8 = 1024,
  // which packs the bytes {0, 4, 0, 0}. L-Ctrl is handled alike, 224 << 8 = 57344.
  for (const PaletteRow& row : rows) keys.append(KeyLayout::paletteKey(text(row.label), 0, row.value << 8));
  return keys;
}

template <std::size_t N>
QList<KeyLayout> modeRows(const ModeRow (&rows)[N]) {
  QList<KeyLayout> keys;
  // Mode and value come from the row itself, so one table can mix modes, as the extension keys do.
  for (const ModeRow& row : rows) keys.append(KeyLayout::paletteKey(text(row.label), row.mode, row.value));
  return keys;
}

}  // namespace

const QList<KeyLayout>& KeyLayout::basic() {
  // A static inside the function is built on the first call and lives until the program ends, so
  // the returned reference stays valid. It also lets mode2KeyLayouts use the other tables without
  // depending on the order in which globals are initialised.
  static const QList<KeyLayout> rows = keyboardRows(kBasicKeys);
  return rows;
}

const QList<KeyLayout>& KeyLayout::system() {
  static const QList<KeyLayout> rows = keyboardRows(kSystemKeys);
  return rows;
}

const QList<KeyLayout>& KeyLayout::extension() {
  static const QList<KeyLayout> rows = modeRows(kExtensionKeys);
  return rows;
}

const QList<KeyLayout>& KeyLayout::gamepad() {
  static const QList<KeyLayout> rows = [] {
    QList<KeyLayout> keys;
    // Neither helper above fits: keyboardRows would shift the packed value again and set mode 0,
    // and modeRows needs a mode in each row.
    for (const PaletteRow& row : kGamepadKeys) keys.append(paletteKey(text(row.label), kAxisMode, row.value));
    return keys;
  }();
  return rows;
}

const QList<KeyLayout>& KeyLayout::special() {
  static const QList<KeyLayout> rows = modeRows(kSpecialKeys);
  return rows;
}

// The index that devKeyData2KeyLayout searches. A mode without an entry, such as 1, has no palette
// row, and its bindings are not named there.
const std::map<int, QList<KeyLayout>>& KeyLayout::mode2KeyLayouts() {
  static const std::map<int, QList<KeyLayout>> map = [] {
    std::map<int, QList<KeyLayout>> byMode;
    // The lookup takes the first row with an equal value, so a usage listed in both tables would
    // get its basic name. The empty basic row has value 0 and therefore matches an all-zero
    // binding.
    byMode[0] = basic() + system();
    // The seven rows from index 20 on are the mouse buttons; the first 20, taken below, are the
    // media keys.
    byMode[kMouseMode] = extension().sliced(kMediaRows);
    byMode[kMediaMode] = extension().first(kMediaRows);
    byMode[kAxisMode] = gamepad();
    // Each composite mode gets a list of exactly one row, so the lookup can call front() on it. A
    // second special row with the same mode would replace the first here.
    for (const KeyLayout& row : special()) byMode[int(row.mode)] = {row};
    return byMode;
  }();
  return map;
}
