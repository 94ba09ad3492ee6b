/*
 * Carries an update from check to restart. The constructor starts check, which fetches the archive
 * description and hashes.json, compares them with the installed files and leaves the result in
 * update_. startDownload fills a staging folder from that result, and installAndRestart moves the
 * staged files into place. Each stage reports through status, whose flags also decide whether the
 * next stage may run.
 */
#include "services/self_update/self_updater.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <memory>

#include "services/log/log.hpp"
#include "services/self_update/install_folder.hpp"
#include "services/self_update/update_crypto.hpp"
#include "services/settings/app_settings.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace self_update {
namespace {

const QString kPlatform = QStringLiteral("linux");
// Upper bounds in bytes for the server's answers: 4 MiB, 1024 bytes and 16 MiB. The fetcher aborts
// an answer that grows beyond its bound.
constexpr qint64 kMaxArchive = 4 << 20;
constexpr qint64 kMaxSignature = 1024;
constexpr qint64 kMaxHashes = 16 << 20;

// The address of a file of a build: its folder, "/" and the path, each part
// of the path percent-encoded.
QUrl fileUrl(const QString& folder, const QString& path) {
  QString address = folder;
  while (address.endsWith(u'/')) address.chop(1);
  for (const QString& part : path.split(u'/'))
    address += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(part));
  return QUrl(address, QUrl::StrictMode);
}

void startAnew() {
  if (SelfUpdater::beforeRestart) SelfUpdater::beforeRestart();
  // The first argument is the program's own name, which startDetached supplies itself, so only the
  // rest is passed on.
  QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
  // Only tells the event loop to end; the callers still return normally.
  QCoreApplication::exit(0);
}

}  // namespace

UpdateSource UpdateSource::fromSettings() {
  // The file name is appended without a separator, so the updateServer setting has to end in a
  // slash.
  return {AppSettings::updateServer + QStringLiteral("app-archive.json"), self_update::installFolder(),
          AppSettings::updatePublicKey};
}

SelfUpdater::SelfUpdater(UpdateSource source, QObject* parent)
    : QObject(parent), restartProgram(&startAnew), source_(std::move(source)) {
  check();
}

void SelfUpdater::checkEnded(std::optional<FoundUpdate> found) {
  // Stored before status changes, so whoever reacts to found can already read update().
  update_ = std::move(found);
  UpdaterStatus now = *status.value();
  now.checked = true;
  now.found = update_.has_value();
  status.set(now);
}

void SelfUpdater::checkFailed(const QString& why) {
  logWarning(QStringLiteral("Update check failed: ") + why);
  checkEnded(std::nullopt);
}

// Runs once, from the constructor. Every way out passes through checkEnded, directly or by
// checkFailed, so checked becomes true whatever happened.
UiFlow SelfUpdater::check() {
  // Without an installed build number there is nothing to compare with: the
  // server is not asked at all. Nothing failed either: the build runs from
  // where it was built.
  const auto installed = installedBuildNumber(source_.installFolder);
  if (!installed) {
    logDebug("Update check skipped: no installed version.json");
    co_return checkEnded(std::nullopt);
  }
  // An address that strict parsing rejects becomes an empty QUrl, which the fetcher refuses as not
  // https.
  const QUrl archiveUrl(source_.archiveUrl, QUrl::StrictMode);
  const Fetched archiveBytes =
      co_await onUi(fetcher_.get(archiveUrl, kMaxArchive, QStringLiteral("app-archive.json")), this);
  if (!archiveBytes) co_return checkFailed(archiveBytes.error());
  // Without a key both the signature and the digest of hashes.json go unchecked; installable then
  // stays false and startDownload refuses the build.
  const bool signedByKey = !source_.publicKey.isEmpty();
  if (signedByKey) {
    const Fetched signature = co_await onUi(
        fetcher_.get(QUrl(source_.archiveUrl + QStringLiteral(".sig")), kMaxSignature,
                     QStringLiteral("app-archive.json.sig")),
        this);
    if (!signature) co_return checkFailed(signature.error());
    // The signature covers the exact bytes received, so it is verified before they are parsed.
    if (!verifyEd25519(source_.publicKey, *archiveBytes, *signature))
      co_return checkFailed(QStringLiteral("app-archive.json does not carry a valid signature"));
  }
  const auto archive = parseArchive(*archiveBytes);
  if (!archive) co_return checkFailed(archive.error());
  const auto item = newestItem(*archive, kPlatform);
  if (!item) co_return checkFailed(QStringLiteral("no build for ") + kPlatform);
  // With build 120 installed, an item numbered 120 or lower ends the check here; 121 goes on.
  if (*installed >= item->shortVersion) co_return checkEnded(std::nullopt);  // up to date

  const QUrl folder(item->url, QUrl::StrictMode);
  if (folder.scheme() != QLatin1String("https"))
    co_return checkFailed(QStringLiteral("the build's address is not https: ") + item->url);
  const Fetched hashesBytes = co_await onUi(
      fetcher_.get(fileUrl(item->url, QStringLiteral("hashes.json")), kMaxHashes, QStringLiteral("hashes.json")),
      this);
  if (!hashesBytes) co_return checkFailed(hashesBytes.error());
  // An item without a hashesHash also fails here, as an empty optional never equals a computed
  // digest.
  if (signedByKey && item->hashesHash != std::optional<QString>(blake2b512Base64(*hashesBytes)))
    co_return checkFailed(QStringLiteral("hashes.json is not the one app-archive.json names"));
  const auto hashes = parseHashes(*hashesBytes);
  if (!hashes) co_return checkFailed(hashes.error());

  // Holds its own copies of the list and the folder, because it runs on a worker and must not
  // touch the updater's members there.
  auto compare = [build = *hashes, folder = source_.installFolder] { return changedFiles(build, folder); };
  FoundUpdate found;
  found.changed = co_await onUi(zuvi::runtime::spawn(compare), this);
  found.appName = archive->appName;
  found.item = *item;
  found.installable = signedByKey;
  for (const FileHash& file : found.changed) found.downloadSize += file.length;
  checkEnded(std::move(found));
}

void SelfUpdater::skip() {
  UpdaterStatus now = *status.value();
  now.skipped = true;
  status.set(now);
}

// Lies inside the install folder, so moving a staged file into place is normally a plain rename
// within one file system.
QString SelfUpdater::stagingFolder() const { return source_.installFolder + QStringLiteral("/.zuvi-update"); }

void SelfUpdater::startDownload() {
  const UpdaterStatus& now = *status.value();
  // A second call during or after a download does nothing. After a failure both flags are false,
  // so the download can be started again.
  if (!update_ || !update_->installable || now.downloading || now.downloaded) return;
  download();
}

void SelfUpdater::downloadFailed(const QString& why) {
  logWarning(QStringLiteral("Update download failed: ") + why);
  // Drops the partly filled folder, so no unchecked file stays behind.
  QDir(stagingFolder()).removeRecursively();
  UpdaterStatus now = *status.value();
  now.downloading = false;
  now.problem = why;
  status.set(now);
}

UiFlow SelfUpdater::download() {
  UpdaterStatus now = *status.value();
  now.downloading = true;
  now.received = 0;
  now.problem.clear();
  status.set(now);
  QDir staging(stagingFolder());
  staging.removeRecursively();
  if (!QDir().mkpath(staging.path())) co_return downloadFailed(QStringLiteral("The install folder cannot be written"));

  // All entries are tested before the first transfer. A file placed in the staging folder would be
  // lost when installAndRestart removes that folder.
  for (const FileHash& entry : update_->changed)
    if (entry.path.startsWith(QStringLiteral(".zuvi-update/")))
      co_return downloadFailed(entry.path + QStringLiteral(" lies in the updater's own folder"));
  qint64 before = 0;  // bytes of the files done
  // update_ is not replaced once the check has ended, so the entry references stay valid across
  // the co_await.
  for (const FileHash& entry : update_->changed) {
    const QString path = staging.filePath(entry.path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
      co_return downloadFailed(QStringLiteral("Cannot write ") + path);
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
      co_return downloadFailed(QStringLiteral("Cannot write ") + path);
    // Captures before by value, the total of the finished files: after a first file of 300 bytes,
    // 200 bytes of the second show as 500.
    auto progress = [this, before](qint64 written) {
      UpdaterStatus shown = *status.value();
      shown.received = before + written;
      status.set(shown);
    };
    const Downloaded digest =
        co_await onUi(fetcher_.download(fileUrl(update_->item.url, entry.path), file, entry.length, progress), this);
    file->close();
    if (!digest) co_return downloadFailed(digest.error());
    if (*digest != entry.calculatedHash)
      co_return downloadFailed(entry.path + QStringLiteral(" does not match its entry in hashes.json"));
    before += entry.length;
  }
  // Read afresh, since progress and perhaps skip() changed the status during the transfers; the
  // old copy would undo that.
  now = *status.value();
  now.downloading = false;
  now.downloaded = true;
  now.received = before;
  status.set(now);
}

bool SelfUpdater::installAndRestart() {
  if (!update_ || !status.value()->downloaded) return false;
  // Kept within the staging folder, so removing that folder at the end also removes the backups.
  const QString backups = stagingFolder() + QStringLiteral("/.previous");
  struct Placed {
    QString target;
    QString backup;  // empty: the file is new
  };
  std::vector<Placed> placed;
  // Undoes the finished steps, last one first. The new file is removed before its backup returns
  // because QFile::rename does not overwrite an existing file.
  auto putBack = [&placed] {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
      QFile::remove(it->target);
      if (!it->backup.isEmpty()) QFile::rename(it->backup, it->target);
    }
  };
  auto fail = [&](const QString& why) {
    putBack();
    logWarning(QStringLiteral("Update installation failed: ") + why);
    UpdaterStatus now = *status.value();
    now.problem = why;
    status.set(now);
    return false;
  };
  for (const FileHash& entry : update_->changed) {
    const auto target = pathInside(source_.installFolder, entry.path);
    if (!target) return fail(entry.path + QStringLiteral(" lies outside the install folder"));
    if (!QDir().mkpath(QFileInfo(*target).absolutePath())) return fail(QStringLiteral("Cannot write ") + *target);
    Placed step{*target, QString()};
    // Rights for a file that is new to the installation; a replaced file hands on its own, such as
    // the execute bit of a program.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (QFileInfo::exists(*target)) {
      permissions = QFileInfo(*target).permissions();
      step.backup = backups + u'/' + entry.path;
      QDir().mkpath(QFileInfo(step.backup).absolutePath());
      // The old file is moved, not overwritten: on Linux a running program keeps using its file
      // after a rename.
      if (!QFile::rename(*target, step.backup)) return fail(QStringLiteral("Cannot move ") + *target);
    }
    if (!QFile::rename(stagingFolder() + u'/' + entry.path, *target)) {
      // This step is not in placed yet, so putBack would miss it; its backup has to return here.
      if (!step.backup.isEmpty()) QFile::rename(step.backup, *target);
      return fail(QStringLiteral("Cannot write ") + *target);
    }
    placed.push_back(step);
    QFile::setPermissions(*target, permissions);
  }
  // Ends the possibility of going back, so it waits until every file is in place.
  QDir(stagingFolder()).removeRecursively();
  if (restartProgram) restartProgram();
  return true;
}

}  // namespace self_update
