/*
 * Builds the instruction records from the raw rows on first use and answers each look-up from that
 * one static instance. The list owns the records, while the opcode array and the mnemonic index
 * point into it, so pointers handed to callers stay good as long as the tables do.
 */
#include "logic/scripts/instructions.hpp"

#include <array>

#include "logic/scripts/ascii_key.hpp"
#include "logic/scripts/boundary_instrs.hpp"
#include "logic/scripts/instruction_table.hpp"

namespace {

struct InstructionTables {
  QList<InstrInfo> instrs;
  QHash<int, QString> descs;
  std::array<const InstrInfo*, 256> byOpcode{};
  AsciiNameIndex<const InstrInfo*> byMnemonic{true};

  InstructionTables() {
    const auto rows = instructionRows();
    instrs.reserve(qsizetype(rows.size()));
    for (const InstrRow& row : rows) {
      InstrInfo info{QString::fromLatin1(row.mnemonic), row.opcode, 1, {}};
      for (OprandType type : row.oprands.types()) {
        info.oprandTypes.append(type);
        // Starting from 1 for the opcode, a one-byte and a two-byte operand bring the length to 4.
        info.length += oprandSize(type);
      }
      instrs.append(std::move(info));
      descs.insert(row.opcode, QString::fromUtf8(row.description));
    }
    // Pointers into the list are taken once it no longer grows.
    for (const InstrInfo& info : instrs) {
      // Row opcodes must lie in 0 to 255 to index this array; slots without a row stay null.
      byOpcode[std::size_t(info.opcode)] = &info;
      byMnemonic.insert(info.mnemonic, &info);
    }
  }
};

const InstructionTables& instructionTables() {
  static const InstructionTables instance;
  return instance;
}

}  // namespace

bool InstrInfo::isJump() const { return BoundaryInstrs::isJump(opcode); }

const QList<InstrInfo>& Instructions::instrs() { return instructionTables().instrs; }

const QHash<int, QString>& Instructions::instrDescs() { return instructionTables().descs; }

const InstrInfo* Instructions::getInstrInfo(QStringView mnemonic) {
  const auto found = instructionTables().byMnemonic.find(mnemonic);
  return found ? *found : nullptr;
}

const InstrInfo* Instructions::getInstrInfoByOpcode(int opcode) {
  if (opcode < 0 || opcode > 255) return nullptr;
  return instructionTables().byOpcode[std::size_t(opcode)];
}
