#pragma once
// The checks an image from the firmware server passes before it comes near
// a device: the description says how to speak to the bootloader in terms
// that fit a report, the image's file lies inside the product's folder, and
// the image's size is one a device can take.
#include <QString>
#include <cstdint>

#include "services/firmware/firmware_config.hpp"
#include "zuvi/api/bootloader/bootloader_packets.hpp"
#include "zuvi/result.hpp"

namespace firmware_image {

inline constexpr qint64 kMinImageBytes = 4096;
// Products 2 and 6 have 64 KiB of flash for the application.
inline constexpr qint64 kSmallFlashBytes = 65536;
// No product has more flash than this; a larger download is no image.
inline constexpr qint64 kMaxImageBytes = 4 * 1024 * 1024;

// How the description says the bootloader is spoken to. Fails when
// `erase_flash` or `addr_len` is missing, or when the address would not
// leave room for a whole chunk in one report.
zuvi::Result<zuvi::api::bootloader::BootloaderDialect, QString> dialectOf(const FirmwareConfig& config);

// channelBase + productId + "/" + filePath, for a file path that is a plain
// relative path inside the product's folder (no scheme, no absolute path,
// no "." or ".." segment, no query or fragment, no backslash).
zuvi::Result<QString, QString> imageUrl(const QString& channelBase, int productId, const QString& filePath);

// Whether a device of the product can take an image of this size.
bool sizeAllowed(qint64 bytes, int productId);

}  // namespace firmware_image
