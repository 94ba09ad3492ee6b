/*
 * Collects the words of each group from the instruction, register and key name tables, then
 * indexes them so that groupOf() finds a word's group without walking the lists. langZuviasm()
 * hands out one shared instance.
 */
#include "pages/script_assets/editor/zuviasm_language.hpp"

#include "logic/scripts/hid_keys.hpp"
#include "logic/scripts/instructions.hpp"
#include "logic/scripts/registers.hpp"
#include "logic/scripts/script_buffer.hpp"

namespace script_editor {

namespace {

QStringList namesOf(const HidNameTable& table) {
  QStringList names;
  for (const HidName& entry : table.entries()) names.append(entry.name);
  return names;
}

}  // namespace

ZuviasmLanguage::ZuviasmLanguage() {
  QStringList mnemonics;
  // Filtered by opcode, so END stays out of this group however the table spells it.
  for (const InstrInfo& info : Instructions::instrs())
    if (info.opcode != kEndOpcode) mnemonics.append(info.mnemonic);
  QStringList registers;
  for (const RegisterInfo& reg : Registers::regs())
    if (reg.name != u"CFG_ADDR" && reg.name != u"HE_KEY_LV") registers.append(reg.name);
  groups_ = {
      {ZuviasmGroup::keyword, mnemonics},
      {ZuviasmGroup::builtIn, registers},
      {ZuviasmGroup::hidKeys, namesOf(HIDKeys::keys())},
      {ZuviasmGroup::hidMouse, namesOf(HIDKeys::mouse())},
      {ZuviasmGroup::hidModifier, namesOf(HIDKeys::modifiers())},
      {ZuviasmGroup::hidMedia, namesOf(HIDKeys::media())},
  };
  // Filled from groups_ itself, so the words listed and the words recognised cannot drift apart.
  for (const ZuviasmWords& group : groups_)
    for (const QString& word : group.words) index_.insert(word, group.group);
}

std::optional<ZuviasmGroup> ZuviasmLanguage::groupOf(QStringView word) const {
  const ZuviasmGroup* group = index_.find(word);
  return group ? std::optional(*group) : std::nullopt;
}

const ZuviasmLanguage& langZuviasm() {
  // A local static is built at the first call, and C++ makes concurrent first calls wait for it.
  static const ZuviasmLanguage language;
  return language;
}

}  // namespace script_editor
