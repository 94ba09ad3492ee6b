// The device filter preference as read from the settings file, which anyone
// may edit: parsed, and when it is taken, written back and parsed again to
// the same filter. Input: the stored value.
#include <cstdint>

#include "fuzz_support.hpp"
#include "services/settings/app_settings_vid_pids.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString stored = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const auto vidPids = parseVidPids(stored);
  if (!vidPids) return 0;
  (void)vidPidFilters(*vidPids);
  zuvi_fuzz::require(parseVidPids(formatVidPids(*vidPids)) == vidPids);
  return 0;
}
