#pragma once
// Where a spec's arguments live in a binding's four value bytes: in spec
// order from b0, each taking the bytes of its type (a key group one byte per
// key), multi-byte numbers little-endian. Mode 240 keeps b3 for the script
// index, so its arguments have three bytes.
//
// An argument that would end beyond the budget, and every one after it, gets
// no place. Writes are checked against the budget as well: specs also come
// from the device (script names), and nothing may overwrite the script index
// or reach past b3.
#include <QList>
#include <cstdint>
#include <span>

#include "logic/keys/key_arg_parser.hpp"
#include "logic/keys/key_value_bytes.hpp"

// The bytes of one placed argument.
struct ArgPlace {
  qsizetype option = 0;  // index in the argument spec's options
  int offset = 0;        // first byte, 0..3
  int width = 0;         // bytes taken
};

class ArgLayout {
 public:
  // 3 in mode 240, else 4.
  static int byteBudget(int mode);

  // Bytes the argument takes: 1, 2 or 4 by type; a key group one per key;
  // option lists 1.
  static int byteWidth(const ParamOption& option);

  // The places of the arguments that fit, in spec order.
  static QList<ArgPlace> place(const QList<ParamOption>& options, int mode);

  // The number stored at the place, little-endian; sign-extended for i8, i16
  // and i32. Single-byte arguments read their byte; a key group's keys are
  // its bytes one by one.
  static std::int64_t readNumber(const KeyValueBytes& value, const ArgPlace& place, ParamType type);

  // Stores the low `place.width` bytes of the number (two's complement) at the
  // place. Refused (false, nothing written) when the place ends beyond the
  // mode's budget.
  static bool writeNumber(KeyValueBytes& value, int mode, const ArgPlace& place, std::int64_t number);

  // Stores `bytes` from `offset` (a key group's keys, a multiple choice's
  // values). Refused (false, nothing written) when they would end beyond the
  // mode's budget.
  static bool writeBytes(KeyValueBytes& value, int mode, int offset, std::span<const std::uint8_t> bytes);
};
