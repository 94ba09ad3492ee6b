/*
 * Parses the two JSON descriptions the updater fetches and picks the build to offer. Both parsers
 * are strict about the fields the updater relies on: one bad entry rejects the whole document with
 * a message for the log. Paths pass staysInside while hashes.json is parsed, so the list that
 * parseHashes returns holds relative paths without dot parts.
 */
#include "services/self_update/update_archive.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace self_update {
namespace {

std::optional<QJsonValue> field(const QJsonObject& object, const char* name, QJsonValue::Type type) {
  const QJsonValue value = object.value(QLatin1String(name));
  // A missing key reads as type Undefined, so it ends the same way as a value of the wrong type.
  if (value.type() != type) return std::nullopt;
  return value;
}

// A whole number in a JSON number (JSON has no integer type).
std::optional<qint64> wholeNumber(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  // The round trip through qint64 drops any fraction: 12.5 becomes 12, which differs, so it is
  // refused, while 12.0 passes.
  if (number != double(qint64(number))) return std::nullopt;
  return qint64(number);
}

std::optional<ArchiveItem> parseItem(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  const auto version = field(object, "version", QJsonValue::String);
  const auto shortVersion = wholeNumber(object.value(QLatin1String("shortVersion")));
  const auto url = field(object, "url", QJsonValue::String);
  const auto platform = field(object, "platform", QJsonValue::String);
  // These four fields are required. The others fall back to empty or false when missing or of
  // another type.
  if (!version || !shortVersion || !url || !platform) return std::nullopt;
  ArchiveItem item;
  item.version = version->toString();
  item.shortVersion = *shortVersion;
  item.url = url->toString();
  item.platform = platform->toString();
  item.date = object.value(QLatin1String("date")).toString();
  item.mandatory = object.value(QLatin1String("mandatory")).toBool(false);
  // Stays unset without a usable value; a check with a configured key then refuses the build.
  if (const auto hash = field(object, "hashesHash", QJsonValue::String)) item.hashesHash = hash->toString();
  for (const QJsonValue& change : object.value(QLatin1String("changes")).toArray()) {
    const QJsonObject entry = change.toObject();
    item.changes.push_back({entry.value(QLatin1String("type")).toString(),
                            entry.value(QLatin1String("message")).toString()});
  }
  return item;
}

}  // namespace

zuvi::Result<AppArchive, QString> parseArchive(const QByteArray& json) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject())
    return zuvi::err(QStringLiteral("app-archive.json is not a JSON object"));
  const QJsonObject object = document.object();
  const auto items = field(object, "items", QJsonValue::Array);
  if (!items) return zuvi::err(QStringLiteral("app-archive.json has no items"));
  AppArchive archive;
  archive.appName = object.value(QLatin1String("appName")).toString();
  archive.description = object.value(QLatin1String("description")).toString();
  for (const QJsonValue& value : items->toArray()) {
    auto item = parseItem(value);
    if (!item) return zuvi::err(QStringLiteral("app-archive.json has an item without version, url or platform"));
    archive.items.push_back(std::move(*item));
  }
  return archive;
}

std::optional<ArchiveItem> newestItem(const AppArchive& archive, const QString& platform) {
  std::optional<ArchiveItem> newest;
  for (const ArchiveItem& item : archive.items)
    if (item.platform == platform && (!newest || item.shortVersion >= newest->shortVersion)) newest = item;
  return newest;
}

bool staysInside(const QString& path) {
  if (path.isEmpty() || path.startsWith(u'/')) return false;
  // Refuses backslashes and the control characters below 0x20 and at 0x7F.
  for (const QChar c : path)
    if (c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  // Whole parts are compared, so "bin/../x" is refused but "a..b" passes. The empty part also
  // catches "a//b" and a trailing slash.
  for (const QString& part : path.split(u'/'))
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
  return true;
}

zuvi::Result<std::vector<FileHash>, QString> parseHashes(const QByteArray& json) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isArray())
    return zuvi::err(QStringLiteral("hashes.json is not a JSON list"));
  std::vector<FileHash> files;
  for (const QJsonValue& value : document.array()) {
    // An entry that is not an object becomes an empty one and fails the field test below.
    const QJsonObject object = value.toObject();
    const auto path = field(object, "path", QJsonValue::String);
    const auto hash = field(object, "calculatedHash", QJsonValue::String);
    const auto length = wholeNumber(object.value(QLatin1String("length")));
    // A length of 0 is allowed, for an empty file.
    if (!path || !hash || !length || *length < 0)
      return zuvi::err(QStringLiteral("hashes.json has an entry without path, hash or length"));
    if (!staysInside(path->toString()))
      return zuvi::err(QStringLiteral("hashes.json names a path outside the install folder: ") + path->toString());
    // Two entries for one path would share a single staged file, and the second move into place
    // would find it gone. Comparing the text suffices, since staysInside has already refused other
    // spellings such as "./a" or "a//b".
    for (const FileHash& before : files)
      if (before.path == path->toString())
        return zuvi::err(QStringLiteral("hashes.json names a path twice: ") + before.path);
    files.push_back({path->toString(), hash->toString(), *length});
  }
  return files;
}

}  // namespace self_update
