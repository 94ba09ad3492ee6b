#pragma once
// The Backup & Restore page: a Backup tile that reads the chosen record
// groups of the device into a .zuvibak file, and a Restore tile that writes
// the chosen groups of such a file back into the device (unsaved until the
// frame's Save). Progress and the outcome show on the page; the device is
// never waited for on the UI thread. A backup can be cancelled: it stops
// after the group being read and writes no file (as when the page closes).
// A restore runs to its end also when the page is left; Save, a profile
// picked and the program's end wait for it. The records a device keeps per
// profile go into the profile shown as the restore is confirmed (whichever
// profile the backup was taken on), which its selection names: once the
// device leaves that profile by itself, those not yet written are skipped
// and the user told. A backup takes those records from the profile shown
// alone, which its selection names. A backup says which file it was saved
// to. A backup reads and a restore writes once the work asked before it is
// done, a calibration waiting for its keys included (the mark it wrote into
// their records is no setting, and the keys it marks later would get their
// records from before the restore): meanwhile the page says what it waits
// for and offers the calibration's Cancel, beside a backup's own.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "pages/backup_restore/backup_data.hpp"
#include "pages/backup_restore/backup_device.hpp"
#include "services/state/state_data.hpp"
#include "widgets/page/device_page.hpp"

class BackupTile;
class DeviceJob;
class DeviceWork;
class LinearProgress;
class QLabel;
class QPushButton;

class BackupRestore : public DevicePage {
 public:
  explicit BackupRestore(DeviceConfiguration& config, QWidget* parent = nullptr);
  ~BackupRestore() override;

 protected:
  // The page reads the device only when asked to back up.
  UiFlow load(int generation) override;

 private:
  void refreshTexts();
  UiFlow runBackup();
  UiFlow takeBackup(std::vector<std::uint8_t> apis);
  void cancelBackup();
  // Answers once the work before the backup (`earlier`) is done, or at once
  // when the backup is cancelled; until then the progress says what it
  // waits for. `backup` is the backup's own job on the line.
  zuvi::runtime::Task<void> waitForEarlierWork(zuvi::runtime::Task<void> earlier, std::shared_ptr<DeviceWork> work,
                                               std::weak_ptr<DeviceJob> backup);
  // The progress says what the backup or restore whose job is `flow` waits
  // for, as it changes, with the Cancel of a calibration among it, until
  // endWaiting.
  void startWaiting(std::shared_ptr<DeviceWork> work, std::weak_ptr<DeviceJob> flow);
  void showWaiting(const std::shared_ptr<DeviceWork>& work, const std::weak_ptr<DeviceJob>& flow);
  void endWaiting();
  void cancelWaitedForCalibration();
  void chooseRestoreFile();
  void restoreFrom(const QByteArray& content);
  void offerRestore(ZuviBak backup);
  // Writes the records into the device, those kept per profile into the
  // profile `profile` was made on.
  UiFlow runRestore(ZuviBak backup, LatestWinsWriter::PerProfile profile);

  // Shows the group being worked on and how far the operation is.
  void showProgress(std::uint8_t tag, int done, int total, bool writing);
  // A progress callback for the library's threads that reaches this page
  // while it is open.
  ZuviBakDevice::Progress progressOnUi(bool writing);
  void setBusy(bool busy);
  // The message line; rebuilt with the texts when the language changes.
  void showMessage(std::function<QString()> text, bool failure);
  void setMessageText(const QString& text);
  void paintMessage();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  BackupTile* backupTile_;
  BackupTile* restoreTile_;
  QWidget* progressBox_;
  QLabel* progressLabel_;
  LinearProgress* progressBar_;
  QPushButton* cancel_;
  // The Cancel of a calibration the backup or restore waits for.
  QPushButton* cancelCalibration_;
  QLabel* message_;
  std::function<QString()> messageText_;
  std::function<QString()> progressText_;
  bool busy_ = false;
  bool askingDevice_ = false;  // a tap on Backup reads the device information
  // The running backup's stop request, read on the library's threads.
  std::shared_ptr<std::atomic<bool>> stopBackup_ = std::make_shared<std::atomic<bool>>(false);
  // While the backup waits for the work before it, what ends the wait; while
  // the backup or restore waits, the following of that work.
  std::function<void()> stopWaiting_;
  StateData<quint64>::Listener waitListener_;
};
