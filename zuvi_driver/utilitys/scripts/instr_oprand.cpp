/*
 * Reads script operands from a stream as 64-bit integers and turns such integers back into bytes,
 * with size, sign and byte order taken from oprandTypeInfo both ways.
 */
#include "utilitys/scripts/instr_oprand.hpp"

qint64 InstrOprand::getOprand(MemoryStream& stream, OprandType type) {
  const OprandTypeInfo& info = oprandTypeInfo(type);
  const Endian endian = info.bigEndian ? Endian::big : Endian::little;
  switch (info.size) {
    case 1: return info.isSigned ? qint64(stream.i8()) : qint64(stream.u8());
    case 2: return info.isSigned ? qint64(stream.i16(endian)) : qint64(stream.u16(endian));
    default: return info.isSigned ? qint64(stream.i32(endian)) : qint64(stream.u32(endian));
  }
}

QList<qint64> InstrOprand::getOprands(MemoryStream& stream, const QList<OprandType>& types) {
  QList<qint64> values;
  values.reserve(types.size());
  for (OprandType type : types) values.append(getOprand(stream, type));
  return values;
}

QByteArray InstrOprand::toBytes(OprandType type, qint64 value) {
  const OprandTypeInfo& info = oprandTypeInfo(type);
  QByteArray bytes(info.size, '\0');
  for (int k = 0; k < info.size; ++k) {
    // k counts from the least significant byte: 0x1234 in two bytes gives 34 12, or 12 34 when
    // bigEndian is set; bits above the size are cut off.
    const int at = info.bigEndian ? info.size - 1 - k : k;
    bytes[at] = char((value >> (8 * k)) & 0xFF);
  }
  return bytes;
}
