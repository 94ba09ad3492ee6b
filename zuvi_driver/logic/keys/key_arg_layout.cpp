/*
 * Maps a spec's arguments to value bytes and reads or writes them there. place() assigns offsets
 * by adding up byteWidth() within byteBudget(); its ArgPlace results are then given to
 * readNumber() and writeNumber(). Both kinds of write end in writeBytes(), which holds the budget
 * check.
 */
#include "logic/keys/key_arg_layout.hpp"

namespace {

constexpr int kScriptModeWithIndexByte = 240;

bool isSigned(ParamType type) {
  return type == ParamType::i8 || type == ParamType::i16 || type == ParamType::i32;
}

}  // namespace

int ArgLayout::byteBudget(int mode) { return mode == kScriptModeWithIndexByte ? 3 : 4; }

int ArgLayout::byteWidth(const ParamOption& option) {
  switch (option.type) {
    case ParamType::u16:
    case ParamType::i16:
      return 2;
    case ParamType::u32:
    case ParamType::i32:
      return 4;
    case ParamType::multiKey:
      return int(option.items.size());
    default:
      return 1;
  }
}

QList<ArgPlace> ArgLayout::place(const QList<ParamOption>& options, int mode) {
  QList<ArgPlace> places;
  const int budget = byteBudget(mode);
  int offset = 0;
  for (qsizetype i = 0; i < options.size(); ++i) {
    const int width = byteWidth(options[i]);
    // Stops instead of skipping, so that later arguments do not slide into a gap. In mode 240, two
    // u16 and a u8 give one place at 0: the second u16 needs two bytes where one is left, and the
    // u8 is dropped with it.
    if (width > budget - offset) break;
    places.append({i, offset, width});
    offset += width;
  }
  return places;
}

std::int64_t ArgLayout::readNumber(const KeyValueBytes& value, const ArgPlace& place, ParamType type) {
  const int width = place.width;
  std::uint64_t bits = 0;
  // Bytes past the end of value are left out and count as zero.
  for (int i = 0; i < width && place.offset + i < int(value.size()); ++i)
    bits |= std::uint64_t(value[std::size_t(place.offset + i)]) << (8 * i);
  // Copies the sign bit into all higher bits: an i8 byte 0xFE becomes -2. The width bounds keep
  // both shifts within 0 to 63.
  if (isSigned(type) && width > 0 && width < 8 && (bits >> (8 * width - 1)) & 1)
    bits |= ~std::uint64_t(0) << (8 * width);
  return std::int64_t(bits);
}

bool ArgLayout::writeNumber(KeyValueBytes& value, int mode, const ArgPlace& place, std::int64_t number) {
  KeyValueBytes bytes{};
  // Keeps the loop and first() inside the local buffer; the mode's budget is checked in
  // writeBytes.
  if (place.width < 0 || place.width > int(bytes.size())) return false;
  for (int i = 0; i < place.width; ++i) bytes[std::size_t(i)] = std::uint8_t(std::uint64_t(number) >> (8 * i));
  return writeBytes(value, mode, place.offset, std::span(bytes).first(std::size_t(place.width)));
}

bool ArgLayout::writeBytes(KeyValueBytes& value, int mode, int offset, std::span<const std::uint8_t> bytes) {
  // Checked before the first byte is stored, so a refused write leaves value untouched. One byte
  // at offset 3 passes in other modes but not in mode 240, where 4 exceeds 3.
  if (offset < 0 || std::int64_t(offset) + std::int64_t(bytes.size()) > byteBudget(mode)) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) value[std::size_t(offset) + i] = bytes[i];
  return true;
}
