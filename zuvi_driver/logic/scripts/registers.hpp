#pragma once
// The registers a `reg` operand names: 97 named ids of 0-255. A name that
// begins with "*" is the indirect form of the register named after the star.
// Every id, named or not, can also be written by its number: "REG_70".
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

struct RegisterInfo {
  QString name;
  int id;
};

class Registers {
 public:
  // All rows in table order.
  static const QList<RegisterInfo>& regs();
  // Letter case of the query does not matter. Null when no register has it.
  static const RegisterInfo* getRegisterInfo(QStringView name);
  static const RegisterInfo* getRegisterInfoById(int id);

  // The id a `reg` operand word stands for: a register name or the numbered
  // form, letter case ignored. Nothing for any other word.
  static std::optional<int> idOf(QStringView word);
  // The text of a register id of 0-255: its name, or the numbered form for
  // the ids without one, so that a slot's bytes always read back.
  static void appendName(QString& out, int id);
};
