#pragma once
// An installed program in a temporary folder and an update server (https on
// loopback) publishing signed builds, for the self-updater's tests.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <map>
#include <vector>

#include "self_update/tls_test_server.hpp"
#include "services/self_update/self_updater.hpp"

namespace update_test {

using Files = std::map<QString, QByteArray>;

// One build on the server: its files lie under builds/<number>/.
struct Build {
  qint64 number = 0;
  Files files;
  bool mandatory = false;
  QString platform = QStringLiteral("linux");
};

class UpdateFixture {
 public:
  UpdateFixture();

  // The installed program: version.json with `number`, and `files`.
  void install(qint64 number, const Files& files);
  QByteArray installed(const QString& path) const;
  QString folder() const { return install_.path(); }

  // Serves the builds' files and hashes.json, and an archive description
  // listing them in this order, signed with the key.
  void publish(const std::vector<Build>& builds);
  // The archive description as published, and its signature.
  QByteArray archive() const { return archive_; }

  // The version text of a build.
  static QString versionOf(qint64 number) { return QStringLiteral("1.0.%1").arg(number); }
  static QString hashesPath(qint64 number) { return QStringLiteral("/builds/%1/hashes.json").arg(number); }
  static QByteArray hashesJson(const Files& files);

  // Where the updater looks; with the fixture's public key unless `withKey`
  // is false.
  self_update::UpdateSource source(bool withKey = true) const;

  TlsTestServer server;
  SigningKey key;

 private:
  QTemporaryDir install_;
  QByteArray archive_;
};

}  // namespace update_test
