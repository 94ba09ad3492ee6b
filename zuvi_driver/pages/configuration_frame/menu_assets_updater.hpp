#pragma once
// The menu-image work of one configuration frame: once the open sequence has
// read the device, a device that lists API 43 and reports an empty menu
// asset store gets the image file its packet names, fetched from the
// firmware server over https. The file is written only when its CRC-32 is
// the one its name carries; the write shows the "Updating Menu Assets"
// dialog with its progress and a Cancel button.
//
// Nothing here is shown to the user as a failure: every failure is one log
// line ("Menu assets preload failed: ..."), and the next opening of the frame
// checks the store again. Destroying the updater (the frame closed) stops the
// download, makes the write stop at its next chunk and closes the dialog.
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <atomic>
#include <memory>
#include <optional>

#include "services/state/state_data.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/runtime/task.hpp"

class DeviceConfiguration;
class QWidget;

class MenuAssetsUpdater : public QObject {
 public:
  // `over`: the frame, over whose window the dialog opens.
  MenuAssetsUpdater(DeviceConfiguration& config, QWidget* over);
  ~MenuAssetsUpdater() override;

  // Runs the check (once; later calls do nothing).
  void start();

  // The write's progress, 0 to 1.
  StateData<double> progress{0.0};
  // The update dialog while the write runs, else nullptr.
  QDialog* dialog() const { return dialog_; }

 private:
  UiFlow run();
  zuvi::runtime::Task<std::optional<QByteArray>> download(const QUrl& url);
  void fail(const QString& reason);
  void showDialog();
  void closeDialog();

  DeviceConfiguration& config_;
  QPointer<QWidget> over_;
  QPointer<QDialog> dialog_;
  bool started_ = false;
  // Set by Cancel and by the frame closing: the write answers its next
  // progress call with "stop".
  std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
};
