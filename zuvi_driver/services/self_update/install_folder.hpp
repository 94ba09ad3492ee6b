#pragma once
// The folder the program is installed in and what the self-updater reads
// and writes there. The program lies in <folder>/bin, its version
// description in <folder>/share/zuvi_driver/version.json; the paths of a
// build's hashes.json are relative to the folder.
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "services/self_update/update_archive.hpp"

namespace self_update {

// The folder above the program's own.
QString installFolder();

// The "build_number" of the installed version description; nothing when it
// is missing or unreadable.
std::optional<qint64> installedBuildNumber(const QString& folder);

// The entries of `build` whose file in `folder` is missing or differs
// (size or digest). Reads the files: run it on a worker.
std::vector<FileHash> changedFiles(const std::vector<FileHash>& build, const QString& folder);

// The digest of a file in hashes.json's form; nothing when it cannot be read.
std::optional<QString> fileDigest(const QString& path);

// The path of `relative` in `folder` when it really lies inside it: no
// folder on its way (an existing one, followed through its links) leads
// outside. Nothing otherwise.
std::optional<QString> pathInside(const QString& folder, const QString& relative);

}  // namespace self_update
