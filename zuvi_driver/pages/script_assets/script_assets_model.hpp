#pragma once
// The scripts page's slot list without a window: one entry per script
// name record, in slot order.
#include <QString>
#include <utility>
#include <vector>

#include "zuvi/api/zuvi_device/structures/string_content.hpp"

class AppL10n;

namespace script_assets {

using StringContent = zuvi::api::zuvi_device::structures::StringContent;

// The record's text; "Script" and the slot's index (from 0) when it holds
// none.
QString slotName(const StringContent& record, int slot, const AppL10n& texts);
// (slot, name) for every record.
std::vector<std::pair<int, QString>> slotChoices(const std::vector<StringContent>& names, const AppL10n& texts);
// The slot the page opens on: the one picked last, or slot 0 on a device
// with fewer slots.
int openingSlot(int pickedLast, std::size_t slotCount);

}  // namespace script_assets
