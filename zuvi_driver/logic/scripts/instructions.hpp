#pragma once
// The instruction set of the device script language: one InstrInfo per
// opcode, the description the user is shown for it, and look-ups by mnemonic
// (letter case ignored) and by opcode. The tables never change.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include "logic/scripts/operand_type.hpp"

struct InstrInfo {
  QString mnemonic;
  int opcode;
  int length;  // bytes, opcode included
  QList<OprandType> oprandTypes;

  // A jump whose target is an immediate operand (see BoundaryInstrs).
  bool isJump() const;
};

class Instructions {
 public:
  // All rows in ascending opcode order.
  static const QList<InstrInfo>& instrs();
  // Opcode -> description text.
  static const QHash<int, QString>& instrDescs();
  // Null when no instruction has that mnemonic or opcode.
  static const InstrInfo* getInstrInfo(QStringView mnemonic);
  static const InstrInfo* getInstrInfoByOpcode(int opcode);
};
