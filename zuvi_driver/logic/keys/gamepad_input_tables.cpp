// KeyLayout's gamepad-input tables: one row per map slot of the gamepad
// record (slot i drives input i), labelled with the input of the controller
// type, or "GP i" where the type has no input in that slot.
#include <string_view>

#include "logic/keys/key_layout.hpp"

namespace {

constexpr int kSlots = 36;
constexpr int kGamepadInputMode = 240;
// Both builds the placeholder labels and recognises them later, so a real input label must not
// start with it, or the input would vanish from the palette.
constexpr QStringView kPlaceholderPrefix = u"GP ";

struct SlotLabel {
  int slot;
  std::u16string_view label;
};

// Arrows: U+2190 ←, U+2192 →, U+2191 ↑, U+2193 ↓; slot 27 is U+1F349.
constexpr SlotLabel kXboxInputs[] = {
    {0, u"L ←"},  {1, u"L →"},  {2, u"L ↓"},  {3, u"L ↑"},   {4, u"LT"},    {5, u"RT"},
    {8, u"R ←"},  {9, u"R →"},  {10, u"R ↓"}, {11, u"R ↑"},  {17, u"D ↑"},  {18, u"D ↓"},
    {19, u"D ←"}, {20, u"D →"}, {21, u"Menu"}, {22, u"View"}, {23, u"L3"},  {24, u"R3"},
    {25, u"LB"},  {26, u"RB"},  {27, u"\U0001F349"}, {29, u"A"}, {30, u"B"}, {31, u"X"},
    {32, u"Y"},
};

// Rotations: U+21BB ↻, U+21BA ↺.
constexpr SlotLabel kClassicInputs[] = {
    {0, u"X ←"},  {1, u"X →"},  {2, u"Y ↑"},  {3, u"Y ↓"},  {4, u"Z ↑"},   {5, u"Z ↓"},
    {6, u"Z ↻"},  {7, u"Z ↺"},  {8, u"X ↺"},  {9, u"X ↻"},  {10, u"Y ↺"}, {11, u"Y ↻"},
    {12, u"TH"},  {13, u"E"},   {14, u"A"},   {15, u"R"},   {16, u"T"},    {17, u"B1"},
    {18, u"B2"},  {19, u"B3"},  {20, u"B4"},  {21, u"B5"},  {22, u"B6"},   {23, u"B7"},
    {24, u"B8"},  {25, u"B9"},  {26, u"B10"}, {27, u"B11"}, {28, u"B12"},  {29, u"D ↑"},
    {30, u"D →"}, {31, u"D ↓"}, {32, u"D ←"},
};

// Fills all 36 slots with placeholders first, then overwrites the labels of the slots listed in
// inputs. In the Xbox table slot 4 becomes "LT", while slot 6, which is not listed, stays "GP 6".
// The row index therefore equals the slot number.
template <std::size_t N>
QList<KeyLayout> inputTable(const SlotLabel (&inputs)[N]) {
  QList<KeyLayout> rows;
  for (int slot = 0; slot < kSlots; ++slot)
    rows.append(KeyLayout::paletteKey(kPlaceholderPrefix.toString() + QString::number(slot), kGamepadInputMode, slot));
  // Entries with a slot outside the table are skipped; if a slot were listed twice, the later
  // label would win.
  for (const SlotLabel& input : inputs)
    if (input.slot >= 0 && input.slot < rows.size()) rows[input.slot].label = QStringView(input.label).toString();
  return rows;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QList<KeyLayout>& KeyLayout::xboxGamepadCfgKeys() {
  static const QList<KeyLayout> rows = inputTable(kXboxInputs);
  return rows;
}

const QList<KeyLayout>& KeyLayout::classicGamepadCfgKeys() {
  static const QList<KeyLayout> rows = inputTable(kClassicInputs);
  return rows;
}

const QList<KeyLayout>& KeyLayout::gamepadCfgKeys(bool classic) {
  return classic ? classicGamepadCfgKeys() : xboxGamepadCfgKeys();
}

// Dropping the placeholders breaks the link between index and slot: Xbox slots 6 and 7 are
// unnamed, so entry 6 here is "R ←" of slot 8. Use gamepadCfgKeys to look up by slot.
QList<KeyLayout> KeyLayout::gamepadCfgPaletteKeys(bool classic) {
  QList<KeyLayout> named;
  for (const KeyLayout& row : gamepadCfgKeys(classic))
    if (!isPlaceholderGamepadCfgKey(row)) named.append(row);
  return named;
}

// The mode is tested as well, so a key of another mode whose label happens to start with the
// prefix does not count.
bool KeyLayout::isPlaceholderGamepadCfgKey(const KeyLayout& row) {
  return row.mode == kGamepadInputMode && row.label.startsWith(kPlaceholderPrefix);
}

// Slot 12 gives "TH" for the classic type but nothing for Xbox, where it is a placeholder; -1 and
// 36 give nothing for either.
std::optional<QString> KeyLayout::gamepadCfgLabelForIndex(int slot, bool classic) {
  const QList<KeyLayout>& rows = gamepadCfgKeys(classic);
  if (slot < 0 || slot >= rows.size() || rows[slot].label.startsWith(kPlaceholderPrefix))
    return std::nullopt;
  return rows[slot].label;
}
