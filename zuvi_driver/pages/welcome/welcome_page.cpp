#include "pages/welcome/welcome_page.hpp"

#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/welcome/device_list_widget.hpp"
#include "pages/welcome/version_text.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/app_bar/app_bar.hpp"
#include "widgets/app_bar/app_bar_actions.hpp"
#include "widgets/app_bar/translator_buttons.hpp"
#include "widgets/common/dialog_support.hpp"

namespace {

constexpr double kTitleScale = 1.8;
constexpr int kHelpHeight = 40;

}  // namespace

WelcomePage::WelcomePage(QWidget* parent) : QWidget(parent), body_(new QGridLayout) {
  setObjectName(QStringLiteral("welcomePage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new AppBar;
  bar->setTitle(QStringLiteral("Zuvi Device"));
  QFont title = bar->title()->font();
  title.setPixelSize(int(ui::kTypeBody * kTitleScale + 0.5));
  bar->title()->setFont(title);
  app_bar_actions::addTo(bar, this, [this] { rebuildDeviceArea(); });
  layout->addWidget(bar);

  // Three layers in one cell: the device area, and over its bottom corners
  // the help link and the version block.
  body_->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(body_, 1);
  rebuildDeviceArea();

  auto* help = makeButton(AppL10n::of().document_url(), ButtonVariant::text);
  help->setObjectName(QStringLiteral("helpLink"));
  help->setFixedHeight(kHelpHeight);
  connect(help, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(AppSettings::manualSite)); });
  if (auto* scope = L10nScope::current())
    connect(scope, &L10nScope::changed, help, [help] { help->setText(AppL10n::of().document_url()); });
  body_->addWidget(help, 0, 0, Qt::AlignLeft | Qt::AlignBottom);
  body_->addWidget(new VersionText, 0, 0, Qt::AlignRight | Qt::AlignBottom);

  new TranslatorButtons(this);
}

QWidget* WelcomePage::deviceArea() const { return deviceArea_; }

void WelcomePage::rebuildDeviceArea() {
  CardRequests requests;
  requests.openConfiguration = [this](auto device, int modelCode, auto closed) {
    emit openRequested(device, modelCode, std::move(closed));
  };
  requests.upgradeFirmware = [this](auto device, bool nightly, auto closed) {
    emit upgradeRequested(device, nightly, std::move(closed));
  };
  auto* area = new DeviceListWidget(std::move(requests));
  if (deviceArea_) {
    delete body_->replaceWidget(deviceArea_, area);
    deviceArea_->hide();
    deviceArea_->deleteLater();
  } else {
    body_->addWidget(area, 0, 0);
  }
  deviceArea_ = area;
  // Under the floating layers.
  area->lower();
}
