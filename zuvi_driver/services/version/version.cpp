/*
 * Builds the version details once, on the first call, from the build's constants; later calls
 * return a reference to that same object.
 */
#include "services/version/version.hpp"

#include "zuvi_driver_build_info.hpp"  // generated at configure time

const VersionInfo& Version::full() {
  namespace info = zuvi_driver_build_info;
  static const VersionInfo version{
      QString::fromLatin1(info::kAppName),
      QStringLiteral("%1.%2-%3").arg(QLatin1String(info::kVersion), QLatin1String(info::kBuildNumber),
                                     QLatin1String(info::kSourceRevision)),
      QString::fromLatin1(info::kBuildTime)};
  return version;
}
