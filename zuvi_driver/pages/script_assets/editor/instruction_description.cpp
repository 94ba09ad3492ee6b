/*
 * Finds an opcode's description in the localised text table first, then in the instruction table,
 * and falls back to the "no description" text. The lookup by opcode is built once and stores
 * getters instead of texts, so each call still asks the current localisation object.
 */
#include "pages/script_assets/editor/instruction_description.hpp"

#include <QHash>

#include "l10n/l10n_keys.g.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/scripts/instructions.hpp"

namespace script_editor {

namespace {

using Getter = QString (AppL10nGetters::*)() const;

// The text table's description getters by opcode, read from the keys.
const QHash<int, Getter>& describedOpcodes() {
  static const QHash<int, Getter> getters = [] {
    // The rest of the key is read as a hexadecimal opcode: a key ending in 0x1A is stored under
    // 26.
    const QLatin1String prefix("instr_desc_0x");
    QHash<int, Getter> byOpcode;
    for (const PlainTextKey& key : kPlainTextKeys)
      if (const QLatin1String name(key.key); name.startsWith(prefix))
        byOpcode.insert(name.sliced(prefix.size()).toString().toInt(nullptr, 16), key.getter);
    return byOpcode;
  }();
  return getters;
}

}  // namespace

QString instructionDescription(int opcode) {
  const AppL10n l10n = AppL10n::of();
  if (const auto found = describedOpcodes().constFind(opcode); found != describedOpcodes().cend())
    return (l10n.*found.value())();
  const auto& table = Instructions::instrDescs();
  return table.contains(opcode) ? table.value(opcode) : l10n.instr_no_description();
}

}  // namespace script_editor
