#include "pages/welcome/welcome_page.hpp"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QUrl>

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

WelcomePage::WelcomePage(QWidget* parent)
    : QWidget(parent),
      layout_(new QVBoxLayout(this)),
      footer_(new QBoxLayout(QBoxLayout::LeftToRight)),
      version_(new VersionText) {
  setObjectName(QStringLiteral("welcomePage"));
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  auto* bar = new AppBar;
  bar->setTitle(QStringLiteral("Zuvi Device"));
  QFont title = bar->title()->font();
  title.setPixelSize(int(ui::kTypeBody * kTitleScale + 0.5));
  bar->title()->setFont(title);
  app_bar_actions::addTo(bar, this, [this] { rebuildDeviceArea(); });
  layout_->addWidget(bar);
  rebuildDeviceArea();

  // The help link and the version block have a band of their own below the
  // device area: over it they would hide the cards that scroll beneath them.
  help_ = makeButton(AppL10n::of().document_url(), ButtonVariant::text);
  help_->setObjectName(QStringLiteral("helpLink"));
  help_->setMinimumHeight(kHelpHeight);
  // Its width never holds the window wide: the band puts it above the
  // version block before it would have to shrink, and below the width of
  // its line it breaks between words.
  help_->wrapWords();
  connect(help_, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(AppSettings::manualSite)); });
  if (auto* scope = L10nScope::current())
    connect(scope, &L10nScope::changed, help_, [this] {
      help_->setText(AppL10n::of().document_url());
      arrangeFooter();
    });
  footer_->setContentsMargins(ui::kSpaceS, 0, 0, 0);
  footer_->setSpacing(0);
  footer_->addWidget(help_, 0, Qt::AlignLeft | Qt::AlignBottom);
  footer_->addStretch();
  footer_->addWidget(version_, 0, Qt::AlignRight | Qt::AlignBottom);
  layout_->addLayout(footer_);
  // The update line coming or going changes the block's width.
  version_->installEventFilter(this);

  new TranslatorButtons(this, version_);
}

QWidget* WelcomePage::deviceArea() const { return deviceArea_; }

void WelcomePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrangeFooter();
}

bool WelcomePage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == version_ && event->type() == QEvent::LayoutRequest) arrangeFooter();
  return QWidget::eventFilter(watched, event);
}

void WelcomePage::arrangeFooter() {
  const QMargins margins = footer_->contentsMargins();
  const int sideBySide = margins.left() + help_->sizeHint().width() + version_->sizeHint().width() + margins.right();
  footer_->setDirection(width() >= sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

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
    delete layout_->replaceWidget(deviceArea_, area);
    deviceArea_->hide();
    deviceArea_->deleteLater();
  } else {
    layout_->addWidget(area, 1);
  }
  deviceArea_ = area;
}
