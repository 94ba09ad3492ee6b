/*
 * Holds four constant tables of number and name pairs and the two-way look-up over them. Each
 * HIDKeys accessor builds a HidNameTable from its rows on the first call and hands out the same
 * object afterwards. The constructor copies the rows into a list in table order and indexes that
 * list by value and by name, so name() and value() are look-ups, not scans. Either direction gives
 * nothing for an entry that has no row.
 */
#include "logic/scripts/hid_keys.hpp"

namespace {

// Numbers are not contiguous: 0x31 is followed by 0x33, and 0x76 and 0x78 have no row, so a row's
// position says nothing about its value. Digits run from 1 to 9 with 0 last, so hidkey_1 is 0x1E
// and hidkey_0 is 0x27; the pad digits follow the same order.
constexpr HidNameRow kKeys[] = {
    {0x00, "hidkey_UsbReserved"},
    {0x01, "hidkey_UsbErrorRollOver"},
    {0x02, "hidkey_UsbPostFail"},
    {0x03, "hidkey_UsbErrorUndefined"},
    {0x04, "hidkey_A"},
    {0x05, "hidkey_B"},
    {0x06, "hidkey_C"},
    {0x07, "hidkey_D"},
    {0x08, "hidkey_E"},
    {0x09, "hidkey_F"},
    {0x0A, "hidkey_G"},
    {0x0B, "hidkey_H"},
    {0x0C, "hidkey_I"},
    {0x0D, "hidkey_J"},
    {0x0E, "hidkey_K"},
    {0x0F, "hidkey_L"},
    {0x10, "hidkey_M"},
    {0x11, "hidkey_N"},
    {0x12, "hidkey_O"},
    {0x13, "hidkey_P"},
    {0x14, "hidkey_Q"},
    {0x15, "hidkey_R"},
    {0x16, "hidkey_S"},
    {0x17, "hidkey_T"},
    {0x18, "hidkey_U"},
    {0x19, "hidkey_V"},
    {0x1A, "hidkey_W"},
    {0x1B, "hidkey_X"},
    {0x1C, "hidkey_Y"},
    {0x1D, "hidkey_Z"},
    {0x1E, "hidkey_1"},
    {0x1F, "hidkey_2"},
    {0x20, "hidkey_3"},
    {0x21, "hidkey_4"},
    {0x22, "hidkey_5"},
    {0x23, "hidkey_6"},
    {0x24, "hidkey_7"},
    {0x25, "hidkey_8"},
    {0x26, "hidkey_9"},
    {0x27, "hidkey_0"},
    {0x28, "hidkey_Enter"},
    {0x29, "hidkey_Escape"},
    {0x2A, "hidkey_Backspace"},
    {0x2B, "hidkey_Tab"},
    {0x2C, "hidkey_Space"},
    {0x2D, "hidkey_Minus"},
    {0x2E, "hidkey_Equal"},
    {0x2F, "hidkey_BracketLeft"},
    {0x30, "hidkey_BracketRight"},
    {0x31, "hidkey_Backslash"},
    {0x33, "hidkey_Semicolon"},
    {0x34, "hidkey_Quote"},
    {0x35, "hidkey_Backquote"},
    {0x36, "hidkey_Comma"},
    {0x37, "hidkey_Period"},
    {0x38, "hidkey_Slash"},
    {0x39, "hidkey_CapsLock"},
    {0x3A, "hidkey_F1"},
    {0x3B, "hidkey_F2"},
    {0x3C, "hidkey_F3"},
    {0x3D, "hidkey_F4"},
    {0x3E, "hidkey_F5"},
    {0x3F, "hidkey_F6"},
    {0x40, "hidkey_F7"},
    {0x41, "hidkey_F8"},
    {0x42, "hidkey_F9"},
    {0x43, "hidkey_F10"},
    {0x44, "hidkey_F11"},
    {0x45, "hidkey_F12"},
    {0x46, "hidkey_PrintScreen"},
    {0x47, "hidkey_ScrollLock"},
    {0x48, "hidkey_Pause"},
    {0x49, "hidkey_Insert"},
    {0x4A, "hidkey_Home"},
    {0x4B, "hidkey_PageUp"},
    {0x4C, "hidkey_Delete"},
    {0x4D, "hidkey_End"},
    {0x4E, "hidkey_PageDown"},
    {0x4F, "hidkey_ArrowRight"},
    {0x50, "hidkey_ArrowLeft"},
    {0x51, "hidkey_ArrowDown"},
    {0x52, "hidkey_ArrowUp"},
    {0x53, "hidkey_NumLock"},
    {0x54, "hidkey_PadDivide"},
    {0x55, "hidkey_PadMultiply"},
    {0x56, "hidkey_PadSubtract"},
    {0x57, "hidkey_PadAdd"},
    {0x58, "hidkey_PadEnter"},
    {0x59, "hidkey_Pad1"},
    {0x5A, "hidkey_Pad2"},
    {0x5B, "hidkey_Pad3"},
    {0x5C, "hidkey_Pad4"},
    {0x5D, "hidkey_Pad5"},
    {0x5E, "hidkey_Pad6"},
    {0x5F, "hidkey_Pad7"},
    {0x60, "hidkey_Pad8"},
    {0x61, "hidkey_Pad9"},
    {0x62, "hidkey_Pad0"},
    {0x63, "hidkey_PadDecimal"},
    {0x64, "hidkey_IntlBackslash"},
    {0x65, "hidkey_ContextMenu"},
    {0x66, "hidkey_Power"},
    {0x67, "hidkey_PadEqual"},
    {0x68, "hidkey_F13"},
    {0x69, "hidkey_F14"},
    {0x6A, "hidkey_F15"},
    {0x6B, "hidkey_F16"},
    {0x6C, "hidkey_F17"},
    {0x6D, "hidkey_F18"},
    {0x6E, "hidkey_F19"},
    {0x6F, "hidkey_F20"},
    {0x70, "hidkey_F21"},
    {0x71, "hidkey_F22"},
    {0x72, "hidkey_F23"},
    {0x73, "hidkey_F24"},
    {0x74, "hidkey_Open"},
    {0x75, "hidkey_Help"},
    {0x77, "hidkey_Select"},
    {0x79, "hidkey_Again"},
    {0x7A, "hidkey_Undo"},
    {0x7B, "hidkey_Cut"},
    {0x7C, "hidkey_Copy"},
    {0x7D, "hidkey_Paste"},
    {0x7E, "hidkey_Find"},
    {0x7F, "hidkey_AudioVolumeMute"},
    {0x80, "hidkey_AudioVolumeUp"},
    {0x81, "hidkey_AudioVolumeDown"},
    {0x85, "hidkey_NumpadComma"},
    {0x87, "hidkey_IntlRo"},
    {0x88, "hidkey_KanaMode"},
    {0x89, "hidkey_IntlYen"},
    {0x8A, "hidkey_Convert"},
    {0x8B, "hidkey_NonConvert"},
    {0x90, "hidkey_Lang1"},
    {0x91, "hidkey_Lang2"},
    {0x92, "hidkey_Lang3"},
    {0x93, "hidkey_Lang4"},
    {0x94, "hidkey_Lang5"},
    {0x9B, "hidkey_Abort"},
    {0xA3, "hidkey_Props"},
    {0xB6, "hidkey_NumpadParenLeft"},
    {0xB7, "hidkey_NumpadParenRight"},
    {0xBB, "hidkey_NumpadBackspace"},
    {0xD0, "hidkey_NumpadMemoryStore"},
    {0xD1, "hidkey_NumpadMemoryRecall"},
    {0xD2, "hidkey_NumpadMemoryClear"},
    {0xD3, "hidkey_NumpadMemoryAdd"},
    {0xD4, "hidkey_NumpadMemorySubtract"},
    {0xD7, "hidkey_NumpadSignChange"},
    {0xD8, "hidkey_NumpadClear"},
    {0xD9, "hidkey_NumpadClearEntry"},
    {0xE0, "hidkey_ControlLeft"},
    {0xE1, "hidkey_ShiftLeft"},
    {0xE2, "hidkey_AltLeft"},
    {0xE3, "hidkey_MetaLeft"},
    {0xE4, "hidkey_ControlRight"},
    {0xE5, "hidkey_ShiftRight"},
    {0xE6, "hidkey_AltRight"},
    {0xE7, "hidkey_MetaRight"},
};

// These are running numbers, not bits, so a value stands for exactly one name. The strings are
// matched as spelled here, so changing one means that script text using the old spelling is no
// longer found.
constexpr HidNameRow kMedia[] = {
    {1, "hidmedia_BrightnessUp"},   {2, "hidmedia_BrightnessDown"},
    {3, "hidmedia_ToggleCmera"},    {4, "hidmedia_BeginScreenCapture"},
    {5, "hidmedia_OpenGameBar"},    {6, "hidmedia_ScreenShot"},
    {7, "hidmedia_BeginStreaming"}, {8, "hidmedia_Mute"},
    {9, "hidmedia_Bass"},           {10, "hidmedia_VolumeUp"},
    {11, "hidmedia_VolumeDown"},    {12, "hidmedia_PlayPause"},
    {13, "hidmedia_Stop"},          {14, "hidmedia_PreviousTrack"},
    {15, "hidmedia_NextTrack"},     {16, "hidmedia_BassUp"},
    {17, "hidmedia_BassDown"},      {18, "hidmedia_TrebleUp"},
    {19, "hidmedia_TrebleDown"},    {20, "hidmedia_MediaSelect"},
    {21, "hidmedia_Mail"},          {22, "hidmedia_Calculator"},
    {23, "hidmedia_Explorer"},      {24, "hidmedia_WWWSearch"},
    {25, "hidmedia_WWWHome"},       {26, "hidmedia_WWWBack"},
    {27, "hidmedia_WWWForward"},    {28, "hidmedia_WWWStop"},
    {29, "hidmedia_WWWRefresh"},    {30, "hidmedia_WWWFavorites"},
};

// Each value is a single bit, with hidmouse_N at 1 << N, so hidmouse_3 is 8. Only single bits have
// rows: looking up 3, the first two buttons together, finds nothing, and a caller has to split a
// combined value first.
constexpr HidNameRow kMouse[] = {
    {1, "hidmouse_0"}, {2, "hidmouse_1"}, {4, "hidmouse_2"}, {8, "hidmouse_3"}, {16, "hidmouse_4"},
};

// All eight bits of the byte are named. Bit n belongs to the same physical key as usage 0xE0 + n
// in kKeys, but under another name and number: left Ctrl is bit value 1 as hidkey_L_Ctrl and usage
// 0xE0 as hidkey_ControlLeft. The two tables are therefore not interchangeable.
constexpr HidNameRow kModifiers[] = {
    {1, "hidkey_L_Ctrl"},  {2, "hidkey_L_Shift"},  {4, "hidkey_L_Alt"},  {8, "hidkey_L_Meta"},
    {16, "hidkey_R_Ctrl"}, {32, "hidkey_R_Shift"}, {64, "hidkey_R_Alt"}, {128, "hidkey_R_Meta"},
};

}  // namespace

// The rows are read only while this runs; the names are copied into QStrings, so the span need not
// outlive the constructor.
HidNameTable::HidNameTable(std::span<const HidNameRow> rows) {
  for (const HidNameRow& row : rows) {
    // Must come before the append: the current size is the index the row is about to get. Indexes
    // stay valid when the list grows and moves its elements, which pointers would not. emplace
    // keeps an existing entry, so if two rows shared a value, the first one would supply its name.
    byValue_.emplace(row.value, entries_.size());
    entries_.append({row.value, QString::fromLatin1(row.name)});
    byName_.insert(entries_.back().name, row.value);
  }
}

// Goes from value to list index to name. Uses find, as operator[] would add an entry for an
// unknown value and cannot be called on a const map.
std::optional<QString> HidNameTable::name(int value) const {
  const auto found = byValue_.find(value);
  if (found == byValue_.end()) return std::nullopt;
  return entries_[found->second].name;
}

std::optional<int> HidNameTable::value(QStringView name) const {
  // A null pointer means the name is unknown. The number itself cannot signal that, since 0 is a
  // valid value (hidkey_UsbReserved).
  const int* found = byName_.find(name);
  if (!found) return std::nullopt;
  return *found;
}

const HidNameTable& HIDKeys::keys() {
  // A local static is initialised once, even when several threads make the first call together,
  // and the returned reference stays good until static objects are destroyed at program exit.
  static const HidNameTable table(kKeys);
  return table;
}

const HidNameTable& HIDKeys::media() {
  static const HidNameTable table(kMedia);
  return table;
}

const HidNameTable& HIDKeys::mouse() {
  static const HidNameTable table(kMouse);
  return table;
}

const HidNameTable& HIDKeys::modifiers() {
  // Kept apart from keys(), although both use the hidkey_ prefix: hidkey_L is a keyboard usage,
  // while hidkey_L_Ctrl is found only here.
  static const HidNameTable table(kModifiers);
  return table;
}
