/*
 * Checks that stand between a server's description and a device: dialectOf() turns the description
 * into bootloader settings, imageUrl() builds an address confined to the product's folder, and
 * sizeAllowed() bounds the image. None of them keeps state.
 */
#include "services/firmware/firmware_image_source.hpp"

#include <QStringList>
#include <QUrl>

namespace firmware_image {

using zuvi::api::bootloader::BootloaderDialect;

zuvi::Result<BootloaderDialect, QString> dialectOf(const FirmwareConfig& config) {
  if (!config.erase_flash || !config.addr_len) return zuvi::err(QStringLiteral("Invalid firmware config"));
  BootloaderDialect d;
  // A code that is absent or does not fit one byte leaves the dialect's default in place: 256 is
  // ignored rather than cut to 0.
  const auto code = [](const std::optional<qint64>& value, std::uint8_t fallback) {
    return value && *value >= 0 && *value <= 0xFF ? static_cast<std::uint8_t>(*value) : fallback;
  };
  if (config.cmd) {
    d.check_firmware = code(config.cmd->CHECK_FW, d.check_firmware);
    d.write_data = code(config.cmd->WRITE_DATA, d.write_data);
    d.execute_app = code(config.cmd->EXECUTE_APP, d.execute_app);
    d.verify = code(config.cmd->VERIFY, d.verify);
  }
  d.big_endian = config.addr_byte_order_be == 1;
  d.encrypt_flag = config.encrypt_flag == 1;
  // Unlike the flags around it, the checksum is on when the key is absent; only an explicit 0
  // turns it off.
  d.write_checksum = config.hid_checksum.value_or(1) != 0;
  d.status_in_byte2 = config.hid_err_for_size == 1;
  // A full chunk must fit one report with its address.
  const qint64 room = qint64(zuvi::api::bootloader::kMaxPacket) - 3 - qint64(zuvi::api::bootloader::kChunkSize) -
                      (d.encrypt_flag ? 1 : 0) - (d.write_checksum ? 1 : 0);
  if (*config.addr_len < 1 || *config.addr_len > room)
    return zuvi::err(QStringLiteral("Invalid firmware config: addr_len %1").arg(*config.addr_len));
  d.addr_len = static_cast<std::size_t>(*config.addr_len);
  return d;
}

zuvi::Result<QString, QString> imageUrl(const QString& channelBase, int productId, const QString& filePath) {
  const auto refuse = [&] { return zuvi::err(QStringLiteral("Invalid firmware file path: ") + filePath); };
  // A colon could start a scheme, and a percent sign could hide a dot or slash from the segment
  // check below.
  if (filePath.isEmpty() || filePath.startsWith(u'/') || filePath.contains(u'\\') || filePath.contains(u'?') ||
      filePath.contains(u'#') || filePath.contains(u':') || filePath.contains(u'%'))
    return refuse();
  // "a/b.bin" passes, while "a//b.bin" has an empty segment and "../b.bin" would leave the folder.
  for (const QString& segment : filePath.split(u'/'))
    if (segment.isEmpty() || segment == u"." || segment == u"..") return refuse();
  const QString url = channelBase + QString::number(productId) + u'/' + filePath;
  if (!QUrl(url, QUrl::StrictMode).isValid()) return refuse();
  return url;
}

bool sizeAllowed(qint64 bytes, int productId) {
  const qint64 most = (productId == 2 || productId == 6) ? kSmallFlashBytes : kMaxImageBytes;
  // Both bounds are inclusive: product 6 takes 65536 bytes but not 65537.
  return bytes >= kMinImageBytes && bytes <= most;
}

}  // namespace firmware_image
