#pragma once
// The byte image of one device script slot of L bytes:
//   [0, c)            the code, each instruction opcode then operands
//   [c, ...)          zero bytes; the first ends the code as END
//   below L - 5       the data blocks, block 0 highest: each block's bytes
//                     directly below its own length byte
//   L - 5             the number of data blocks
//   L - 4 ... L - 1   kept by the device; neither written nor read
#include <QByteArray>
#include <QList>
#include <QString>

#include "logic/scripts/instr.hpp"
#include "zuvi/result.hpp"

// The opcode of the end instruction, which closes a script.
inline constexpr int kEndOpcode = 0x00;

class ScriptBuffer {
 public:
  // Block count byte and the four bytes the device keeps.
  static constexpr int kTailBytes = 5;
  static constexpr int kKeptBytes = 4;
  static constexpr int kMaxBlockSize = 255;
  static constexpr int kMaxBlockCount = 255;
  // The largest script slot a device has.
  static constexpr int kMaxSlotLength = 4096;

  // Address of a block's first byte, given the bytes that the blocks before
  // it take with their length bytes.
  static int blockAddress(int bufferLength, int bytesOfEarlierBlocks, int blockSize) {
    return bufferLength - kTailBytes - bytesOfEarlierBlocks - (blockSize + 1);
  }

  static QString blockTooLongMessage(qsizetype size);
  static QString tooManyBlocksMessage();

  // The image a slot of `bufferLength` bytes is written with: L - 4 bytes,
  // everything but the bytes the device keeps. Errors, as texts: an
  // instruction without a byte form, a block or block count beyond one
  // byte, code and blocks that do not fit, and code that would not be
  // followed by an END byte.
  static zuvi::Result<QByteArray, QString> layout(const QList<Instr>& instrs,
                                                  const QList<QByteArray>& blocks,
                                                  int bufferLength);
};
