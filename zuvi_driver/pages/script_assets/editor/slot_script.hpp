#pragma once
// A slot's script between its bytes and the editor: the text a slot opens
// with, and the assembly the editor accepts and writes back.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "logic/scripts/assemble_result.hpp"
#include "logic/scripts/instr.hpp"
#include "zuvi/result.hpp"

namespace script_editor {

// The slot's script as text: its data blocks, then its code without the
// END that closes it (the zero bytes after the code supply that END), and
// a line break after the last instruction. With generateLabels jumps name
// ".loc_NNNN:" labels. An error (its text) for bytes that are no script.
zuvi::Result<QString, QString> slotText(QByteArray bytes, bool generateLabels);

// An assembly without messages: what a save writes.
struct AcceptedAssembly {
  QList<Instr> instrs;    // addresses hold line indexes
  QList<QByteArray> dbs;  // in definition order
  bool operator==(const AcceptedAssembly&) const = default;
};
AcceptedAssembly acceptedOf(const AssembleResult& run);
// Whether the run gives other instructions (mnemonic, operand types and
// values) or other block bytes than the accepted assembly; always when none
// was accepted yet.
bool differs(const std::optional<AcceptedAssembly>& accepted, const AssembleResult& run);

}  // namespace script_editor
