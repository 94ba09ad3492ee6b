#pragma once
// The description of an instruction as the user reads it, in the user's
// language. A description in words comes from the text table (key
// instr_desc_0xNN); one that is only a formula reads the same in every
// language and comes from the instruction table.
#include <QString>

namespace script_editor {

// The description of `opcode`; the text table's "no description" text for an
// opcode without an instruction. Needs the localisation scope.
QString instructionDescription(int opcode);

}  // namespace script_editor
