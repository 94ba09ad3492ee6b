/*
 * Builds the bytes written to a script slot: code from the front, zero fill, then the data blocks
 * and their count. Everything is encoded and measured before the image is put together, so an
 * error leaves no partial image.
 */
#include "logic/scripts/script_buffer.hpp"


QString ScriptBuffer::blockTooLongMessage(qsizetype size) {
  return QStringLiteral("Data block too long: %1 bytes, at most %2").arg(size).arg(kMaxBlockSize);
}

QString ScriptBuffer::tooManyBlocksMessage() {
  return QStringLiteral("Too many data blocks: at most %1").arg(kMaxBlockCount);
}

zuvi::Result<QByteArray, QString> ScriptBuffer::layout(const QList<Instr>& instrs,
                                                       const QList<QByteArray>& blocks,
                                                       int bufferLength) {
  QByteArray code;
  code.reserve(instrs.size() * 6);
  for (const Instr& instr : instrs) {
    const auto bytes = instr.toBytes();
    if (!bytes) return zuvi::err(QStringLiteral("Fail to save at instr: ") + instr.toString());
    code += *bytes;
  }
  if (blocks.size() > kMaxBlockCount) return zuvi::err(tooManyBlocksMessage());
  QByteArray blockBytes;
  // Walking backwards puts block 0 highest: blocks "AB" and "C" come out as C, 1, A, B, 2.
  for (auto block = blocks.crbegin(); block != blocks.crend(); ++block) {
    if (block->size() > kMaxBlockSize) return zuvi::err(blockTooLongMessage(block->size()));
    blockBytes += *block;
    blockBytes += char(block->size());
  }
  const qsizetype total = code.size() + blockBytes.size();
  if (total + kTailBytes > bufferLength) {
    return zuvi::err(QStringLiteral("Script too long: %1 > %2").arg(total).arg(bufferLength));
  }
  // Without a zero byte after it the code would run on into the blocks. With
  // no room between them, the lowest block byte (or a count of no blocks)
  // must be that zero.
  const bool endsWithEnd = !instrs.isEmpty() && instrs.back().opcode() == kEndOpcode;
  // An empty last block also supplies the zero, because its length byte is then the lowest block
  // byte.
  const char byteAfterCode = blockBytes.isEmpty() ? char(blocks.size()) : blockBytes.front();
  if (!endsWithEnd && total + kTailBytes == bufferLength && byteAfterCode != kEndOpcode) {
    return zuvi::err(QStringLiteral("Script too long: no room for the END after the code"));
  }
  QByteArray image = code;
  // With L = 100, 40 code bytes and 20 block bytes, this adds 100 - 5 - 60 = 35 zeros; with the
  // count byte the image has 96 bytes.
  image.append(bufferLength - kTailBytes - total, '\0');
  image += blockBytes;
  image += char(blocks.size());
  return image;
}
