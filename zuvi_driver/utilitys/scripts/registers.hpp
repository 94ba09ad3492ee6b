#pragma once
// The registers a `reg` operand names: 97 named ids of 0-255. A name that
// begins with "*" is the indirect form of the register named after the star.
#include <QList>
#include <QString>
#include <QStringView>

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
};
