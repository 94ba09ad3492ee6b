/*
 * Turns id and name texts into display labels, input filters, error texts and a plan of what to
 * write. Typing is judged loosely by the filters, and writing strictly by usbIdToWrite, which
 * checkFields and planEdit share, so both treat the same ids as writable.
 */
#include "pages/configuration_frame/device_edit_model.hpp"

#include "l10n/l10n_wrap.hpp"
#include "logic/numbers/dec_or_hex.hpp"

namespace device_edit {

// Padding comes before the prefix: 0x101 gives "101", then "0101", then "0x0101".
QString usbIdText(quint16 id) { return QStringLiteral("0x") + QString::number(id, 16).rightJustified(4, QLatin1Char('0')); }

QString vendorIdLabel(quint16 vid) { return QStringLiteral("VID: ") + usbIdText(vid); }
QString productIdLabel(quint16 pid) { return QStringLiteral("PID: ") + usbIdText(pid); }

TextInputFilter usbIdFilter() {
  return acceptWhen([](const QString& text) { return tryParseDecOrHexU16(text).has_value(); });
}

TextInputFilter deviceNameFilter(std::uint64_t recordBytes) {
  // Integer division drops an odd last byte: 65 bytes allow 32 characters. Length is counted in
  // UTF-16 units, so a character outside the basic plane uses two. A record of 0 bytes admits only
  // the empty text.
  const std::uint64_t characters = recordBytes / 2;
  return acceptWhen([characters](const QString& text) { return std::uint64_t(text.size()) <= characters; });
}

std::optional<quint16> usbIdToWrite(const QString& text) {
  const auto id = tryParseDecOrHexU16(text.trimmed());
  if (!id || *id == 0) return std::nullopt;
  return id;
}

FieldErrors checkFields(const QString& name, bool showIds, const QString& vidText, const QString& pidText,
                        const AppL10n& texts) {
  FieldErrors errors;
  if (name.trimmed().isEmpty()) errors.name = QStringLiteral("Name can't be empty");
  if (showIds && !usbIdToWrite(vidText)) errors.vid = texts.invalid_vid();
  if (showIds && !usbIdToWrite(pidText)) errors.pid = texts.invalid_pid();
  return errors;
}

EditPlan planEdit(const QString& shownName, std::optional<std::pair<quint16, quint16>> heldIds,
                  const QString& name, bool showIds, const QString& vidText, const QString& pidText) {
  EditPlan plan;
  const QString trimmed = name.trimmed();
  if (!trimmed.isEmpty() && trimmed != shownName) plan.name = trimmed;
  if (showIds) {
    const auto vid = usbIdToWrite(vidText);
    const auto pid = usbIdToWrite(pidText);
    // The ids are planned as a pair, so changing one writes both, and one unusable text plans
    // neither. Numbers are compared, not texts: "32905" equals a held 0x8089. Without held ids the
    // comparison is unequal, and any valid pair is planned.
    if (vid && pid && std::make_pair(*vid, *pid) != heldIds) plan.ids = std::make_pair(*vid, *pid);
  }
  return plan;
}

}  // namespace device_edit
