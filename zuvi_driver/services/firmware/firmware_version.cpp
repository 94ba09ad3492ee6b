/*
 * Splits the packed version by shifts and masks: 0x1085 gives "2.2.5".
 */
#include "services/firmware/firmware_version.hpp"

namespace firmware_version {

QString toStrVersion(std::uint16_t version) {
  return QStringLiteral("%1.%2.%3").arg(version >> 11).arg((version >> 6) & 0x1F).arg(version & 0x3F);
}

}  // namespace firmware_version
