#pragma once
// The program's own version information, fixed when it was built.
#include <QString>

struct VersionInfo {
  QString appName;
  // The version, build number and source revision: "1.0.0.<build>-<8 hex digits>".
  QString version;
  // The build's local date and time with its UTC offset (ISO 8601).
  QString buildTime;
};

class Version {
 public:
  static const VersionInfo& full();
};
