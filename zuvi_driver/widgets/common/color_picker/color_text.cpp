/*
 * Converts between colours and hex text; the field's form carries no alpha.
 */
#include "widgets/common/color_picker/color_text.hpp"

#include <QRegularExpression>

QString colorToHexString(const QColor& color) {
  return QStringLiteral("%1").arg(color.rgba(), 8, 16, QLatin1Char('0')).toUpper();
}

QString colorFieldText(const QColor& color) {
  // rgb() has FF in its top byte; the mask drops it, leaving six digits.
  return QLatin1Char('#') + QStringLiteral("%1").arg(color.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

QString filterColorText(const QString& edited) {
  // Each part is optional, so the match may be empty; "#12G4" gives "#12".
  static const QRegularExpression allowed(QStringLiteral("^#?[0-9a-fA-F]{0,6}"));
  return allowed.match(edited).captured(0);
}

std::optional<QColor> parseColorText(const QString& text) {
  QString digits = text.toUpper();
  if (digits.startsWith(QLatin1Char('#'))) digits.remove(0, 1);
  if (digits.size() > 6) return std::nullopt;
  // An emptied field or a lone "#" becomes 000000, opaque black.
  digits = digits.leftJustified(6, QLatin1Char('0'));
  bool ok = false;
  const uint argb = (QStringLiteral("FF") + digits).toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  return QColor::fromRgba(argb);
}

QColor switchedColor(QColor color, bool on) {
  color.setAlpha(on ? 255 : 0);
  return color;
}
