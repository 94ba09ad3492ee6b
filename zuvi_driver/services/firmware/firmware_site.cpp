/*
 * One process-wide slot owns the lookup; installing another destroys the former, ending pointers
 * to it.
 */
#include "services/firmware/firmware_site.hpp"

namespace {
std::unique_ptr<FirmwareSite>& installed() {
  static std::unique_ptr<FirmwareSite> site;
  return site;
}
}  // namespace

FirmwareSite* firmwareSite() { return installed().get(); }

void installFirmwareSite(std::unique_ptr<FirmwareSite> site) { installed() = std::move(site); }
