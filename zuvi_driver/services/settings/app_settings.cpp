/*
 * Holds the process-wide settings and moves them between static members and one QSettings store.
 * Typed readers tell a missing key from an unreadable one, and the loader built on them decides
 * whether a default is written back or only used in memory. init fills the members, preferences
 * first and deployment addresses after; until it runs they hold their built-in defaults. The
 * setters change the member first and then write the store through to disk.
 */
#include "services/settings/app_settings.hpp"

#include <QUrl>
#include <QVariant>
#include <optional>

#include "services/log/log.hpp"
#include "services/settings/app_settings_vid_pids.hpp"

namespace {

// Built-in addresses; a deployment may override them in the store.
constexpr const char* kDefaultFirmwareServer = "https://firmware.zuvi-device.com/";
constexpr const char* kDefaultFirmwareMirrorServer = "https://firmware-mirror.zuvi-device.com/";
constexpr const char* kDefaultUpdateServer = "https://update.zuvi-device.com/";
constexpr const char* kDefaultManualSite = "https://docs.zuvi-device.com/";
constexpr const char* kDefaultOldDriverSite = "https://web.zuvi-device.com/";
constexpr const char* kDefaultDownloadPage = "https://www.zuvi-device.com/download/";
constexpr const char* kDefaultPcScreenRectHelp = "https://docs.zuvi-device.com/images/pc_screen_rect.png";

// What a key holds: nothing, a value of the asked kind, or something else.
template <typename T>
struct Stored {
  // Kept apart from `value` because the two failures are treated differently: a missing key may be
  // filled with its default, while a key that is present but unreadable must not be overwritten.
  bool present = false;
  std::optional<T> value;
};

Stored<qint64> readInteger(const QSettings& store, const QString& key) {
  const QVariant raw = store.value(key);
  if (!raw.isValid()) return {};
  switch (raw.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return {true, raw.toLongLong()};
    // Text-based QSettings backends hand numbers back as strings, so an integer written earlier
    // can return as text. "12" gives 12; "12px" fails the conversion and counts as present but
    // unreadable.
    case QMetaType::QString: {
      bool ok = false;
      const qint64 value = raw.toString().toLongLong(&ok);
      return ok ? Stored<qint64>{true, value} : Stored<qint64>{true, std::nullopt};
    }
    default:
      return {true, std::nullopt};
  }
}

Stored<bool> readBool(const QSettings& store, const QString& key) {
  const QVariant raw = store.value(key);
  if (!raw.isValid()) return {};
  // A boolean may come back as a real one or as the text a text-based backend stores. The match is
  // exact: "True", "1" or the integer 1 are unreadable, rather than being bent into a value by
  // QVariant's own conversion.
  if (raw.typeId() == QMetaType::Bool) return {true, raw.toBool()};
  const QString text = raw.toString();
  if (raw.typeId() == QMetaType::QString && (text == "true" || text == "false"))
    return {true, text == "true"};
  return {true, std::nullopt};
}

Stored<QString> readText(const QSettings& store, const QString& key) {
  const QVariant raw = store.value(key);
  if (!raw.isValid()) return {};
  if (raw.typeId() == QMetaType::QString) return {true, raw.toString()};
  return {true, std::nullopt};
}

void reportUnreadable(const QString& key) {
  logWarning(QStringLiteral("Stored %1 cannot be read; using its default").arg(key));
}

// Loads one preference: a missing key gets `fallback` written (after
// `onMissing`; init syncs the store once at its end), an unreadable one
// leaves `fallback` in place.
template <typename T, typename Reader>
T load(QSettings& store, const QString& key, T fallback, Reader read, const char* onMissing = nullptr) {
  const auto stored = read(store, key);
  if (!stored.present) {
    if (onMissing) logDebug(onMissing);
    // fromValue keeps the type of `fallback`, so a qint64 or bool goes in as a kind that the
    // matching reader accepts at the next start. No sync here, so the write may still be pending
    // when this returns.
    store.setValue(key, QVariant::fromValue(fallback));
    return fallback;
  }
  if (!stored.value) {
    // The stored value stays untouched; the same warning therefore returns at each start until
    // something writes the key.
    reportUnreadable(key);
    return fallback;
  }
  return static_cast<T>(*stored.value);
}

// A setter's write, on disk at once.
void writeValue(QSettings& store, const QString& key, const QVariant& value) {
  store.setValue(key, value);
  store.sync();
}

// An address from the store: https only, or the built-in one.
QString httpsAddress(const QSettings& store, const QString& key, const char* fallback) {
  const auto stored = readText(store, key);
  if (!stored.present) return QString::fromLatin1(fallback);
  // A value of another kind becomes an empty string here, which makes an invalid URL and so ends
  // in the default with a warning. Strict mode keeps QUrl from repairing malformed text. An
  // address carrying a user name or password before the host is refused as well.
  const QUrl url(stored.value.value_or(QString()), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() ||
      !url.userInfo().isEmpty()) {
    logWarning(QStringLiteral("Stored %1 is not an https address; using the default").arg(key));
    return QString::fromLatin1(fallback);
  }
  return url.toString();
}

// A server address: https only, ending in "/".
QString serverAddress(const QSettings& store, const QString& key, const char* fallback) {
  QString address = httpsAddress(store, key, fallback);
  // Lets a file name be appended directly: a stored address ending in "/fw" becomes one ending in
  // "/fw/".
  if (!address.endsWith('/')) address += '/';
  return address;
}

// Developer mode keeps the log's debug lines on.
void followDevMode() {
  // Lives across calls, because the debug lines are held on by the object existing. The test
  // before emplace makes a repeated call with developer mode already on change nothing.
  static std::optional<zuvi::api::log::DebugLinesOn> debugLines;
  if (!AppSettings::devMode)
    debugLines.reset();
  else if (!debugLines)
    debugLines.emplace();
}

}  // namespace

// Start values for code that reads an address before init has run. The key has no built-in value
// and starts empty.
QString AppSettings::firmwareServer = QString::fromLatin1(kDefaultFirmwareServer);
QString AppSettings::firmwareMirrorServer = QString::fromLatin1(kDefaultFirmwareMirrorServer);
QString AppSettings::updateServer = QString::fromLatin1(kDefaultUpdateServer);
QString AppSettings::manualSite = QString::fromLatin1(kDefaultManualSite);
QString AppSettings::oldDriverSite = QString::fromLatin1(kDefaultOldDriverSite);
QString AppSettings::downloadPage = QString::fromLatin1(kDefaultDownloadPage);
QString AppSettings::pcScreenRectHelp = QString::fromLatin1(kDefaultPcScreenRectHelp);
QString AppSettings::updatePublicKey;

QSettings& AppSettings::asyncPrefs() {
  // Created at the first call and shared by every caller afterwards, so reads and writes go
  // through the same object.
  static QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                         QStringLiteral("Zuvi"), QStringLiteral("zuvi_driver"));
  return store;
}

void AppSettings::init() {
  QSettings& store = asyncPrefs();

  // Three outcomes: a missing key gets the present list written, a readable one replaces the list,
  // and an unreadable one resets the list to its default without touching the store. Text of
  // another kind is passed on as an empty string, which is not a JSON object and so counts as
  // unreadable.
  const auto storedVidPids = readText(store, QStringLiteral("vidPids"));
  if (!storedVidPids.present) {
    store.setValue(QStringLiteral("vidPids"), vidPidsJson());
  } else if (auto parsed = parseVidPids(storedVidPids.value.value_or(QString()))) {
    vidPids = std::move(*parsed);
  } else {
    reportUnreadable(QStringLiteral("vidPids"));
    vidPids = defaultVidPids();
  }
  // Must follow the block above, since the filter is built from vidPids as it stands at this
  // moment.
  zuvi::api::hid::hid_api::request_device(requestVidPids());

  firmwareVerChannel =
      static_cast<int>(load<qint64>(store, QStringLiteral("firmwareVerChannel"), 0, readInteger));
  colorSeed = load<qint64>(store, QStringLiteral("colorSeed"), kDefaultColorSeed, readInteger);
  devMode = load<bool>(store, QStringLiteral("devMode"), false, readBool, "devMode is null");
  // Reads devMode, so it has to come after the load; the loads below then already run with the
  // debug lines as the user chose.
  followDevMode();
  enableL10nDev = load<bool>(store, QStringLiteral("enableL10nDev"), false, readBool, "l10nDev is null");
  darkMode = static_cast<int>(load<qint64>(store, QStringLiteral("darkMode"), 0, readInteger));
  useSpeedNotification = load<bool>(store, QStringLiteral("useSpeedNotification"), true, readBool);
  // The defaults written above reach the disk in one go.
  store.sync();

  // From here on the store is only read: a missing address takes its built-in default without
  // being written, so a later change of that default reaches installations that never set their
  // own.
  firmwareServer = serverAddress(store, QStringLiteral("firmwareServer"), kDefaultFirmwareServer);
  firmwareMirrorServer =
      serverAddress(store, QStringLiteral("firmwareMirrorServer"), kDefaultFirmwareMirrorServer);
  updateServer = serverAddress(store, QStringLiteral("updateServer"), kDefaultUpdateServer);
  manualSite = httpsAddress(store, QStringLiteral("manualSite"), kDefaultManualSite);
  oldDriverSite = httpsAddress(store, QStringLiteral("oldDriverSite"), kDefaultOldDriverSite);
  downloadPage = httpsAddress(store, QStringLiteral("downloadPage"), kDefaultDownloadPage);
  pcScreenRectHelp = httpsAddress(store, QStringLiteral("pcScreenRectHelp"), kDefaultPcScreenRectHelp);
  // A missing key and one of another kind both end as an empty string, without a warning. White
  // space around a pasted key is dropped.
  updatePublicKey = readText(store, QStringLiteral("updatePublicKey")).value.value_or(QString()).trimmed();
}

std::vector<zuvi::api::hid::hid_api::VidPidFilter> AppSettings::requestVidPids() {
  return vidPidFilters(vidPids);
}

QString AppSettings::vidPidsJson() { return formatVidPids(vidPids); }

void AppSettings::setDevMode(bool on) {
  devMode = on;
  // Works from the member, so the assignment has to come first.
  followDevMode();
  writeValue(asyncPrefs(), QStringLiteral("devMode"), on);
}

void AppSettings::setDarkMode(int mode) {
  darkMode = mode;
  writeValue(asyncPrefs(), QStringLiteral("darkMode"), mode);
}

void AppSettings::setUseSpeedNotification(bool value) {
  useSpeedNotification = value;
  writeValue(asyncPrefs(), QStringLiteral("useSpeedNotification"), value);
}
