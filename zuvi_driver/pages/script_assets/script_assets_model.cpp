/*
 * Turns slot name records into list entries and chooses the opening slot, keeping no state of its
 * own.
 */
#include "pages/script_assets/script_assets_model.hpp"

#include "l10n/l10n_wrap.hpp"
#include "logic/text_slots/text_slots.hpp"

namespace script_assets {

QString slotName(const StringContent& record, int slot, const AppL10n& texts) {
  const QString text = text_slots::textOf(record);
  return text.isEmpty() ? texts.script_key() + u' ' + QString::number(slot) : text;
}

std::vector<std::pair<int, QString>> slotChoices(const std::vector<StringContent>& names, const AppL10n& texts) {
  std::vector<std::pair<int, QString>> choices;
  for (int slot = 0; slot < int(names.size()); ++slot) choices.emplace_back(slot, slotName(names[slot], slot, texts));
  return choices;
}

// With 4 slots, 3 stays 3 while 4 and -1 become 0. An empty list also gives 0, which is then no
// valid index.
int openingSlot(int pickedLast, std::size_t slotCount) {
  return pickedLast >= 0 && std::size_t(pickedLast) < slotCount ? pickedLast : 0;
}

}  // namespace script_assets
