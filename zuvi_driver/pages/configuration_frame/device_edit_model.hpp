#pragma once
// The device header's edits without widgets: the USB id texts, their input
// filter, and what the narrow edit dialog refuses and writes.
//
// An id field accepts, while the user types, every text that reads as a
// number from 0 to 65535 (decimal, or hexadecimal after "0x"; an empty field
// and a bare "0x" read as 0). Writing an id refuses 0: no USB device may
// carry it, and a device given it could not be found again.
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <utility>

#include "widgets/common/text_input_filter.hpp"

class AppL10n;

namespace device_edit {

// "0x" and four lower-case hexadecimal digits: 0x8089.
QString usbIdText(quint16 id);
// "VID: 0x8089" and "PID: 0x0101", the header's tappable id texts.
QString vendorIdLabel(quint16 vid);
QString productIdLabel(quint16 pid);

// The filter of every VID or PID field.
TextInputFilter usbIdFilter();
// The filter of the device name's field: the device keeps its name in a
// record of `recordBytes`, two bytes a character, and cuts a longer name, so
// the field refuses one.
TextInputFilter deviceNameFilter(std::uint64_t recordBytes);
// The id a field's text gives for writing; nothing for a text that does not
// read as an id, or reads as 0.
std::optional<quint16> usbIdToWrite(const QString& text);

// The narrow edit dialog's verdict on its fields, one text per field
// (empty: the field is fine).
struct FieldErrors {
  QString name, vid, pid;
  bool any() const { return !name.isEmpty() || !vid.isEmpty() || !pid.isEmpty(); }
  bool operator==(const FieldErrors&) const = default;
};
// "Name can't be empty" for a name of blanks only; with `showIds`, the
// table's invalid_vid and invalid_pid for ids that cannot be written.
FieldErrors checkFields(const QString& name, bool showIds, const QString& vidText, const QString& pidText,
                        const AppL10n& texts);

// What a confirmed narrow edit writes: a new name (trimmed, when it differs
// from the one shown) and new ids (when they differ from those the device holds).
struct EditPlan {
  std::optional<QString> name;
  std::optional<std::pair<quint16, quint16>> ids;  // (vid, pid)
  bool operator==(const EditPlan&) const = default;
};
EditPlan planEdit(const QString& shownName, std::optional<std::pair<quint16, quint16>> heldIds,
                  const QString& name, bool showIds, const QString& vidText, const QString& pidText);

}  // namespace device_edit
