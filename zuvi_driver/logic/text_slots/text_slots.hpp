#pragma once
// The device's stored texts and passwords as the pages that edit them see
// them: one record per slot, in slot order. Key bindings that type a text or
// a password name its slot, not its content. Widget-free.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

#include "zuvi/api/zuvi_device/structures/string_content.hpp"

namespace text_slots {

using StringContent = zuvi::api::zuvi_device::structures::StringContent;

// The slot's number as shown: index + 1 with at least two digits ("01").
QString slotNumber(int index);
// "{used}/{available}": the bytes the slot's text takes and the slot's size.
QString counter(const StringContent& record);
// The slot's text; empty when the record holds none it can read.
QString textOf(const StringContent& record);
// The texts of `records`, in their order (script names, stored texts).
QStringList textsOf(const std::vector<StringContent>& records);
// Whether `record` can hold `text` in its encoding, terminator included. The
// record is not changed.
bool fits(const StringContent& record, const QString& text);
// Stores `text` in `record`; false, and nothing changed, when it does not fit.
bool store(StringContent& record, const QString& text);
// Whether every character is ASCII, the only characters a password takes.
bool isAsciiOnly(const QString& text);

// The slots a move of the slot at `from` to position `to` changes: from the
// lower of the two to the higher, both included; empty when they are equal.
std::vector<int> slotsMoved(int from, int to);

// Moves the element at `from` to position `to` (its index after the move);
// the others keep their order.
template <typename T>
void moveSlot(std::vector<T>& list, int from, int to) {
  if (from == to) return;
  auto at = [&](int i) { return list.begin() + i; };
  if (from < to)
    std::rotate(at(from), at(from) + 1, at(to) + 1);
  else
    std::rotate(at(to), at(from), at(from) + 1);
}

}  // namespace text_slots
