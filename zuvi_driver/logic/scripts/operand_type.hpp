#pragma once
// Operand encodings of the device script language. The enumerator's index is
// the encoding's number in every codec.
#include <QString>
#include <QVarLengthArray>

enum class OprandType : quint8 {
  reg,  // one byte: a register id
  u8,
  i8,
  u16le,
  u16be,
  i16le,
  i16be,
  u32le,
  u32be,
  i32le,
  i32be,
};

// The operand values of one instruction (at most three; kept inline).
using Oprands = QVarLengthArray<qint64, 3>;

struct OprandTypeInfo {
  const char* name;
  int size;  // bytes
  bool bigEndian;
  bool isSigned;
  qint64 min;  // range accepted in script text (register ids for reg)
  qint64 max;
};

const OprandTypeInfo& oprandTypeInfo(OprandType type);
inline int oprandSize(OprandType type) { return oprandTypeInfo(type).size; }
bool oprandInRange(OprandType type, qint64 value);
// "OprandType." followed by the name, e.g. "OprandType.u16le".
QString toString(OprandType type);
