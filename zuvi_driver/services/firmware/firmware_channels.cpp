/*
 * Builds the channel addresses by plain appending, so the configured server address has to end
 * with a slash for the folders to come out right.
 */
#include "services/firmware/firmware_channels.hpp"

#include "services/settings/app_settings.hpp"

QString FirmwareChannels::firmwareBase() {
  return (AppSettings::devMode ? AppSettings::firmwareMirrorServer : AppSettings::firmwareServer) +
         QStringLiteral("firmware/");
}

QString FirmwareChannels::firmwareStable() { return firmwareBase() + QStringLiteral("update/"); }
QString FirmwareChannels::firmwareNightly() { return firmwareBase() + QStringLiteral("beta/"); }
