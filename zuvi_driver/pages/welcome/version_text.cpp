/*
 * Shows name, version and build time of the library and the program, with a button beside them
 * when an update is on offer. The widget owns the updater, whose status drives the button, and
 * clicking it opens the update dialog on that same updater. Names and versions are set once; the
 * build times and the button's text are filled in by refreshTexts(), which runs again when the
 * language changes.
 */
#include "pages/welcome/version_text.hpp"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/welcome/update_dialog.hpp"
#include "services/version/version.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/themed_button.hpp"
#include "zuvi/api/version.hpp"

namespace {

namespace lib = zuvi::api::version;

QLabel* caption(const QString& text, const QString& name) {
  auto* label = new QLabel(text);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setPixelSize(ui::kTypeCaption);
  label->setFont(font);
  return label;
}

// Rows `row` and `row` + 1 of the grid for one build; its build time label.
QLabel* addBuild(QGridLayout* grid, int row, const QString& name, const QString& version, const QString& prefix) {
  grid->addWidget(caption(name, prefix + QStringLiteral("Name")), row, 0);
  grid->addWidget(caption(version, prefix + QStringLiteral("Version")), row, 1);
  // Created empty and returned, because its text depends on the locale and is set again with each
  // language change.
  auto* buildTime = caption(QString(), prefix + QStringLiteral("BuildTime"));
  grid->addWidget(buildTime, row + 1, 1);
  return buildTime;
}

}  // namespace

QString localBuildTime(const QString& isoTime, const QLocale& locale) {
  // A time marked as UTC is moved to the local zone: 10:00 UTC reads as 12:00 two hours ahead.
  // Text that does not parse is shown unchanged.
  const QDateTime time = QDateTime::fromString(isoTime, Qt::ISODate);
  return time.isValid() ? locale.toString(time.toLocalTime(), QLocale::ShortFormat) : isoTime;
}

VersionText::VersionText(QWidget* parent) : VersionText(self_update::UpdateSource::fromSettings(), parent) {}

VersionText::VersionText(self_update::UpdateSource source, QWidget* parent)
    : QWidget(parent),
      updater_(new self_update::SelfUpdater(std::move(source), this)),
      updateLine_(new ThemedButton(QString(), ButtonVariant::text, /*compact=*/true)) {
  setObjectName(QStringLiteral("versionText"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, ui::kSpaceXs, ui::kSpaceM, ui::kSpaceS);
  row->setSpacing(ui::kSpaceS);
  updateLine_->setObjectName(QStringLiteral("updateAvailable"));
  connect(updateLine_, &QPushButton::clicked, this, [this] { showUpdateDialog(this, updater_); });
  row->addWidget(updateLine_, 0, Qt::AlignVCenter);

  // Names in the label column; each build's version beside its name and its
  // build time below the version.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(ui::kSpaceS);
  grid->setVerticalSpacing(0);
  libraryBuildTime_ = addBuild(grid, 0, QString::fromStdString(lib::get_lib_name()),
                               QString::fromStdString(lib::get_lib_version()), QStringLiteral("library"));
  // Each build takes two rows, 0 and 1, then 3 and 4; row 2 stays empty as the gap.
  grid->setRowMinimumHeight(2, ui::kSpaceXs);  // between the two builds
  const VersionInfo& program = Version::full();
  programBuildTime_ = addBuild(grid, 3, program.appName, program.version, QStringLiteral("program"));
  row->addLayout(grid);

  statusListener_ = updater_->status.listen([this](const auto&) { refreshUpdateLine(); });
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &VersionText::refreshTexts);
  refreshTexts();
}

// The updater is a child of this widget and is deleted only after this body has run, so it still
// exists when the listener is cancelled.
VersionText::~VersionText() { statusListener_->cancel(); }

void VersionText::refreshTexts() {
  const QLocale locale(AppL10n::of().localeName());
  libraryBuildTime_->setText(localBuildTime(QString::fromStdString(lib::get_lib_build_time()), locale));
  programBuildTime_->setText(localBuildTime(Version::full().buildTime, locale));
  refreshUpdateLine();
}

void VersionText::refreshUpdateLine() {
  const auto& status = *updater_->status.value();
  updateLine_->setText(AppL10n::of().updateAvailableText());
  // Hidden while a download runs; if the build still counts as found afterwards, the button
  // returns and can reopen the dialog for the restart.
  updateLine_->setVisible(status.found && !status.skipped && !status.downloading);
}
