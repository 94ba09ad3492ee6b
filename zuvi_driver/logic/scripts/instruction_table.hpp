#pragma once
// Raw rows of the instruction table; Instructions builds its records from them.
#include <array>
#include <initializer_list>
#include <span>

#include "logic/scripts/operand_type.hpp"

// The operand types of one row (no instruction takes more than three).
class RowOprands {
 public:
  constexpr RowOprands(std::initializer_list<OprandType> types) {
    for (OprandType type : types) types_[count_++] = type;
  }
  constexpr std::span<const OprandType> types() const { return {types_.data(), count_}; }

 private:
  std::array<OprandType, 3> types_{};
  std::size_t count_ = 0;
};

struct InstrRow {
  int opcode;
  const char* mnemonic;
  RowOprands oprands;
  const char* description;  // UTF-8
};

std::span<const InstrRow> instructionRows();
