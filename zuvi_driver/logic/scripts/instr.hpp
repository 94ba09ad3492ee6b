#pragma once
// One instruction of the device script language, with its text form (one
// line of script text) and its byte form.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>
#include <unordered_map>

#include "logic/scripts/instructions.hpp"
#include "logic/streams/memory_stream.hpp"
#include "zuvi/result.hpp"

// Where a label stands: its byte address and the line that defines it.
struct LabelAddress {
  int address;
  int lineIndex;
};
// Hashing for look-ups of QString keys by QStringView.
struct StringViewHash {
  using is_transparent = void;
  std::size_t operator()(QStringView text) const { return qHash(text); }
};
// Label name (without dot and colon, case-sensitive) -> where it stands.
using Labels = std::unordered_map<QString, LabelAddress, StringViewHash, std::equal_to<>>;

class Instr {
 public:
  // Error texts are the messages the editor shows on the offending line.
  using ParseResult = zuvi::Result<std::optional<Instr>, QString>;

  explicit Instr(const InstrInfo& info, Oprands oprands = {}, int address = 0);

  // The byte address it was decoded from, or whatever its maker put there
  // (the assembler stores the source line index).
  int address = 0;
  // One value per operand type, in order: a register id for `reg` operands,
  // otherwise the number itself (negative for signed types).
  Oprands oprands;

  const InstrInfo& info() const { return *info_; }
  const QString& mnemonic() const { return info_->mnemonic; }
  int opcode() const { return info_->opcode; }
  int length() const { return info_->length; }
  const QList<OprandType>& oprandTypes() const { return info_->oprandTypes; }

  // Parses one line of script text. Nothing for a line without an
  // instruction (blank or comment). With allowInvalidOprands the first bad
  // operand ends the conversion and the missing values are 0, so that the
  // instruction's length is known before labels are. `labels` resolves
  // operand words that name a label; `pc` is the instruction's own address.
  static ParseResult fromString(QStringView line, bool allowInvalidOprands = false,
                                const Labels* labels = nullptr, int pc = 0);
  // The table row a line's instruction has, which alone fixes its length:
  // what a lenient fromString would give without converting operands.
  // Null for a line without an instruction.
  static zuvi::Result<const InstrInfo*, QString> infoOf(QStringView line);
  // Whether a jump line gives its target as a number rather than a label.
  static bool targetIsNumber(QStringView line);
  // Decodes the instruction at the stream's position and moves past it.
  // Nothing at the end of the stream, or when its operands do not fit (then
  // the position is restored; strict turns that into "Invalid oprands").
  // An opcode without an instruction is always an error.
  static ParseResult fromStream(MemoryStream& stream, bool strict = false);
  static ParseResult fromBytes(const QByteArray& bytes, bool strict = false);
  // The instruction with every operand 0.
  static Instr empty(const InstrInfo& info);

  // Nothing when the number of operand values does not match the types.
  std::optional<QByteArray> toBytes() const;
  // With overrideJmpDestWithLabel a jump's target reads "loc_" + its address
  // in at least four lower-case hex digits.
  QString toString(bool overrideJmpDestWithLabel = false) const;

  bool isJump() const { return info_->isJump(); }
  // The absolute target of this jump standing at pc; nothing for non-jumps.
  std::optional<qint64> getJumpAddr(qint64 pc) const;

  // Same mnemonic, operand types and operand values; address not compared.
  bool operator==(const Instr& other) const;

 private:
  // Appends the text of operand `index`.
  void _oprandToString(QString& out, int index) const;

  const InstrInfo* info_;
};

// Appends "loc_" + the address in at least four lower-case hex digits.
void appendJumpLabelName(QString& out, qint64 address);
