#pragma once
// Process-wide application settings, read directly by every screen. Touched on
// the UI thread only.
//
// Seven user preferences live in the preference store (QSettings): loaded once
// by init(), which writes the default of every missing one back. A stored
// value that cannot be read in its kind is replaced by its default in memory
// and left as it is in the store. The addresses of the firmware and update
// servers, of the web pages the program opens and the update signing key are
// deployment settings of the same store: never written, addresses https only,
// with built-in defaults.
#include <QSettings>
#include <QString>
#include <QtGlobal>
#include <utility>
#include <vector>

#include "services/settings/l10n_mode.hpp"
#include "zuvi/api/hid/hid_api.hpp"

class AppSettings {
 public:
  // Vendor id -> product ids, in insertion order. An empty list, or a
  // product id 0, means every product of the vendor.
  using VidPids = std::vector<std::pair<quint16, std::vector<quint16>>>;

  static VidPids defaultVidPids() { return {{0x8089, {}}}; }
  // Material Blue 500.
  static constexpr qint64 kDefaultColorSeed = 0xFF2196F3;

  // The display mode of every text: original at each start, never stored.
  static inline L10nMode l10nMode = L10nMode::original;

  static inline VidPids vidPids = defaultVidPids();
  // 0 follow the device, 1 stable, 2 nightly.
  static inline int firmwareVerChannel = 0;
  // ARGB32 seed of the themes, as stored (the colour takes its low 32 bits).
  static inline qint64 colorSeed = kDefaultColorSeed;
  static inline bool devMode = false;
  static inline bool enableL10nDev = false;
  // 0 follow the platform, 1 light, 2 dark (other values act as 0).
  static inline int darkMode = 0;
  static inline bool useSpeedNotification = true;

  // Base addresses ("https://.../") of the firmware server, its mirror (used
  // in developer mode) and the program's update server.
  static QString firmwareServer;
  static QString firmwareMirrorServer;
  static QString updateServer;
  // Web pages opened in the browser (https only): the online manual, the
  // previous web configurator, the download page of the program and help
  // pictures.
  static QString manualSite;
  static QString oldDriverSite;
  static QString downloadPage;
  // The picture that explains the PC screen area of the device options.
  static QString pcScreenRectHelp;
  // The public key (Ed25519, 32 bytes in standard base64) that signs the
  // update server's archive description. Empty: no key, so updates are not
  // installed by the program; the download page is offered instead.
  static QString updatePublicKey;

  // Loads every setting, writing missing preferences back, hands the device
  // filter to the library (without waiting for it) and turns the log's debug
  // lines on in developer mode.
  static void init();

  // The library's device filter built from vidPids, anew at each call.
  static std::vector<zuvi::api::hid::hid_api::VidPidFilter> requestVidPids();

  // The stored form of vidPids: a JSON object without spaces.
  static QString vidPidsJson();

  // Also turns the log's debug lines on or off with developer mode (they
  // stay on while ZUVI_DEBUG asks for them).
  static void setDevMode(bool on);
  static void setDarkMode(int mode);
  static void setUseSpeedNotification(bool value);

  // The preference store.
  static QSettings& asyncPrefs();
};
