/*
 * Turns what a device reports about itself into values the page can use at once, replacing absent
 * or unusable parts instead of failing.
 */
#include "pages/image_assets/image_assets_model.hpp"

namespace image_assets {

QSize lcdSizeOf(const zuvi::api::zuvi_device::structures::SystemInfo& info) {
  const auto width = info.lcd_width();
  const auto height = info.lcd_height();
  // One missing or zero side discards both: 240 by 0 gives 160 by 80, not 240 by 80.
  if (!width || !height || *width == 0 || *height == 0) return kDefaultLcd;
  return {int(*width), int(*height)};
}

QString dumpFileName(const std::optional<QString>& productName) {
  QString name;
  // A name of "a/b" gives "ab_displayAssets.bin"; no name at all leaves just the suffix.
  for (QChar c : productName.value_or(QString()))
    if (c != QLatin1Char('/') && c != QLatin1Char('\\') && c.category() != QChar::Other_Control) name += c;
  return name + QStringLiteral("_displayAssets.bin");
}

}  // namespace image_assets
