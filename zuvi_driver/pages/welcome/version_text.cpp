#include "pages/welcome/version_text.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/welcome/update_dialog.hpp"
#include "services/version/version.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/themed_button.hpp"
#include "zuvi/api/version.hpp"

namespace {

constexpr int kWidth = 220;
constexpr int kHeight = 100;

QLabel* caption(const QString& text, const char* name) {
  auto* label = new QLabel(text);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setPixelSize(ui::kTypeCaption);
  label->setFont(font);
  return label;
}

// A name at the left end and a version at the right end, the build time
// below, indented.
void addBuild(QVBoxLayout* column, const QString& name, const QString& version, const QString& buildTime,
              const char* prefix) {
  auto* row = new QHBoxLayout;
  row->setSpacing(ui::kSpaceS);
  row->addWidget(caption(name, (std::string(prefix) + "Name").c_str()));
  row->addStretch();
  row->addWidget(caption(version, (std::string(prefix) + "Version").c_str()));
  column->addLayout(row);
  column->addWidget(caption(QStringLiteral("    ") + buildTime, (std::string(prefix) + "BuildTime").c_str()));
}

}  // namespace

VersionText::VersionText(QWidget* parent) : VersionText(self_update::UpdateSource::fromSettings(), parent) {}

VersionText::VersionText(self_update::UpdateSource source, QWidget* parent)
    : QWidget(parent),
      updater_(new self_update::SelfUpdater(std::move(source), this)),
      updateLine_(new ThemedButton(QString(), ButtonVariant::text, /*compact=*/true)) {
  setObjectName(QStringLiteral("versionText"));
  setFixedSize(kWidth, kHeight);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(ui::kSpaceS, 0, ui::kSpaceM, ui::kSpaceS);
  column->setSpacing(0);
  column->addStretch();
  updateLine_->setObjectName(QStringLiteral("updateAvailable"));
  connect(updateLine_, &QPushButton::clicked, this, [this] { showUpdateDialog(this, updater_); });
  column->addWidget(updateLine_, 0, Qt::AlignHCenter);

  namespace lib = zuvi::api::version;
  addBuild(column, QString::fromStdString(lib::get_lib_name()), QString::fromStdString(lib::get_lib_version()),
           QString::fromStdString(lib::get_lib_build_time()), "library");
  const VersionInfo& program = Version::full();
  addBuild(column, program.appName, program.version, program.buildTime, "program");

  statusListener_ = updater_->status.listen([this](const auto&) { refreshUpdateLine(); });
  if (auto* scope = L10nScope::current())
    connect(scope, &L10nScope::changed, this, &VersionText::refreshUpdateLine);
}

VersionText::~VersionText() { statusListener_->cancel(); }

void VersionText::refreshUpdateLine() {
  const auto& status = *updater_->status.value();
  updateLine_->setText(AppL10n::of().updateAvailableText());
  // Kept in the layout while hidden, so the block does not move.
  QSizePolicy policy = updateLine_->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  updateLine_->setSizePolicy(policy);
  updateLine_->setVisible(status.found && !status.skipped && !status.downloading);
}
