#include "pages/backup_restore/backup_restore.hpp"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "device_context/device_configuration.hpp"
#include "l10n/l10n_apis.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/backup_restore/backup_dialogs.hpp"
#include "pages/backup_restore/backup_tile.hpp"
#include "services/device_list/device_list.hpp"
#include "services/device_list/scoped_job.hpp"
#include "services/files/file_save.hpp"
#include "services/log/log.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/common/linear_progress.hpp"
#include "widgets/common/waited_for_text.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

using zuvi::runtime::Promise;
using zuvi::runtime::Task;

namespace {

constexpr int kStatusWidth = 420;
constexpr std::uint8_t kTagPasswords = 23;
const QString kSuggestedFile = QStringLiteral("zuvibk.zuvibak");

QString groupName(std::uint8_t tag) { return ApisL10n::api(backup_groups::apiOfTag(tag)); }

// The names of the groups among `tags` that the device keeps per profile,
// in their order; empty when there are none.
QString perProfileGroups(const std::vector<std::uint8_t>& tags) {
  QStringList groups;
  for (std::uint8_t tag : tags)
    if (backup_groups::keptPerProfile(tag)) groups << groupName(tag);
  return groups.join(QStringLiteral(", "));
}

QString profileName(int profile) { return AppL10n::of().profile() + QLatin1Char(' ') + QString::number(profile + 1); }

// "Keys (4), Texts (2)": the groups with a non-zero count.
QString groupCounts(const RestoreReport& report, int RestoreGroupResult::*count) {
  QStringList parts;
  for (const RestoreGroupResult& group : report)
    if (group.*count > 0) parts << QStringLiteral("%1 (%2)").arg(groupName(group.tag)).arg(group.*count);
  return parts.join(QStringLiteral(", "));
}

// What was written and what was not, each said only when there is some.
QString restoreSummary(const RestoreReport& report) {
  const AppL10n l10n = AppL10n::of();
  QStringList sentences;
  if (const QString written = groupCounts(report, &RestoreGroupResult::written); !written.isEmpty())
    sentences << l10n.restore_written_groups(written);
  if (const QString failed = groupCounts(report, &RestoreGroupResult::failed); !failed.isEmpty())
    sentences << l10n.restore_failed_groups(failed);
  return sentences.join(QLatin1Char(' '));
}

}  // namespace

BackupRestore::BackupRestore(DeviceConfiguration& config, QWidget* parent)
    : DevicePage(config, ConfigPage::backup, Reload::never, parent),
      backupTile_(new BackupTile),
      restoreTile_(new BackupTile),
      progressBox_(new QWidget),
      progressLabel_(new QLabel),
      progressBar_(new LinearProgress),
      cancel_(makeButton(QString(), ButtonVariant::text)),
      cancelCalibration_(makeButton(QString(), ButtonVariant::raised)),
      message_(new QLabel) {
  backupTile_->setObjectName(QStringLiteral("backupTile"));
  restoreTile_->setObjectName(QStringLiteral("restoreTile"));

  auto* tiles = new QHBoxLayout;
  tiles->setSpacing(ui::kSpaceL);
  tiles->addStretch();
  tiles->addWidget(backupTile_);
  tiles->addWidget(restoreTile_);
  tiles->addStretch();

  progressBox_->setObjectName(QStringLiteral("progress"));
  progressBox_->setFixedWidth(kStatusWidth);
  auto* progressColumn = new QVBoxLayout(progressBox_);
  progressColumn->setContentsMargins(0, 0, 0, 0);
  progressColumn->setSpacing(ui::kSpaceS);
  progressLabel_->setObjectName(QStringLiteral("progressLabel"));
  progressLabel_->setTextFormat(Qt::PlainText);
  progressLabel_->setAlignment(Qt::AlignCenter);
  progressBar_->setObjectName(QStringLiteral("progressBar"));
  progressColumn->addWidget(progressLabel_);
  cancelCalibration_->setObjectName(QStringLiteral("cancelCalibration"));
  cancelCalibration_->hide();
  progressColumn->addWidget(cancelCalibration_, 0, Qt::AlignHCenter);
  progressColumn->addWidget(progressBar_);
  cancel_->setObjectName(QStringLiteral("cancelBackup"));
  cancel_->hide();
  progressColumn->addWidget(cancel_, 0, Qt::AlignHCenter);
  progressBox_->hide();

  message_->setObjectName(QStringLiteral("message"));
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignCenter);
  message_->setFixedWidth(kStatusWidth);
  message_->hide();

  // The progress and the outcome come and go in room of their own below the
  // tiles, which takes its share of the height whatever it shows: the tiles
  // stay where they are.
  auto* status = new QWidget;
  status->setObjectName(QStringLiteral("status"));
  status->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  auto* statusColumn = new QVBoxLayout(status);
  statusColumn->setContentsMargins(0, 0, 0, 0);
  statusColumn->setSpacing(ui::kSpaceL);
  statusColumn->addWidget(progressBox_, 0, Qt::AlignHCenter);
  statusColumn->addWidget(message_, 0, Qt::AlignHCenter);
  statusColumn->addStretch();

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, ui::kPageMargin);
  column->setSpacing(ui::kSpaceL);
  column->addStretch(2);
  column->addLayout(tiles);
  column->addWidget(status, 3);

  connect(backupTile_, &QAbstractButton::clicked, this, [this] { runBackup(); });
  connect(restoreTile_, &QAbstractButton::clicked, this, &BackupRestore::chooseRestoreFile);
  connect(cancel_, &QAbstractButton::clicked, this, &BackupRestore::cancelBackup);
  connect(cancelCalibration_, &QAbstractButton::clicked, this, &BackupRestore::cancelWaitedForCalibration);
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &BackupRestore::refreshTexts);
  refreshTexts();
  setContent(content);
  start();
}

BackupRestore::~BackupRestore() {
  // Nobody is left to save what a running backup reads.
  stopBackup_->store(true);
  if (waitListener_) waitListener_->cancel();
}

UiFlow BackupRestore::load(int) {
  showContent();
  co_return;
}

void BackupRestore::refreshTexts() {
  const AppL10n l10n = AppL10n::of();
  backupTile_->setText(l10n.backup());
  restoreTile_->setText(l10n.restore());
  cancel_->setText(l10n.cancel());
  cancelCalibration_->setText(l10n.cancel_calibration());
  if (progressText_) progressLabel_->setText(progressText_());
  if (messageText_) setMessageText(messageText_());
}

void BackupRestore::setBusy(bool busy) {
  busy_ = busy;
  backupTile_->setEnabled(!busy);
  restoreTile_->setEnabled(!busy);
  if (busy) {
    message_->hide();
    messageText_ = nullptr;
  } else {
    progressBox_->hide();
    progressText_ = nullptr;
    cancel_->hide();
  }
}

void BackupRestore::showProgress(std::uint8_t tag, int done, int total, bool writing) {
  progressText_ = [this, tag, writing] {
    const AppL10n l10n = AppL10n::of();
    if (writing) return l10n.restore_writing(groupName(tag));
    return stopBackup_->load() ? l10n.backup_stopping(groupName(tag)) : l10n.backup_reading(groupName(tag));
  };
  progressLabel_->setText(progressText_());
  progressBar_->setValue(total > 0 ? double(done) / total : 0);
  progressBar_->show();
  progressBox_->show();
}

ZuviBakDevice::Progress BackupRestore::progressOnUi(bool writing) {
  return onUiWhileOpen<std::uint8_t, int, int>([this, writing](std::uint8_t tag, int done, int total) {
    if (busy_) showProgress(tag, done, total, writing);
  });
}

void BackupRestore::showMessage(std::function<QString()> text, bool failure) {
  messageText_ = std::move(text);
  message_->setProperty("failure", failure);
  setMessageText(messageText_());
  message_->show();
}

void BackupRestore::setMessageText(const QString& text) {
  message_->setText(text);
  // A centred item does not get the height its wrapped lines need by itself.
  message_->setMinimumHeight(message_->heightForWidth(kStatusWidth));
  paintMessage();
}

void BackupRestore::paintMessage() {
  QPalette palette = message_->palette();
  const auto& colors = Themes::active().colors;
  palette.setColor(QPalette::WindowText, message_->property("failure").toBool() ? colors.error : colors.onSurface);
  message_->setPalette(palette);
}

void BackupRestore::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The theme changed: the message takes the new scheme's colours.
  if (event->type() == QEvent::PaletteChange) paintMessage();
}

UiFlow BackupRestore::runBackup() {
  if (busy_ || askingDevice_) co_return;
  askingDevice_ = true;
  auto pendingInfo = config().device().get_device_info();
  auto info = co_await onUi(pendingInfo, this);
  askingDevice_ = false;
  const auto listed = info ? info->api_list() : std::nullopt;
  if (!listed) {
    showMessage([] { return AppL10n::of().read_device_failed(); }, true);
    co_return;
  }
  // Only the ids that have a record group: ticking one without (the device
  // name, RF settings, touch keys) would back up nothing.
  std::vector<SelectionEntry> offered;
  for (std::uint8_t api : *listed) {
    const auto& serializable = backup_groups::serializableApis();
    if (std::find(serializable.begin(), serializable.end(), api) != serializable.end() &&
        backup_groups::tagOfApi(api))
      offered.push_back({api, ApisL10n::api(api)});
  }
  // A selection without an entry would offer nothing to choose.
  if (offered.empty()) {
    showMessage([] { return AppL10n::of().backup_nothing_to_back_up(); }, false);
    co_return;
  }
  // The records kept per profile come from the profile shown only: the
  // note names it, as a restore's names the profile they go into.
  const int profile = config().profile.value().value_or(0);
  auto note = [profile](const std::vector<std::uint8_t>& chosen) {
    std::vector<std::uint8_t> tags;
    for (std::uint8_t api : chosen)
      if (const auto tag = backup_groups::tagOfApi(api)) tags.push_back(*tag);
    QStringList lines;
    if (const QString groups = perProfileGroups(tags); !groups.isEmpty())
      lines << AppL10n::of().backup_from_profile(groups, profileName(profile));
    if (std::find(chosen.begin(), chosen.end(), zuvi::api::zuvi_device::device::cmd::kPassword) != chosen.end())
      lines << AppL10n::of().backup_includes_passwords();
    return lines.join(QLatin1Char('\n'));
  };
  // The dialog belongs to the window: the page may be gone when it answers.
  popupSelection(this, AppL10n::of().select_backup_content(), std::move(offered),
                 [page = QPointer(this)](std::vector<std::uint8_t> chosen) {
                   if (page) page->takeBackup(std::move(chosen));
                 },
                 std::move(note));
}

UiFlow BackupRestore::takeBackup(std::vector<std::uint8_t> apis) {
  if (busy_) co_return;
  setBusy(true);
  stopBackup_ = std::make_shared<std::atomic<bool>>(false);
  cancel_->setEnabled(true);
  cancel_->show();
  logDebug("get backup");
  const auto device = config().device();
  const auto work = DeviceList::work(device);
  // It reads what the work asked before it left on the device, a
  // calibration waiting for its keys included: the mark that one wrote into
  // each key's record is no setting, and restored it would start a
  // calibration that nothing follows. The file holds the calibration's
  // result, as Save stores it.
  auto earlier = work->earlierWorkDone();
  // On the device's line while it reads: a profile picked meanwhile waits
  // for it (the records of one profile go into the file), and its cover
  // offers this Cancel.
  std::optional<ScopedJob> reading(std::in_place, work, JobKind::backup,
                                   [page = QPointer(this)] {
                                     if (page) page->cancelBackup();
                                   });
  if (!earlier.is_ready()) {
    // Asked in a statement of its own: GCC destroys a temporary of an
    // awaited expression twice.
    auto waited = waitForEarlierWork(std::move(earlier), work, reading->job());
    co_await onUi(std::move(waited), this);
    endWaiting();
  }
  if (stopBackup_->load()) {
    reading.reset();
    setBusy(false);
    showMessage([] { return AppL10n::of().backup_cancelled(); }, false);
    co_return;
  }
  const ProfileStamp readOn = work->profiles()->stamp();
  auto pending = ZuviBakDevice::fromDevice(device, std::move(apis), config().analogKeyInfoVer(), progressOnUi(false),
                                           stopBackup_);
  auto read = co_await onUi(pending, this);
  reading.reset();
  setBusy(false);
  if (!read && read.error().cancelled) {
    showMessage([] { return AppL10n::of().backup_cancelled(); }, false);
    co_return;
  }
  // The device's own profile key pressed while it read: the groups read
  // after it came from another profile.
  if (read && !readOn.current()) {
    showMessage([] { return AppL10n::of().backup_profile_changed(); }, true);
    co_return;
  }
  if (!read) {
    const auto tag = read.error().tag;
    showMessage([tag] {
      const AppL10n l10n = AppL10n::of();
      return tag ? l10n.backup_failed_group(groupName(*tag)) : l10n.read_device_failed();
    }, true);
    co_return;
  }
  const ZuviBak& backup = read.value();
  logDebug("backup: " + std::to_string(backup.segments.size()));
  const bool holdsPasswords = std::any_of(backup.segments.begin(), backup.segments.end(),
                                          [](const ZuviBakSegment& s) { return s.cmd() == kTagPasswords; });
  const BackupBytes image = backup.bytes();
  auto saving = FileSave::save(kSuggestedFile, QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())),
                               this, holdsPasswords);
  logDebug("mode code: " + std::to_string(device.pid().value_or(0)));
  auto saved = co_await onUi(saving, this);
  if (!saved) {
    const QString reason = saved.error();
    showMessage([reason] { return AppL10n::of().save_failed() + QStringLiteral(": ") + reason; }, true);
  } else if (const std::optional<QString>& path = saved.value()) {
    const QString file = QFileInfo(*path).fileName();
    showMessage([file] { return AppL10n::of().backup_saved(file); }, false);
  }
}

void BackupRestore::cancelBackup() {
  stopBackup_->store(true);
  cancel_->setEnabled(false);
  // A wait for the work before it ends at once: nothing was read yet.
  if (auto stop = std::exchange(stopWaiting_, nullptr)) return stop();
  // The group being read is finished first: the page says so.
  if (progressText_) progressLabel_->setText(progressText_());
}

Task<void> BackupRestore::waitForEarlierWork(Task<void> earlier, std::shared_ptr<DeviceWork> work,
                                             std::weak_ptr<DeviceJob> backup) {
  Promise<void> over;
  earlier.then([over]() mutable { over.set(); });
  stopWaiting_ = [over]() mutable { over.set(); };
  startWaiting(std::move(work), std::move(backup));
  return over.task();
}

void BackupRestore::startWaiting(std::shared_ptr<DeviceWork> work, std::weak_ptr<DeviceJob> flow) {
  // What it waits for changes as it waits: a calibration cancelled waits
  // for what its Cancel writes back.
  waitListener_ = work->lineChanged.listen([this, work, flow](const auto&) { showWaiting(work, flow); },
                                           /*invokeNow=*/false);
  showWaiting(work, flow);
}

void BackupRestore::showWaiting(const std::shared_ptr<DeviceWork>& work, const std::weak_ptr<DeviceJob>& flow) {
  progressText_ = [work, flow] { return waitedForText(*work, AppL10n::of(), flow.lock().get()); };
  progressLabel_->setText(progressText_());
  // Nothing is read yet: no bar.
  progressBar_->hide();
  cancelCalibration_->setVisible(work->calibrationWaitsForKeys());
  progressBox_->show();
}

// The progress shows again with the first group read or written.
void BackupRestore::endWaiting() {
  stopWaiting_ = nullptr;
  if (waitListener_) waitListener_->cancel();
  waitListener_.reset();
  cancelCalibration_->hide();
  progressBox_->hide();
  progressText_ = nullptr;
}

// As the calibration's own Cancel: its keys go back as they were, and the
// backup or restore goes on once they are.
void BackupRestore::cancelWaitedForCalibration() { DeviceList::work(config().device())->cancelCalibrations(); }

void BackupRestore::chooseRestoreFile() {
  if (busy_) return;
  auto* dialog = new QFileDialog(this, AppL10n::of().restore());
  dialog->setObjectName(QStringLiteral("restoreFileDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(QStringLiteral("*.zuvibak"));
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      const QString reason = file.errorString();
      showMessage([reason] { return reason; }, true);
      return;
    }
    restoreFrom(file.readAll());
  });
  dialog->open();
}

void BackupRestore::restoreFrom(const QByteArray& content) {
  auto decoded = ZuviBak::decode(std::span(reinterpret_cast<const std::uint8_t*>(content.constData()),
                                           std::size_t(content.size())));
  if (!decoded) {
    const bool notBackup = decoded.error() == BackupFileError::notBackup;
    showMessage([notBackup] {
      const AppL10n l10n = AppL10n::of();
      return notBackup ? l10n.backup_file_not_backup() : l10n.backup_file_damaged();
    }, true);
    return;
  }
  ZuviBak backup = std::move(decoded).value();
  // A selection without an entry would offer nothing to choose.
  if (backup.segments.empty()) {
    showMessage([] { return AppL10n::of().restore_nothing_in_file(); }, false);
    return;
  }
  message_->hide();
  messageText_ = nullptr;
  if (backup.matchesProduct(config().device().pid().value_or(0))) {
    offerRestore(std::move(backup));
    return;
  }
  showComfirmDialog(this, AppL10n::of().backup_not_match_device_warning(),
                    [page = QPointer(this), backup = std::move(backup)](bool yes) mutable {
                      if (yes && page) page->offerRestore(std::move(backup));
                    });
}

void BackupRestore::offerRestore(ZuviBak backup) {
  std::vector<SelectionEntry> offered;
  for (std::uint8_t tag : backup.tags()) offered.push_back({tag, groupName(tag)});
  // The records kept per profile go into the profile shown as the user
  // confirms, whichever profile the backup was taken on: the note names it.
  const int profile = config().profile.value().value_or(0);
  auto profileNote = [profile](const std::vector<std::uint8_t>& chosen) {
    const QString groups = perProfileGroups(chosen);
    return groups.isEmpty() ? QString() : AppL10n::of().restore_into_profile(groups, profileName(profile));
  };
  popupSelection(this, AppL10n::of().select_restore_content(), std::move(offered),
                 [page = QPointer(this), backup = std::move(backup), madeOn = profileShown()](
                     std::vector<std::uint8_t> chosen) mutable {
                   backup.keepTags(chosen);
                   // Nothing chosen: nothing is written and nothing marked unsaved.
                   if (page && !backup.segments.empty()) page->runRestore(std::move(backup), std::move(madeOn));
                 },
                 std::move(profileNote));
}

UiFlow BackupRestore::runRestore(ZuviBak backup, LatestWinsWriter::PerProfile profile) {
  if (busy_) co_return;
  const QPointer<BackupRestore> self(this);
  const auto device = config().device();
  const auto version = config().analogKeyInfoVer();
  // One flow on the device's line, also once the page is left: Save, a
  // profile picked and the program's end wait for all of it. Its records go
  // after the work asked before it (a profile picked before it included),
  // which would otherwise land over them, and after a calibration waiting
  // for its keys, which would mark the keys after the first with their
  // records from before the file.
  const auto work = DeviceList::work(device);
  auto earlier = work->earlierWorkDone();
  const ScopedJob onTheLine(work);
  // What restore writes stays unsaved on the device until Save.
  work->markUnsaved();
  setBusy(true);
  // What is left of it is counted record by record (the program's end shows
  // it), from the start: also while it waits for the work before it.
  onTheLine.job()->changesLeft = int(backup.segments.size());
  auto progress = [job = onTheLine.job(), shown = progressOnUi(true)](std::uint8_t tag, int done, int total) {
    job->changesLeft = total - done;
    shown(tag, done, total);
  };
  // Meanwhile the page says what it waits for, with the Cancel of a
  // calibration among it.
  if (!earlier.is_ready()) startWaiting(work, onTheLine.job());
  co_await onUi(std::move(earlier));
  if (self) endWaiting();
  auto pending =
      ZuviBakDevice::writeToDevice(device, std::move(backup), version, std::move(profile), std::move(progress));
  // Not bound to the page: the flow ends with the writes, however long the
  // page stays. Only the summary needs the page.
  auto report = co_await onUi(pending);
  // A save sent while the records went out (asked before the restore) did
  // not store the later ones.
  work->markUnsaved();
  if (!self) co_return;
  setBusy(false);
  const bool anyFailed = std::any_of(report.begin(), report.end(), [](const auto& g) { return g.failed > 0; });
  showMessage([report] { return restoreSummary(report); }, anyFailed);
}
