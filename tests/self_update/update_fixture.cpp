/*
 * Sets up both sides of an update: a program folder on disk and signed builds on the HTTPS server.
 * install() and publish() work independently, and source() joins them by naming the archive's
 * address, the folder and the public key. publish() builds a chain from the files outwards:
 * hashes.json holds the files' digests, the archive description holds the digest of hashes.json,
 * and the signature covers the description.
 */
#include "self_update/update_fixture.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

#include "services/self_update/update_crypto.hpp"

namespace update_test {
namespace {

// A short write throws too, so a broken setup does not pass for an updater failure.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace

UpdateFixture::UpdateFixture() { server.trustInThisProcess(); }

// Files from an earlier call stay unless they are overwritten.
void UpdateFixture::install(qint64 number, const Files& files) {
  writeFile(install_.filePath(QStringLiteral("share/zuvi_driver/version.json")),
            QByteArray("{\"build_number\": ") + QByteArray::number(number) + "}");
  for (const auto& [path, bytes] : files) writeFile(install_.filePath(path), bytes);
}

// A missing file and an empty one both give an empty array.
QByteArray UpdateFixture::installed(const QString& path) const {
  QFile file(install_.filePath(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The map is sorted, so entries come in path order. Lengths pass through double, which is exact up
// to 2^53.
QByteArray UpdateFixture::hashesJson(const Files& files) {
  QJsonArray entries;
  for (const auto& [path, bytes] : files)
    entries.append(QJsonObject{{"path", path},
                               {"calculatedHash", self_update::blake2b512Base64(bytes)},
                               {"length", double(bytes.size())}});
  return QJsonDocument(entries).toJson();
}

// Publishing again replaces the description and its signature, but files of builds no longer
// listed stay on the server.
void UpdateFixture::publish(const std::vector<Build>& builds) {
  QJsonArray items;
  for (const Build& build : builds) {
    // The server's paths need the leading slash; the url field drops it because base() already
    // ends in one.
    const QString folder = QStringLiteral("/builds/%1").arg(build.number);
    for (const auto& [path, bytes] : build.files) server.serve(folder + u'/' + path, bytes);
    // The same bytes are served and digested, since formatting the JSON differently would change
    // hashesHash.
    const QByteArray hashes = hashesJson(build.files);
    server.serve(hashesPath(build.number), hashes);
    items.append(QJsonObject{{"version", versionOf(build.number)},
                             {"shortVersion", double(build.number)},
                             {"changes", QJsonArray{QJsonObject{{"type", "fix"}, {"message", "Better"}}}},
                             {"date", "2026-12-01"},
                             {"mandatory", build.mandatory},
                             {"url", server.base() + folder.mid(1)},
                             {"platform", build.platform},
                             {"hashesHash", self_update::blake2b512Base64(hashes)}});
  }
  archive_ = QJsonDocument(QJsonObject{{"appName", "zuvi_driver"}, {"description", "The configurator"}, {"items", items}})
                 .toJson();
  server.serve(QStringLiteral("/app-archive.json"), archive_);
  // Signs exactly the bytes served above; one changed byte would make the signature invalid.
  server.serve(QStringLiteral("/app-archive.json.sig"), key.sign(archive_));
}

self_update::UpdateSource UpdateFixture::source(bool withKey) const {
  return {server.base() + QStringLiteral("app-archive.json"), install_.path(),
          withKey ? key.publicKeyBase64() : QString()};
}

}  // namespace update_test
