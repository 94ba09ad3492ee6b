/*
 * Answers what is installed and where a new file may go. The build number comes from the version
 * description, and changedFiles compares a build's list with the files on disk through fileDigest.
 * pathInside resolves links before it accepts a target, which the purely textual check of
 * staysInside cannot do.
 */
#include "services/self_update/install_folder.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "services/self_update/update_crypto.hpp"

namespace self_update {
namespace {
constexpr qint64 kReadChunk = 1 << 20;
constexpr qint64 kMaxVersionFile = 64 * 1024;
}  // namespace

QString installFolder() { return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath(); }

std::optional<qint64> installedBuildNumber(const QString& folder) {
  QFile file(folder + QStringLiteral("/share/zuvi_driver/version.json"));
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxVersionFile) return std::nullopt;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
  const QJsonValue number = document.object().value(QLatin1String("build_number"));
  if (number.isDouble()) return qint64(number.toDouble());
  // Some writers keep the number as text.
  bool ok = false;
  // A missing number, or one of another type, becomes an empty string here; toLongLong then fails
  // and the answer is nothing.
  const qint64 parsed = number.toString().toLongLong(&ok);
  return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

std::optional<QString> fileDigest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  Blake2b512 digest;
  while (!file.atEnd()) {
    const QByteArray chunk = file.read(kReadChunk);
    // An empty chunk alone is no failure; only together with a file error does it end the reading
    // without a digest.
    if (chunk.isEmpty() && file.error() != QFileDevice::NoError) return std::nullopt;
    digest.add(chunk);
  }
  return digest.finishBase64();
}

std::vector<FileHash> changedFiles(const std::vector<FileHash>& build, const QString& folder) {
  std::vector<FileHash> changed;
  for (const FileHash& entry : build) {
    const QFileInfo local(folder + u'/' + entry.path);
    // The cheap tests come first: a file of another size is never read for its digest.
    const bool same = local.isFile() && local.size() == entry.length &&
                      fileDigest(local.filePath()) == std::optional<QString>(entry.calculatedHash);
    if (!same) changed.push_back(entry);
  }
  return changed;
}

std::optional<QString> pathInside(const QString& folder, const QString& relative) {
  if (!staysInside(relative)) return std::nullopt;
  const QString root = QFileInfo(folder).canonicalFilePath();
  if (root.isEmpty()) return std::nullopt;
  const QString target = root + u'/' + relative;
  // The deepest folder on the way that exists, with its links followed.
  QFileInfo parent(QFileInfo(target).absolutePath());
  while (!parent.exists()) parent = QFileInfo(parent.absolutePath());
  const QString resolved = parent.canonicalFilePath();
  // The added slash matters: with the root "/opt/app", the folder "/opt/app-old" begins with the
  // same text but lies outside.
  if (resolved != root && !resolved.startsWith(root + u'/')) return std::nullopt;
  return target;
}

}  // namespace self_update
