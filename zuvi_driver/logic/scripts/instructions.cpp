#include "logic/scripts/instructions.hpp"

#include <array>

#include "logic/scripts/ascii_key.hpp"
#include "logic/scripts/boundary_instrs.hpp"
#include "logic/scripts/instruction_table.hpp"

namespace {

struct Tables {
  QList<InstrInfo> instrs;
  QHash<int, QString> descs;
  std::array<const InstrInfo*, 256> byOpcode{};
  AsciiNameIndex<const InstrInfo*> byMnemonic{true};

  Tables() {
    const auto rows = instructionRows();
    instrs.reserve(qsizetype(rows.size()));
    for (const InstrRow& row : rows) {
      InstrInfo info{QString::fromLatin1(row.mnemonic), row.opcode, 1, {}};
      for (OprandType type : row.oprands.types()) {
        info.oprandTypes.append(type);
        info.length += oprandSize(type);
      }
      instrs.append(std::move(info));
      descs.insert(row.opcode, QString::fromUtf8(row.description));
    }
    // Pointers into the list are taken once it no longer grows.
    for (const InstrInfo& info : instrs) {
      byOpcode[std::size_t(info.opcode)] = &info;
      byMnemonic.insert(info.mnemonic, &info);
    }
  }
};

const Tables& tables() {
  static const Tables instance;
  return instance;
}

}  // namespace

bool InstrInfo::isJump() const { return BoundaryInstrs::isJump(opcode); }

const QList<InstrInfo>& Instructions::instrs() { return tables().instrs; }

const QHash<int, QString>& Instructions::instrDescs() { return tables().descs; }

const InstrInfo* Instructions::getInstrInfo(QStringView mnemonic) {
  const auto found = tables().byMnemonic.find(mnemonic);
  return found ? *found : nullptr;
}

const InstrInfo* Instructions::getInstrInfoByOpcode(int opcode) {
  if (opcode < 0 || opcode > 255) return nullptr;
  return tables().byOpcode[std::size_t(opcode)];
}
