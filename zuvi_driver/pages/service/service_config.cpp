/*
 * Shows a path field and two buttons, each of which calls the device library straight from the
 * click and shows the answer as a short message. The constructor builds the whole content and
 * shows it before start(), so load() has only to show it again.
 */
#include "pages/service/service_config.hpp"

#include <QLineEdit>
#include <QVBoxLayout>

#include "themes/ui_metrics.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/common/outlined_field.hpp"
#include "widgets/common/short_message.hpp"
#include "zuvi/api/os_service/install.hpp"
#include "zuvi/api/os_service/uninstall.hpp"

namespace {

constexpr int kFieldWidth = 480;

// The library's answer in words: its own message when it refused.
QString answerText(const zuvi::Result<void>& answer, const QString& done) {
  // `done` is used on success only; a refusal shows the library's text unchanged.
  return answer.ok() ? done : QString::fromStdString(answer.error());
}

}  // namespace

ServiceConfig::ServiceConfig(DeviceConfiguration& config, QWidget* parent)
    : DevicePage(config, ConfigPage::osServiceCfg, Reload::never, parent), path_(new QLineEdit) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(ui::kSpaceM);

  path_->setObjectName(QStringLiteral("servicePath"));
  path_->setPlaceholderText(QStringLiteral("Enter the path to the service binary"));
  auto* field = new OutlinedField(QStringLiteral("Service Binary Path"), path_);
  field->setMaximumWidth(kFieldWidth);
  column->addWidget(field);

  auto* installButton = makeButton(QStringLiteral("Install Service"));
  installButton->setObjectName(QStringLiteral("installService"));
  connect(installButton, &QPushButton::clicked, this, &ServiceConfig::install);
  column->addWidget(installButton, 0, Qt::AlignLeft);

  auto* uninstallButton = makeButton(QStringLiteral("Uninstall Service"));
  uninstallButton->setObjectName(QStringLiteral("uninstallService"));
  connect(uninstallButton, &QPushButton::clicked, this, &ServiceConfig::uninstall);
  column->addWidget(uninstallButton, 0, Qt::AlignLeft);
  // Takes up the spare height, so the field and buttons stay together at the top.
  column->addStretch(1);
  showContent(content);
  start();
}

// Nothing is awaited, so no late result has to be checked against the generation, and the
// parameter stays unnamed.
UiFlow ServiceConfig::load(int) {
  showContent();
  co_return;
}

// The path goes out as typed, in UTF-8; an empty field arrives as an empty string. The call runs
// on the interface's thread, which waits until it returns.
void ServiceConfig::install() {
  const auto answer = zuvi::api::os_service::install::install_service(path_->text().toStdString());
  showShortMessage(this, answerText(answer, QStringLiteral("Service installed")));
}

void ServiceConfig::uninstall() {
  // Takes no path, so the field's text plays no part in a removal.
  const auto answer = zuvi::api::os_service::uninstall::uninstall_service();
  showShortMessage(this, answerText(answer, QStringLiteral("Service uninstalled")));
}
