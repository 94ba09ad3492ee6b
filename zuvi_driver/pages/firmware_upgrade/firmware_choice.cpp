/*
 * Turns one firmware choice into a single line of list text, from the image bytes and name of a
 * local file or otherwise from its description row.
 */
#include "pages/firmware_upgrade/firmware_choice.hpp"

#include "services/firmware/firmware_version.hpp"

QString formatFirmwareOption(const FirmwareChoice& choice, const QString& unknown) {
  static const QString dot = QStringLiteral(" \u2022 ");
  if (choice.isLocal())
    return QStringLiteral("[Local] ") + choice.name.value_or(unknown) + dot +
           QString::number(choice.bytes->size()) + QStringLiteral(" bytes");
  // A choice without bytes must hold a row, because data is read unchecked here.
  const Data& row = *choice.data;
  const QString version = row.version ? firmware_version::toStrVersion(std::uint16_t(*row.version)) : QStringLiteral("--");
  const QString model = row.model_code ? QStringLiteral("0x%1").arg(*row.model_code, 4, 16, QLatin1Char('0'))
                                       : QStringLiteral("----");
  return row.model.value_or(unknown) + dot + QStringLiteral("v") + version + dot + model;
}
