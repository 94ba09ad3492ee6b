#pragma once
// The program's self-updater: checks the update server for a newer build,
// downloads the files that differ from the installed ones and, once the user
// agrees, puts them in place and restarts the program into them.
//
// A downloaded build is never run unchecked:
// - the archive description must carry a valid Ed25519 signature
//   ("app-archive.json.sig", standard base64) by the configured public key;
//   it names, per build, the digest of the build's hashes.json;
// - hashes.json must have that digest, and each of its paths must stay
//   inside the install folder;
// - every downloaded file must have its entry's size and digest.
// Without a configured key nothing is installed: a newer build is still
// found and shown, and the download page is offered instead.
//
// The check starts when the updater is made. Failures of the check are only
// printed; the block then shows nothing.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "services/self_update/https_fetcher.hpp"
#include "services/self_update/update_archive.hpp"
#include "services/state/state_data.hpp"
#include "services/ui_thread/ui_thread.hpp"

namespace self_update {

// Where the updater looks and what it trusts.
struct UpdateSource {
  QString archiveUrl;     // https address of app-archive.json
  QString installFolder;  // the folder hashes.json's paths are relative to
  QString publicKey;      // Ed25519, standard base64; empty: no key

  // From the settings: the update server, the signing key and the folder the
  // program runs from.
  static UpdateSource fromSettings();
};

// A newer build than the installed one.
struct FoundUpdate {
  QString appName;
  ArchiveItem item;
  std::vector<FileHash> changed;  // the files to download
  qint64 downloadSize = 0;        // their bytes
  bool installable = false;       // signed by the configured key
};

struct UpdaterStatus {
  bool checked = false;      // the check has ended, whatever it found
  bool found = false;        // a newer build was found
  bool skipped = false;      // the user skips it for this run
  bool downloading = false;
  bool downloaded = false;   // every file is there and checked
  qint64 received = 0;       // bytes downloaded so far
  QString problem;           // why the last download or installation failed

  bool operator==(const UpdaterStatus&) const = default;
};

class SelfUpdater : public QObject {
 public:
  explicit SelfUpdater(UpdateSource source, QObject* parent = nullptr);

  StateData<UpdaterStatus> status{UpdaterStatus{}};
  const std::optional<FoundUpdate>& update() const { return update_; }
  const UpdateSource& source() const { return source_; }

  // Hides the found build until the program starts again.
  void skip();
  // Downloads and checks the changed files of an installable build.
  void startDownload();
  // Puts the downloaded files in place and restarts the program; on a
  // failure everything is put back, `problem` says why, and false.
  bool installAndRestart();

  // Starts the program anew and ends this one; tests replace it.
  std::function<void()> restartProgram;
  // Runs before the program starts anew (it lets the single-copy lock go, so
  // the new copy can take it); the application sets it at start.
  static inline std::function<void()> beforeRestart;

 private:
  UiFlow check();
  UiFlow download();
  void checkEnded(std::optional<FoundUpdate> found);
  void checkFailed(const QString& why);
  void downloadFailed(const QString& why);
  QString stagingFolder() const;

  UpdateSource source_;
  HttpsFetcher fetcher_;
  std::optional<FoundUpdate> update_;
};

}  // namespace self_update
