#include "app/zuvi_driver_app.hpp"

#include <QApplication>
#include <QEvent>

#include "app/page_factory.hpp"
#include "widgets/common/upgrade_screen.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/welcome/welcome_page.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/app_theme.hpp"

void ZuviDriverApp::openDevice(zuvi::api::zuvi_device::ZuviDevice device, int modelCode,
                               std::function<void()> closed) {
  ConfigurationFrame::open(device, modelCode);
  auto* frame = ConfigurationFrame::current();
  if (!closed) return;
  // The card waits for its device's frame to close; a frame that did not open
  // (the user stayed on another device's unsaved frame) counts as closed.
  if (frame && frame->device() == device)
    connect(frame, &QObject::destroyed, this, [closed = std::move(closed)] { closed(); });
  else
    closed();
}

ZuviDriverApp::ZuviDriverApp() : navigator_(new QStackedWidget(this)) {
  setWindowTitle(QStringLiteral("Zuvi Device"));
  setAttribute(Qt::WA_DeleteOnClose);
  resize(1200, 800);
  navigatorKey = navigator_;
  installPageFactories();
  auto* welcome = new WelcomePage;
  connect(welcome, &WelcomePage::openRequested, this, &ZuviDriverApp::openDevice);
  connect(welcome, &WelcomePage::upgradeRequested, this,
          [](zuvi::api::zuvi_device::ZuviDevice device, bool nightly, std::function<void()> closed) {
            UpgradeOptions options;
            options.device = device;
            options.nightly = nightly;
            openUpgradeScreen(std::move(options), std::move(closed));
          });
  navigator_->addWidget(welcome);
  setCentralWidget(navigator_);

  // setThemeMode sets the theme at once, so listening without invokeNow
  // builds and applies it only once.
  themeListener_ = AppTheme::theme().listen(
      [this](const std::optional<Theme>& value) {
        if (value) applyTheme(*value);
      },
      /*invokeNow=*/false);
  AppTheme::setThemeMode(AppSettings::darkMode);
}

ZuviDriverApp::~ZuviDriverApp() { themeListener_->cancel(); }

void ZuviDriverApp::applyTheme(const Theme& theme) { Themes::apply(this, theme); }

bool ZuviDriverApp::event(QEvent* event) {
  // The platform's theme changed: mode 0 follows it at once. A window hears
  // of the new application palette here only, never in changeEvent.
  if (event->type() == QEvent::ApplicationPaletteChange) AppTheme::setThemeMode(AppSettings::darkMode);
  return QMainWindow::event(event);
}
