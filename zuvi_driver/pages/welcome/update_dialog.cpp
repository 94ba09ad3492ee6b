/*
 * Shows a found build and takes the user through download and restart, driven by the updater's
 * status. The buttons only ask the updater to act; its status notifications then come back through
 * refresh(), which decides what is visible. The updater must already hold an update when the
 * dialog is built, which showUpdateDialog checks. The restart goes through a second dialog, whose
 * callback reaches back to the first only if that still exists.
 */
#include "pages/welcome/update_dialog.hpp"

#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include "l10n/l10n_wrap.hpp"
#include "services/self_update/self_updater.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/dialog_support.hpp"

using self_update::SelfUpdater;
using self_update::UpdaterStatus;

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;

QLabel* wrapped(const QString& text, const char* name) {
  auto* label = new QLabel(text);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

QLabel* heading(const QString& text) {
  auto* label = wrapped(text, "title");
  QFont font = label->font();
  font.setPixelSize(ui::kTypeHeadline);
  label->setFont(font);
  return label;
}

// Each "{}" of `text` in turn replaced by the next of `values`.
QString fillIn(QString text, const QStringList& values) {
  // Each search starts at the beginning, where the placeholders already filled are gone, so values
  // go in from left to right: "{} {} is ready" with "App" and "2.0" gives "App 2.0 is ready".
  // Values left over are dropped, and a "{}" without a value stays in the text.
  for (const QString& value : values) {
    const qsizetype at = text.indexOf(QStringLiteral("{}"));
    if (at < 0) break;
    text.replace(at, 2, value);
  }
  return text;
}

// The restart confirmation; `confirmed` runs when the user agrees.
void confirmRestart(QWidget* parent, std::function<void()> confirmed) {
  const AppL10n texts = AppL10n::of();
  auto* dialog = new QDialog;
  prepareDialog(dialog, parent);
  dialog->setObjectName(QStringLiteral("restartConfirmation"));
  dialog->setWindowTitle(texts.warningTitleText());
  dialog->setMinimumWidth(380);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(ui::kSpaceL, ui::kSpaceL, ui::kSpaceL, ui::kSpaceL);
  column->setSpacing(ui::kSpaceM);
  column->addWidget(heading(texts.warningTitleText()));
  column->addWidget(wrapped(texts.restartWarningText(), "warning"));
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* cancel = makeButton(texts.warningCancelText(), ButtonVariant::text);
  cancel->setObjectName(QStringLiteral("cancel"));
  auto* confirm = makeButton(texts.warningConfirmText(), ButtonVariant::text);
  confirm->setObjectName(QStringLiteral("confirm"));
  row->addWidget(cancel);
  row->addWidget(confirm);
  column->addLayout(row);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // Only this button runs the callback; cancelling or closing the confirmation just ends it. The
  // confirmation is accepted first, so it is already closed when the callback starts the
  // installation.
  QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, confirmed = std::move(confirmed)] {
    dialog->accept();
    confirmed();
  });
  dialog->open();
}

// The labels and buttons are created once with the build's fixed facts; whatever depends on the
// progress is left to refresh(), which runs on status notifications.
class UpdateDialog final : public QDialog {
 public:
  UpdateDialog(QWidget* parent, SelfUpdater* updater) : updater_(updater) {
    prepareDialog(this, parent);
    setObjectName(QStringLiteral("updateDialog"));
    const AppL10n texts = AppL10n::of();
    const auto& update = *updater_->update();
    setWindowTitle(texts.updateAvailableText());
    setMinimumWidth(460);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ui::kSpaceL, ui::kSpaceL, ui::kSpaceL, ui::kSpaceL);
    column->setSpacing(ui::kSpaceM);
    column->addWidget(heading(texts.updateAvailableText()));
    column->addWidget(wrapped(fillIn(texts.newVersionAvailableText(), {update.appName, update.item.version}),
                              "newVersion"));
    column->addWidget(wrapped(fillIn(texts.newVersionLongText(), {megabytes(update.downloadSize)}), "downloadSize"));
    progress_ = wrapped(QString(), "progress");
    column->addWidget(progress_);
    problem_ = wrapped(QString(), "problem");
    QPalette palette = problem_->palette();
    palette.setColor(QPalette::WindowText, Themes::active().colors.error);
    problem_->setPalette(palette);
    column->addWidget(problem_);

    auto* row = new QHBoxLayout;
    row->addStretch();
    skip_ = makeButton(QStringLiteral("Skip this version"), ButtonVariant::text);
    skip_->setObjectName(QStringLiteral("skipVersion"));
    download_ = makeButton(update.installable ? QStringLiteral("Download") : QStringLiteral("Open download page"),
                           ButtonVariant::text);
    download_->setObjectName(update.installable ? QStringLiteral("download") : QStringLiteral("downloadPage"));
    restart_ = makeButton(texts.restartText(), ButtonVariant::filled);
    restart_->setObjectName(QStringLiteral("restart"));
    row->addWidget(skip_);
    row->addWidget(download_);
    row->addWidget(restart_);
    column->addLayout(row);

    connect(skip_, &QPushButton::clicked, this, [this] {
      updater_->skip();
      accept();
    });
    connect(download_, &QPushButton::clicked, this, [this] {
      // Without an installable build the click opens the page in the browser and leaves the
      // updater's status alone, so this dialog stays as it is.
      if (updater_->update()->installable)
        updater_->startDownload();
      else
        QDesktopServices::openUrl(QUrl(AppSettings::downloadPage));
    });
    connect(restart_, &QPushButton::clicked, this, [this] {
      // The confirmation opens without blocking, so this dialog may be gone by the time the user
      // agrees. The guarded pointer is then null and nothing is installed.
      confirmRestart(this, [self = QPointer<UpdateDialog>(this)] {
        if (self) self->updater_->installAndRestart();
      });
    });
    listener_ = updater_->status.listen([this](const auto&) { refresh(); });
  }

  // The listener captures this dialog, so it has to be cancelled before the dialog's members go; a
  // later status change would otherwise call into a destroyed object.
  ~UpdateDialog() override { listener_->cancel(); }

  // A mandatory build's dialog stays until the build is installed (or its
  // download failed).
  void reject() override {
    // Escape and the window's close button both end up here, as does the closing of open dialogs
    // when a device goes away. A non-empty problem lifts the block, so a failed mandatory download
    // does not trap the user.
    if (updater_->update()->item.mandatory && updater_->status.value()->problem.isEmpty()) return;
    QDialog::reject();
  }

 private:
  void refresh() {
    const UpdaterStatus& status = *updater_->status.value();
    const auto& update = *updater_->update();
    // True before a download starts, and again whenever both flags are clear, so a failure that
    // resets them brings the download button back for another try.
    const bool before = !status.downloading && !status.downloaded;
    skip_->setVisible(before && !update.item.mandatory);
    download_->setVisible(before);
    restart_->setVisible(status.downloaded);
    progress_->setVisible(status.downloading);
    if (status.downloading) {
      // Whole percent, rounded down: 1234567 of 5000000 bytes gives 24, shown as "24% (1.18 MB /
      // 4.77 MB)". A size of zero or less counts as 100, which avoids a division by zero.
      const int percent = update.downloadSize > 0 ? int(status.received * 100 / update.downloadSize) : 100;
      progress_->setText(QStringLiteral("%1% (%2 MB / %3 MB)")
                             .arg(percent)
                             .arg(megabytes(status.received), megabytes(update.downloadSize)));
    }
    problem_->setText(status.problem);
    problem_->setVisible(!status.problem.isEmpty());
  }

  // Borrowed, not owned: the dialog never deletes it, and the button handlers, reject() and
  // refresh() all use it, so it has to outlive the dialog.
  SelfUpdater* updater_;
  QLabel* progress_;
  QLabel* problem_;
  QPushButton* skip_;
  QPushButton* download_;
  QPushButton* restart_;
  StateData<UpdaterStatus>::Listener listener_;
};

}  // namespace

// QString::number ignores the user's locale, so the decimal separator is a point in every
// language: 1572864 bytes give "1.50".
QString megabytes(qint64 bytes) { return QString::number(double(bytes) / kMegabyte, 'f', 2); }

QDialog* showUpdateDialog(QWidget* parent, SelfUpdater* updater) {
  // The constructor dereferences the update, so it must not run without one.
  if (!updater->update()) return nullptr;
  auto* dialog = new UpdateDialog(parent, updater);
  dialog->open();
  return dialog;
}
