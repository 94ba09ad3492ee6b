/*
 * Takes two words out of a bootloader reply, the version at offset 3 and the model code at offset
 * 5, and logs them. The product id is only logged, not stored in the fields.
 */
#include "services/firmware/bootloader_info.hpp"

#include "zuvi/api/bootloader/bootloader_packets.hpp"

std::optional<UpgradeDeviceFields> readBootloaderInfo(const zuvi::api::bootloader::HidPassiveRW::Reply& reply,
                                                      int productId, const std::function<void(const QString&)>& log) {
  // A missing reply becomes an empty value here, so the check below covers it together with a
  // short one.
  const auto version = reply ? zuvi::api::bootloader::word_at(*reply, 3) : std::nullopt;
  const auto modelCode = reply ? zuvi::api::bootloader::word_at(*reply, 5) : std::nullopt;
  if (!version || !modelCode) {
    log(QStringLiteral("Failed to get model code"));
    return std::nullopt;
  }
  log(QStringLiteral("PID: %1").arg(productId));
  log(QStringLiteral("Version: %1").arg(*version));
  log(QStringLiteral("Model code: %1").arg(*modelCode));
  UpgradeDeviceFields fields;
  fields.version = *version;
  fields.modelCode = *modelCode;
  return fields;
}
