#pragma once
// The Backup & Restore page: a Backup tile that reads the chosen record
// groups of the device into a .zuvibak file, and a Restore tile that writes
// the chosen groups of such a file back into the device (unsaved until the
// frame's Save). Progress and the outcome show on the page; the device is
// never waited for on the UI thread. A backup can be cancelled: it stops
// after the group being read and writes no file (as when the page closes).
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "pages/backup_restore/backup_data.hpp"
#include "pages/backup_restore/backup_device.hpp"
#include "services/ui_thread/ui_thread.hpp"

class BackupTile;
class DeviceConfiguration;
class LinearProgress;
class QLabel;
class QPushButton;

class BackupRestore : public QWidget {
 public:
  explicit BackupRestore(DeviceConfiguration& config, QWidget* parent = nullptr);
  ~BackupRestore() override;

 private:
  void refreshTexts();
  UiFlow runBackup();
  UiFlow takeBackup(std::vector<std::uint8_t> apis);
  void cancelBackup();
  void chooseRestoreFile();
  void restoreFrom(const QByteArray& content);
  void offerRestore(ZuviBak backup);
  UiFlow runRestore(ZuviBak backup);

  // Shows the group being worked on and how far the operation is.
  void showProgress(std::uint8_t tag, int done, int total, bool writing);
  // A progress callback for the library's threads that reaches this page.
  ZuviBakDevice::Progress progressOnUi(bool writing);
  void setBusy(bool busy);
  // The message line; rebuilt with the texts when the language changes.
  void showMessage(std::function<QString()> text, bool failure);
  void setMessageText(const QString& text);
  void paintMessage();

 protected:
  void changeEvent(QEvent* event) override;

 private:

  DeviceConfiguration& config_;
  BackupTile* backupTile_;
  BackupTile* restoreTile_;
  QWidget* progressBox_;
  QLabel* progressLabel_;
  LinearProgress* progressBar_;
  QPushButton* cancel_;
  QLabel* message_;
  std::function<QString()> messageText_;
  std::function<QString()> progressText_;
  bool busy_ = false;
  bool askingDevice_ = false;  // a tap on Backup reads the device information
  // The running backup's stop request, read on the library's threads.
  std::shared_ptr<std::atomic<bool>> stopBackup_ = std::make_shared<std::atomic<bool>>(false);
  // Read on the UI thread only; false once the page is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
