/*
 * Supplies the key rows of a full-size keyboard: a drawn board shared by both systems, modifier
 * rows that differ between Windows and Mac, and further keys without a place on the board.
 * Constant tables hold the data, and each list is turned into KeyLayout rows on its first request,
 * then kept for the life of the program and handed out by const reference. A complete board needs
 * the standard rows plus one of the two modifier lists, because the standard rows contain no
 * modifier keys.
 */
#include "logic/keys/qwerty.hpp"

#include <string_view>

namespace {

// Neighbouring keys stand 1905 apart and are 1800 wide, which leaves a gap of 105. Positions are
// centres, so a wider key moves its centre as well: Backspace at 26668 with width 3700 spans 24818
// to 28518, just right of the = key, which ends at 24710. A key two rows tall sits halfway between
// them: the keypad + at y 6665 covers the rows at 5713 and 7618. The usages are USB HID keyboard
// usages, where A is 4.
struct DrawnKey {
  std::u16string_view label;
  int usage;
  int x, y, width, height;  // centre and size
};

// By keyboard row; the tall keypad Enter comes last. Symbols: U+232B ⌫,
// U+2326 ⌦, U+23CE ⏎, U+2305 ⌅, U+23F6 ⏶, U+23F4 ⏴, U+23F7 ⏷, U+23F5 ⏵.
constexpr DrawnKey kStandard[] = {
    {u"ESC", 41, 950, 950, 1800, 1800},
    {u"F1", 58, 4760, 950, 1800, 1800},
    {u"F2", 59, 6665, 950, 1800, 1800},
    {u"F3", 60, 8570, 950, 1800, 1800},
    {u"F4", 61, 10475, 950, 1800, 1800},
    {u"F5", 62, 13333, 950, 1800, 1800},
    {u"F6", 63, 15238, 950, 1800, 1800},
    {u"F7", 64, 17143, 950, 1800, 1800},
    {u"F8", 65, 19048, 950, 1800, 1800},
    {u"F9", 66, 21905, 950, 1800, 1800},
    {u"F10", 67, 23810, 950, 1800, 1800},
    {u"F11", 68, 25715, 950, 1800, 1800},
    {u"F12", 69, 27620, 950, 1800, 1800},
    {u"PS", 70, 30001, 950, 1800, 1800},
    {u"SL", 71, 31906, 950, 1800, 1800},
    {u"Pause", 72, 33811, 950, 1800, 1800},
    {u"`\n~", 53, 950, 3808, 1800, 1800},
    {u"!\n1", 30, 2855, 3808, 1800, 1800},
    {u"@\n2", 31, 4760, 3808, 1800, 1800},
    {u"#\n3", 32, 6665, 3808, 1800, 1800},
    {u"$\n4", 33, 8570, 3808, 1800, 1800},
    {u"%\n5", 34, 10475, 3808, 1800, 1800},
    {u"^\n6", 35, 12380, 3808, 1800, 1800},
    {u"&\n7", 36, 14285, 3808, 1800, 1800},
    {u"*\n8", 37, 16190, 3808, 1800, 1800},
    {u"(\n9", 38, 18095, 3808, 1800, 1800},
    {u")\n0", 39, 20000, 3808, 1800, 1800},
    {u"-\n_", 45, 21905, 3808, 1800, 1800},
    {u"=\n+", 46, 23810, 3808, 1800, 1800},
    {u"Backspace\n\u232B", 42, 26668, 3808, 3700, 1800},
    {u"Insert", 73, 30001, 3808, 1800, 1800},
    {u"Home", 74, 31906, 3808, 1800, 1800},
    {u"PageUp", 75, 33811, 3808, 1800, 1800},
    {u"NumLock", 83, 36192, 3808, 1800, 1800},
    {u"/", 84, 38097, 3808, 1800, 1800},
    {u"*", 85, 40002, 3808, 1800, 1800},
    {u"-", 86, 41907, 3808, 1800, 1800},
    {u"TAB", 43, 1426, 5713, 2750, 1800},
    {u"Q", 20, 3808, 5713, 1800, 1800},
    {u"W", 26, 5713, 5713, 1800, 1800},
    {u"E", 8, 7618, 5713, 1800, 1800},
    {u"R", 21, 9523, 5713, 1800, 1800},
    {u"T", 23, 11428, 5713, 1800, 1800},
    {u"Y", 28, 13333, 5713, 1800, 1800},
    {u"U", 24, 15238, 5713, 1800, 1800},
    {u"I", 12, 17143, 5713, 1800, 1800},
    {u"O", 18, 19048, 5713, 1800, 1800},
    {u"P", 19, 20953, 5713, 1800, 1800},
    {u"{\n[", 47, 22858, 5713, 1800, 1800},
    {u"}\n]", 48, 24763, 5713, 1800, 1800},
    {u"|\n\\", 49, 27144, 5713, 2750, 1800},
    {u"Delete\n\u2326", 76, 30001, 5713, 1800, 1800},
    {u"End", 77, 31906, 5713, 1800, 1800},
    {u"PageDown", 78, 33811, 5713, 1800, 1800},
    {u"7", 95, 36192, 5713, 1800, 1800},
    {u"8", 96, 38097, 5713, 1800, 1800},
    {u"9", 97, 40002, 5713, 1800, 1800},
    {u"+", 87, 41907, 6665, 1800, 3700},
    {u"CapsLock", 57, 1664, 7618, 3225, 1800},
    {u"A", 4, 4284, 7618, 1800, 1800},
    {u"S", 22, 6189, 7618, 1800, 1800},
    {u"D", 7, 8094, 7618, 1800, 1800},
    {u"F", 9, 9999, 7618, 1800, 1800},
    {u"G", 10, 11904, 7618, 1800, 1800},
    {u"H", 11, 13809, 7618, 1800, 1800},
    {u"J", 13, 15714, 7618, 1800, 1800},
    {u"K", 14, 17619, 7618, 1800, 1800},
    {u"L", 15, 19524, 7618, 1800, 1800},
    {u":\n;", 51, 21429, 7618, 1800, 1800},
    {u"\"\n'", 52, 23334, 7618, 1800, 1800},
    {u"Enter\n\u23CE", 40, 26429, 7618, 4175, 1800},
    {u"4", 92, 36192, 7618, 1800, 1800},
    {u"5", 93, 38097, 7618, 1800, 1800},
    {u"6", 94, 40002, 7618, 1800, 1800},
    {u"Z", 29, 5236, 9523, 1800, 1800},
    {u"X", 27, 7141, 9523, 1800, 1800},
    {u"C", 6, 9046, 9523, 1800, 1800},
    {u"V", 25, 10951, 9523, 1800, 1800},
    {u"B", 5, 12856, 9523, 1800, 1800},
    {u"N", 17, 14761, 9523, 1800, 1800},
    {u"M", 16, 16666, 9523, 1800, 1800},
    {u"<\n,", 54, 18571, 9523, 1800, 1800},
    {u">\n.", 55, 20476, 9523, 1800, 1800},
    {u"?\n/", 56, 22381, 9523, 1800, 1800},
    {u"\u23F6", 82, 31906, 9523, 1800, 1800},
    {u"1", 89, 36192, 9523, 1800, 1800},
    {u"2", 90, 38097, 9523, 1800, 1800},
    {u"3", 91, 40002, 9523, 1800, 1800},
    {u"Space", 44, 13094, 11428, 11776, 1800},
    {u"MENU", 101, 22619, 11428, 2275, 1800},
    {u"\u23F4", 80, 30001, 11428, 1800, 1800},
    {u"\u23F7", 81, 31906, 11428, 1800, 1800},
    {u"\u23F5", 79, 33811, 11428, 1800, 1800},
    {u"0", 98, 37145, 11428, 3700, 1800},
    {u".", 99, 40002, 11428, 1800, 1800},
    {u"EnterN\n\u2305", 88, 41907, 10475, 1800, 3700},
};

// One modifier under both systems. The bit names the same physical role in each, while label and
// position may differ: bit 4 is Alt at x 5951 on Windows and option at 3569 on Mac, and bit 8
// takes the opposite places. One y and one width serve both systems because the keys that trade
// places are equally wide. Left and right Windows labels are identical, so only the bit and the
// position tell them apart.
struct Modifier {
  int bit;
  std::u16string_view winLabel;
  int winX;
  std::u16string_view macLabel;
  int macX;
  int y, width;
};
// Kept outside the table because all modifiers are one row tall.
constexpr int kModifierHeight = 1800;

// Symbols: U+2303 ⌃, U+21E7 ⇧, U+2325 ⌥, U+2318 ⌘.
constexpr Modifier kModifiers[] = {
    {1, u"Ctrl", 1188, u"control\n\u2303", 1188, 11428, 2275},
    {2, u"Shift", 2140, u"shift\n\u21E7", 2140, 9523, 4175},
    {4, u"Alt", 5951, u"\u2325\noption\nalt", 3569, 11428, 2275},
    {8, u"Win", 3569, u"\u2318\ncommand", 5951, 11428, 2275},
    {16, u"Ctrl", 27382, u"\u2303\ncontrol", 27382, 11428, 2275},
    {32, u"Shift", 25953, u"\u21E7\nshift", 25953, 9523, 5125},
    {64, u"Alt", 20238, u"alt\noption\n\u2325", 25001, 11428, 2275},
    {128, u"Win", 25001, u"command\n\u2318", 20238, 11428, 2275},
};

// The usage is written out for each key, not derived from its index, because the numbers have
// gaps: in the Mac list 164 is followed by 176 and 217 by 219.
struct AddedKey {
  std::u16string_view label;
  int usage;
};

// Every entry here is also in the Mac list with the same label and usage, so a correction to one
// usually belongs in both. None of these usages occurs among the drawn keys.
constexpr AddedKey kWinAdded[] = {
    {u"F13", 104}, {u"F14", 105}, {u"F15", 106}, {u"F16", 107},
    {u"F17", 108}, {u"F18", 109}, {u"F19", 110}, {u"F20", 111},
    {u"F21", 112}, {u"F22", 113}, {u"F23", 114}, {u"F24", 115},
    {u"Non-US#and~", 50}, {u"Non-US\\and|", 100}, {u"=", 103}, {u"Comma", 133},
    {u"International1", 135}, {u"International5", 139}, {u"International6", 140}, {u"LANG2", 145},
    {u"LANG5", 148}, {u"LeftControl", 224}, {u"LeftShift", 225}, {u"LeftAlt", 226},
    {u"LeftGUI", 227}, {u"RightControl", 228}, {u"RightShift", 229}, {u"RightAlt", 230},
    {u"RightGUI", 231},
};

// Labels do not identify a key. Clear stands for both 156 and 216 in this list, and A is 188 here
// but 4 on the drawn board, so a key has to be looked up by its usage.
constexpr AddedKey kMacAdded[] = {
    {u"F13", 104}, {u"F14", 105}, {u"F15", 106}, {u"F16", 107},
    {u"F17", 108}, {u"F18", 109}, {u"F19", 110}, {u"F20", 111},
    {u"F21", 112}, {u"F22", 113}, {u"F23", 114}, {u"F24", 115},
    {u"Non-US#and~", 50}, {u"Non-US\\and|", 100}, {u"=", 103}, {u"Power", 102},
    {u"Execute", 116}, {u"Help", 117}, {u"Menu", 118}, {u"Select", 119},
    {u"Stop", 120}, {u"Again", 121}, {u"Undo", 122}, {u"Cut", 123},
    {u"Copy", 124}, {u"Paste", 125}, {u"Find", 126}, {u"Mute", 127},
    {u"VolumeUp", 128}, {u"VolumeDown", 129}, {u"LockingCaps", 130}, {u"LockingNum", 131},
    {u"LockingScroll", 132}, {u"Comma", 133}, {u"EqualSign", 134}, {u"International1", 135},
    {u"International2", 136}, {u"International3", 137}, {u"International4", 138}, {u"International5", 139},
    {u"International6", 140}, {u"International7", 141}, {u"International8", 142}, {u"International9", 143},
    {u"LANG1", 144}, {u"LANG2", 145}, {u"LANG3", 146}, {u"LANG4", 147},
    {u"LANG5", 148}, {u"LANG6", 149}, {u"LANG7", 150}, {u"LANG8", 151},
    {u"LANG9", 152}, {u"AlternateErase", 153}, {u"SysReq/Attention", 154}, {u"Cancel", 155},
    {u"Clear", 156}, {u"Prior", 157}, {u"Return", 158}, {u"Separator", 159},
    {u"Out", 160}, {u"Oper", 161}, {u"Clear/Again", 162}, {u"CrSel/Props", 163},
    {u"ExSel", 164}, {u"00", 176}, {u"000", 177}, {u"ThousandsSeparator", 178},
    {u"DecimalSeparator", 179}, {u"CurrencyUnit", 180}, {u"CurrencySub-unit", 181}, {u"(", 182},
    {u")", 183}, {u"{", 184}, {u"}", 185}, {u"Tab", 186},
    {u"Backspace", 187}, {u"A", 188}, {u"B", 189}, {u"C", 190},
    {u"D", 191}, {u"E", 192}, {u"F", 193}, {u"XOR", 194},
    {u"^", 195}, {u"%", 196}, {u"<", 197}, {u">", 198},
    {u"&", 199}, {u"&&", 200}, {u"|", 201}, {u"||", 202},
    {u":", 203}, {u"#", 204}, {u"Space", 205}, {u"@", 206},
    {u"!", 207}, {u"MemoryStore", 208}, {u"MemoryRecall", 209}, {u"MemoryClear", 210},
    {u"MemoryAdd", 211}, {u"MemorySubtract", 212}, {u"MemoryMultiply", 213}, {u"MemoryDivide", 214},
    {u"+/-", 215}, {u"Clear", 216}, {u"ClearEntry", 217}, {u"Octal", 219},
    {u"Decimal", 220}, {u"Hexadecimal", 221}, {u"LeftControl", 224}, {u"LeftShift", 225},
    {u"LeftAlt", 226}, {u"LeftGUI", 227}, {u"RightControl", 228}, {u"RightShift", 229},
    {u"RightAlt", 230}, {u"RightGUI", 231},
};

// Fills one KeyLayout; fields not set here keep their defaults. The kind goes into the mode field
// and decides how the value is to be read: 4 is the usage of A in a key row but the left Alt bit
// in a modifier row, so a value must not be compared without its mode.
KeyLayout row(std::u16string_view label, int kind, int value, QPointF center, QSizeF size) {
  KeyLayout key;
  key.value = value;
  key.center = center;
  key.size = size;
  key.label = QStringView(label).toString();
  key.mode = kind;
  return key;
}

// Both systems yield the same bits in the same order, ascending from 1 to 128. That is table
// order, not left to right: on Windows the key of bit 4 stands to the right of that of bit 8.
QList<KeyLayout> modifiers(bool mac) {
  QList<KeyLayout> rows;
  for (const Modifier& m : kModifiers)
    rows.append(row(mac ? m.macLabel : m.winLabel, Qwerty::kModifierRow, m.bit,
                    QPointF(mac ? m.macX : m.winX, m.y), QSizeF(m.width, kModifierHeight)));
  return rows;
}

// The array length is deduced from the argument, so both lists can grow without a count to
// maintain.
template <std::size_t N>
QList<KeyLayout> added(const AddedKey (&keys)[N]) {
  QList<KeyLayout> rows;
  // These keys have no place on the board, so centre and size are zero. The size is written as 0,
  // 0 because a default QSizeF is -1 by -1, an invalid size.
  for (const AddedKey& key : keys) rows.append(row(key.label, Qwerty::kKeyRow, key.usage, {}, {0, 0}));
  return rows;
}

}  // namespace

// Rows keep the table's order, so the keypad Enter is last although it starts one row above the
// bottom. The static is initialised once, even when several threads make the first call together.
const QList<KeyLayout>& Qwerty::standard() {
  static const QList<KeyLayout> rows = [] {
    QList<KeyLayout> keys;
    for (const DrawnKey& key : kStandard)
      keys.append(row(key.label, kKeyRow, key.usage, QPointF(key.x, key.y), QSizeF(key.width, key.height)));
    return keys;
  }();
  return rows;
}

// Separate from the Mac list, so both can be held at the same time and neither call changes the
// other's rows.
const QList<KeyLayout>& Qwerty::winModifier() {
  static const QList<KeyLayout> rows = modifiers(false);
  return rows;
}

const QList<KeyLayout>& Qwerty::macModifier() {
  static const QList<KeyLayout> rows = modifiers(true);
  return rows;
}

// Besides the extra keys, this includes the modifiers once more as ordinary keys with usages 224
// to 231: left Control is 224 here, but bit 1 in the modifier rows.
const QList<KeyLayout>& Qwerty::winAdded() {
  static const QList<KeyLayout> rows = added(kWinAdded);
  return rows;
}

const QList<KeyLayout>& Qwerty::macAdded() {
  static const QList<KeyLayout> rows = added(kMacAdded);
  return rows;
}
