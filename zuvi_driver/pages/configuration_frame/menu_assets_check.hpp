#pragma once
// The menu images of a device whose firmware lists API 43: the device keeps
// them in a store of its own (command 0x2B). The frame reads the store's
// packet when it opens; when the store is empty it fetches the image file the
// device names from the firmware server and writes it to the device.
//
// This file holds the decisions without any device or network traffic: what
// the packet says, the file's address, and the check of a download against
// the CRC-32 its file name carries.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>

#include "zuvi/api/zuvi_device/byte_converter.hpp"

namespace menu_assets {

// The file a device asks for when its packet names no CRC.
inline constexpr std::uint32_t kDefaultCrc = 0x27FB8567;
// No device holds more menu images than this; a larger answer is refused
// before it is read to its end.
inline constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// What the packet of the menu asset store says (its three little-endian
// words: the images' address, a check word, the CRC-32 of the file the
// device expects).
struct Verdict {
  enum class Kind {
    stored,    // the device holds its images
    download,  // the store is empty: fetch the file of `crc`
    failed,    // `reason` says why
  };
  Kind kind = Kind::failed;
  std::uint32_t crc = 0;
  QString reason;
  // Logged before the download: "Menu assets address is 0x..., downloading
  // menu assets...".
  std::optional<QString> notice;
};
Verdict examinePacket(const std::optional<zuvi::api::zuvi_device::byte_converter::RwBytes>& packet);

// "menu_img/<product id>/<CRC in 8 upper-case hex digits>.bin" under `base`
// (the firmware server's "firmware/" folder).
QUrl fileUrl(const QString& base, std::uint32_t crc, int productId);

// The CRC-32 (as zlib computes it) of `bytes`.
std::uint32_t crc32Of(const QByteArray& bytes);

// Why the file downloaded from `url` must not be written: its CRC-32 is not
// the one its name gave. Nothing when it matches.
std::optional<QString> crcMismatch(const QByteArray& bytes, std::uint32_t crc, const QUrl& url);

}  // namespace menu_assets

// The one failure report of the menu-image work: "Menu assets preload
// failed: " and the reason, on standard output. The user is not told: this is
// background work the user did not ask for.
void reportMenuAssetsFailure(const QString& reason);
