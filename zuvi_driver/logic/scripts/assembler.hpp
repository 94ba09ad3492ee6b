#pragma once
// The assembler of the device script language, the parser of a slot's
// script buffer and the disassembler that turns it back into script text.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <utility>

#include "logic/scripts/assemble_result.hpp"
#include "logic/scripts/instr.hpp"
#include "logic/streams/memory_stream.hpp"
#include "zuvi/result.hpp"

// Instructions and data blocks read from a script buffer.
struct ParsedScript {
  QList<Instr> instrs;    // addresses are byte offsets
  QList<QByteArray> dbs;  // in block order
};

class Assembler {
 public:
  // Assembles the editor's lines in two passes: pass 1 sizes instructions
  // and places labels and data blocks (at the addresses a slot of
  // `scriptBufferLength` bytes gives them), pass 2 parses every instruction
  // at its address and checks its jump. Never fails: every problem becomes
  // a message on its line.
  static AssembleResult assemble(const QStringList& lines, int scriptBufferLength);

  // The line without its comment, tabs outside quotes as blanks and trailing
  // blanks removed.
  static QString _preprocessLine(const QString& line);
  // A label line gives (name, nothing), a data line (name, block); any other
  // line (data that cannot be read included) gives nothing.
  using LabelOrDb = std::pair<QString, std::optional<AssemblyDefineBytes>>;
  static std::optional<LabelOrDb> _parseLabelOrDb(int lineIndex, QStringView text);

  // Reads the instructions from offset 0 and the data blocks from the end of
  // the stream's buffer. An opcode without an instruction in the code is an
  // error ("Invalid opcode: " + opcode).
  static zuvi::Result<ParsedScript, QString> parseBytes(MemoryStream& stream);
  // What a device slot opens with: parseBytes for the slots that script text
  // can hold, so that every slot opened saves back as the bytes it held (the
  // zero bytes between code and blocks aside). Refuses, besides an invalid
  // opcode, a slot larger than any device's script slot or too small for
  // the count byte, a block count that names more blocks than the slot
  // holds, and code that runs into the blocks.
  static zuvi::Result<ParsedScript, QString> parseSlot(MemoryStream& stream);

  // Script text, lines joined with "\n": one ".db_NNNN:" line per block, then
  // the instructions; with generateLabels every jump target that starts an
  // instruction gets a ".loc_NNNN:" line and jumps name it.
  static QString disassemble(const QList<Instr>& instrs, const QList<QByteArray>& dbs,
                             bool generateLabels);
};
