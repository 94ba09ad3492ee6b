#pragma once
// The update server's files: the archive description ("app-archive.json",
// the builds on offer) and a build's file list ("hashes.json").
//
// app-archive.json: {"appName", "description", "items": [{"version",
// "shortVersion", "changes": [{"type", "message"}], "date", "mandatory",
// "url", "platform", "hashesHash"}]}; "url" is the https address of the
// folder that holds the build's files, "hashesHash" the BLAKE2b-512 digest
// (standard base64) of the build's hashes.json, which the signature of the
// archive description thereby covers too.
//
// hashes.json: [{"path", "calculatedHash", "length"}], one entry per file of
// the build: its path relative to the install folder, the BLAKE2b-512 digest
// of its bytes (standard base64) and its size.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "zuvi/result.hpp"

namespace self_update {

struct ArchiveChange {
  QString type;
  QString message;
};

struct ArchiveItem {
  QString version;     // shown to the user
  qint64 shortVersion = 0;  // the build number
  std::vector<ArchiveChange> changes;
  QString date;
  bool mandatory = false;
  QString url;
  QString platform;
  std::optional<QString> hashesHash;
};

struct AppArchive {
  QString appName;
  QString description;
  std::vector<ArchiveItem> items;
};

zuvi::Result<AppArchive, QString> parseArchive(const QByteArray& json);

// The item of `platform` with the highest build number; of equal ones the
// later in the list.
std::optional<ArchiveItem> newestItem(const AppArchive& archive, const QString& platform);

struct FileHash {
  QString path;
  QString calculatedHash;
  qint64 length = 0;

  bool operator==(const FileHash&) const = default;
};

// Refuses the whole list when any path would leave the install folder or
// stands twice.
zuvi::Result<std::vector<FileHash>, QString> parseHashes(const QByteArray& json);

// A path that names a file inside the install folder: relative, "/"
// separated, without empty, "." or ".." parts, backslashes or control
// characters.
bool staysInside(const QString& path);

}  // namespace self_update
