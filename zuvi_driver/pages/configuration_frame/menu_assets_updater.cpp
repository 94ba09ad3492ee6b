/*
 * A single coroutine carries the work through: read the packet, judge it, download the file, check
 * its CRC, then write it to the device while a dialog shows progress. Each step that fails logs
 * its reason and ends the run before the next begins, so nothing is written from an unchecked
 * file. The write runs off the UI thread and shares only an atomic stop flag with it; progress
 * values are posted back and reach the dialog through a listener on the progress state.
 */
#include "pages/configuration_frame/menu_assets_updater.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "device_context/device_configuration.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/configuration_frame/menu_assets_check.hpp"
#include "services/device_list/device_list.hpp"
#include "services/downloads/https_download.hpp"
#include "services/firmware/firmware_channels.hpp"
#include "services/log/log.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/common/linear_progress.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

using zuvi::api::zuvi_device::byte_converter::RwBytes;
using zuvi::runtime::Promise;
using zuvi::runtime::Task;

namespace {

constexpr std::uint8_t kSlot = 0;
constexpr int kContentWidth = 320;

// The dialog leaves by the program's hand (or by Cancel) only: neither the
// escape key nor the window's close button closes it.
class UpdateDialog final : public QDialog {
 public:
  // Escape and the window's close request both arrive here and are dropped. Closing by program
  // therefore goes through done(), which does not call this.
  void reject() override {}
};

}  // namespace

MenuAssetsUpdater::MenuAssetsUpdater(DeviceConfiguration& config, QWidget* over)
    : QObject(over), config_(config), over_(over) {}

// The flag is shared, so a write still running can read it after the updater is gone.
MenuAssetsUpdater::~MenuAssetsUpdater() {
  stop_->store(true);
  closeDialog();
}

void MenuAssetsUpdater::start() {
  // The flag is never cleared, so a failed or cancelled run is not repeated by this object.
  if (std::exchange(started_, true)) return;
  run();
}

UiFlow MenuAssetsUpdater::run() {
  if (!config_.hasApi(zuvi::api::zuvi_device::device::cmd::kMenuAssets)) co_return;
  const auto device = config_.device();
  const auto packet = co_await onUi(device.get_menu_assets(kSlot), this);
  const menu_assets::Verdict verdict =
      menu_assets::examinePacket(packet ? std::optional<RwBytes>(packet->bytes()) : std::nullopt);
  if (verdict.notice) logDebug(*verdict.notice);
  if (verdict.kind == menu_assets::Verdict::Kind::failed) {
    fail(verdict.reason);
    co_return;
  }
  if (verdict.kind == menu_assets::Verdict::Kind::stored) co_return;
  // The product id is part of the file's path, so it is required only once a download is due.
  if (!config_.usbProductId()) {
    fail(QStringLiteral("Failed to read the product id"));
    co_return;
  }
  const QUrl url = menu_assets::fileUrl(FirmwareChannels::firmwareBase(), verdict.crc, *config_.usbProductId());
  const auto file = co_await onUi(download(url), this);
  if (!file) co_return;  // reported by the download
  // This check has to stay ahead of the dialog and the write: past it, the bytes go to the device.
  if (const auto mismatch = menu_assets::crcMismatch(*file, verdict.crc, url)) {
    fail(*mismatch);
    co_return;
  }

  // Reset before the dialog attaches its listener, so that it starts from zero.
  progress.set(0.0);
  showDialog();
  // The worker gets its own reference to the flag and need not touch the updater to learn that it
  // should stop.
  auto stop = stop_;
  QPointer<MenuAssetsUpdater> self(this);
  // Called on a library worker after every chunk.
  auto onProgress = [stop, self](float fraction) {
    // Returning false asks the transfer to stop; the fraction of that call is not posted.
    if (stop->load()) return false;
    // The pointer is tested on the UI thread, when the posted call runs, because the updater may
    // have been destroyed since the chunk was reported.
    postToUi([self, fraction] {
      if (self) self->progress.set(std::clamp(double(fraction), 0.0, 1.0));
    });
    return true;
  };
  const RwBytes bytes = RwBytes::new_(std::vector<std::uint8_t>(file->begin(), file->end()));
  // On the device's line: Save, a profile picked, the frame opened again
  // and the program's end wait for the transfer, which ends at its next
  // chunk once the frame is gone.
  auto transfer = DeviceList::work(device)->addTransfer(
      [device, bytes](auto counted) { return device.set_menu_assets(kSlot, bytes, 0, std::move(counted)); },
      onProgress);
  const bool written = co_await onUi(std::move(transfer), this);
  if (!written) {
    // A stopped write and a failed one both answer false; the flag tells them apart for the log.
    fail(stop_->load() ? QStringLiteral("Menu assets update cancelled") : QStringLiteral("Failed to write menu assets"));
    co_return;
  }
  closeDialog();
  progress.set(1.0);
}

// Turns the download's callback into a task that can be awaited. Failures are logged here and
// answered as an empty optional, so the caller must not report them again.
Task<std::optional<QByteArray>> MenuAssetsUpdater::download(const QUrl& url) {
  Promise<std::optional<QByteArray>> answer;
  auto* fetch = new HttpsDownload(url, menu_assets::kMaxFileBytes, [answer](HttpsDownload::Answer got) mutable {
    if (!got) {
      reportMenuAssetsFailure(got.error());
      answer.set(std::nullopt);
      return;
    }
    answer.set(std::move(*got));
  }, this);
  // Done with it once it answered; destroyed with the updater before that.
  auto task = answer.task();
  QPointer<HttpsDownload> finished(fetch);
  // The download is a child of the updater and may already have been deleted with it when the
  // posted call runs, hence the guarded pointer.
  task.then([finished](const auto&) {
    postToUi([finished] {
      if (finished) finished->deleteLater();
    });
  });
  return task;
}

// Also serves the failures before the dialog exists, since closing does nothing then.
void MenuAssetsUpdater::fail(const QString& reason) {
  reportMenuAssetsFailure(reason);
  closeDialog();
}

void MenuAssetsUpdater::showDialog() {
  // Without a frame there is no dialog, but the write goes on.
  if (!over_ || dialog_) return;
  auto* dialog = new UpdateDialog;
  prepareDialog(dialog, over_);
  dialog->setObjectName(QStringLiteral("menuAssetsDialog"));
  dialog->setWindowTitle(QStringLiteral("Updating Menu Assets"));
  dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(ui::kSpaceL, ui::kSpaceL, ui::kSpaceL, ui::kSpaceL);
  column->setSpacing(ui::kSpaceM);
  auto* title = new QLabel(QStringLiteral("Updating Menu Assets"));
  QFont headline = title->font();
  headline.setPixelSize(ui::kTypeHeadline);
  title->setFont(headline);
  column->addWidget(title);
  auto* content = new QWidget;
  content->setFixedWidth(kContentWidth);
  auto* rows = new QVBoxLayout(content);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(ui::kSpaceS);
  auto* bar = new LinearProgress;
  bar->setObjectName(QStringLiteral("menuAssetsProgress"));
  auto* percent = new QLabel;
  percent->setObjectName(QStringLiteral("menuAssetsPercent"));
  rows->addWidget(bar);
  rows->addWidget(percent);
  column->addWidget(content);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = makeButton(AppL10n::of().cancel(), ButtonVariant::text);
  cancel->setObjectName(QStringLiteral("cancel"));
  buttons->addWidget(cancel);
  column->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, dialog, [this, cancel] {
    // The write stops at its next chunk; its answer closes the dialog.
    stop_->store(true);
    // One request is enough, and the greyed button shows it was taken while the current chunk
    // finishes.
    cancel->setEnabled(false);
  });
  // Holds bare pointers to the dialog's widgets, so it must not outlive the dialog. A fraction of
  // 0.4236 shows as "42.4%".
  auto listener = progress.listen([bar, percent](const std::optional<double>& value) {
    const double fraction = std::clamp(value.value_or(0.0), 0.0, 1.0);
    bar->setValue(fraction);
    percent->setText(QString::number(fraction * 100, 'f', 1) + QStringLiteral("%"));
  });
  // Ends the listener along with the widgets it writes to. With the updater as context, the
  // connection goes away if the updater is destroyed first.
  connect(dialog, &QObject::destroyed, this, [this, listener] { progress.cancel(listener); });
  dialog_ = dialog;
  dialog->open();
}

void MenuAssetsUpdater::closeDialog() {
  if (!dialog_) return;
  QDialog* dialog = dialog_;
  // Cleared before done(), so a nested call finds nothing to close and dialog() already answers
  // nullptr.
  dialog_ = nullptr;
  dialog->done(QDialog::Accepted);
}
