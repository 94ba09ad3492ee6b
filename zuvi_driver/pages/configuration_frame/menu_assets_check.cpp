/*
 * Turns the store's packet into a verdict, builds the address of the file to fetch, and checks the
 * downloaded bytes. The CRC taken from the packet, or the default one, links the steps: it names
 * the file and is then compared with the CRC of what arrived. Apart from the failure report, which
 * writes a log line, the functions only compute results.
 */
#include "pages/configuration_frame/menu_assets_check.hpp"

#include <zlib.h>

#include <algorithm>

#include "services/log/log.hpp"

namespace menu_assets {

namespace {

constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

// Both all-zero and all-one words count as unset.
bool emptyWord(std::uint32_t word) { return word == 0 || word == kEmpty; }

QString hex(std::uint32_t value) { return QString::number(value, 16); }

// As in the file names: eight upper-case digits.
QString crcText(std::uint32_t crc) { return QString::number(crc, 16).toUpper().rightJustified(8, QLatin1Char('0')); }

Verdict failure(QString reason, std::optional<QString> notice = std::nullopt) {
  return Verdict{Verdict::Kind::failed, 0, std::move(reason), std::move(notice)};
}

}  // namespace

// Reads the words in order and stops at the first that settles the matter, so a set address means
// stored whatever follows. The words 0, 0, 0xFFFFFFFF give a download of the default CRC.
Verdict examinePacket(const std::optional<zuvi::api::zuvi_device::byte_converter::RwBytes>& packet) {
  const auto address = packet ? packet->read_u32(0) : std::nullopt;
  if (!address) return failure(QStringLiteral("Failed to read menu assets address"));
  if (!emptyWord(*address)) return Verdict{Verdict::Kind::stored, 0, {}, std::nullopt};
  const QString notice =
      QStringLiteral("Menu assets address is 0x%1, downloading menu assets...").arg(hex(*address));
  const auto check = packet->read_u32(4);
  if (!check || !emptyWord(*check))
    return failure(QStringLiteral("Invalid menu assets check value: ") + (check ? hex(*check) : QStringLiteral("null")),
                   notice);
  const auto crc = packet->read_u32(8);
  if (!crc) return failure(QStringLiteral("Failed to read menu assets CRC32"), notice);
  // Only 0xFFFFFFFF selects the default here; a CRC of 0 is kept as it is.
  return Verdict{Verdict::Kind::download, *crc == kEmpty ? kDefaultCrc : *crc, {}, notice};
}

// The base is joined as it stands, so it must end with a slash. Product 12 with CRC 0x1A2B gives
// "menu_img/12/00001A2B.bin".
QUrl fileUrl(const QString& base, std::uint32_t crc, int productId) {
  return QUrl(base + QStringLiteral("menu_img/%1/%2.bin")
                         .arg(productId)
                         .arg(crcText(crc)));
}

std::uint32_t crc32Of(const QByteArray& bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most a uInt at a time.
  for (qsizetype at = 0; at < bytes.size(); at += 1 << 30) {
    // The last piece is shorter: 2.5 GiB goes in as 1, 1 and 0.5 GiB. Empty input never enters the
    // loop and keeps the initial value.
    const auto length = uInt(std::min<qsizetype>(bytes.size() - at, 1 << 30));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.constData() + at), length);
  }
  return std::uint32_t(crc);
}

std::optional<QString> crcMismatch(const QByteArray& bytes, std::uint32_t crc, const QUrl& url) {
  const std::uint32_t actual = crc32Of(bytes);
  if (actual != crc)
    return QStringLiteral("CRC32 of %1 is %2, not %3").arg(url.toString(), crcText(actual), crcText(crc));
  return std::nullopt;
}

}  // namespace menu_assets

void reportMenuAssetsFailure(const QString& reason) {
  logWarning(QStringLiteral("Menu assets preload failed: ") + reason);
}
