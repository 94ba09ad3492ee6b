#pragma once
// Byte codec of single operands.
#include <QByteArray>
#include <QList>

#include "logic/scripts/operand_type.hpp"
#include "logic/streams/memory_stream.hpp"

class InstrOprand {
 public:
  // Reads one operand at the stream's position; throws MemoryStreamError when
  // the stream ends first.
  static qint64 getOprand(MemoryStream& stream, OprandType type);
  static Oprands getOprands(MemoryStream& stream, const QList<OprandType>& types);
  // The operand's bytes; a value outside the type's range keeps its low bytes.
  static QByteArray toBytes(OprandType type, qint64 value);
  static void appendBytes(QByteArray& out, OprandType type, qint64 value);
};
