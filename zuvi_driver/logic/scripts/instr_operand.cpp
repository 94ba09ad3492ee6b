/*
 * Converts operands between stream bytes and qint64, taking width, sign and byte order from
 * oprandTypeInfo in both directions, so that reading and writing agree on a type's layout.
 */
#include "logic/scripts/instr_operand.hpp"

qint64 InstrOprand::getOprand(MemoryStream& stream, OprandType type) {
  const OprandTypeInfo& info = oprandTypeInfo(type);
  const Endian endian = info.bigEndian ? Endian::big : Endian::little;
  switch (info.size) {
    case 1:
      return info.isSigned ? qint64(stream.i8()) : qint64(stream.u8());
    case 2:
      return info.isSigned ? qint64(stream.i16(endian)) : qint64(stream.u16(endian));
    default:
      return info.isSigned ? qint64(stream.i32(endian)) : qint64(stream.u32(endian));
  }
}

Oprands InstrOprand::getOprands(MemoryStream& stream, const QList<OprandType>& types) {
  Oprands values;
  values.reserve(types.size());
  for (OprandType type : types) values.append(getOprand(stream, type));
  return values;
}

QByteArray InstrOprand::toBytes(OprandType type, qint64 value) {
  QByteArray bytes;
  appendBytes(bytes, type, value);
  return bytes;
}

void InstrOprand::appendBytes(QByteArray& out, OprandType type, qint64 value) {
  const OprandTypeInfo& info = oprandTypeInfo(type);
  for (int i = 0; i < info.size; ++i) {
    // The value 0x1234 in a two-byte type gives k = 1, 0 and thus 12 34 when big-endian, and 34 12
    // otherwise. Negative values go out as two's complement: -1 becomes FF FF.
    const int k = info.bigEndian ? info.size - 1 - i : i;  // byte k of the value
    out.append(char((value >> (8 * k)) & 0xFF));
  }
}
