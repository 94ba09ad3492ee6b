#include "zuvi_driver_app.hpp"

#include <QApplication>
#include <QEvent>

#include "app_settings.hpp"
#include "widgets/device_configuration/configuration_frame.hpp"
#include "widgets/device_configuration/menu_assets_check.hpp"
#include "widgets/welcome/welcome_page.hpp"

QPointer<QStackedWidget> navigatorKey;
StateData<QLocale> ZuviDriverApp::locale;

StateData<Theme>& ZuviDriverApp::theme() {
  static StateData<Theme> holder(platformIsDark() ? Themes::darkMode() : Themes::lightMode());
  return holder;
}

bool ZuviDriverApp::platformIsDark() {
  // The application palette is the platform's: the frame themes only itself.
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void ZuviDriverApp::setThemeMode(int mode) {
  if (mode != 1 && mode != 2) mode = 0;
  AppSettings::setDarkMode(mode);
  isDarkTheme = mode == 2 || (mode == 0 && platformIsDark());
  theme().set(isDarkTheme ? Themes::darkMode() : Themes::lightMode());
}

void ZuviDriverApp::setThemeColor(const QColor& color) {
  Themes::primaryColor = color;
  theme().set(isDarkTheme ? Themes::darkMode() : Themes::lightMode());
}

void ZuviDriverApp::setLocate(std::optional<QLocale> picked) { locale.set(std::move(picked)); }

namespace {
QString firmwareBase() {
  return (AppSettings::devMode ? AppSettings::firmwareMirrorServer : AppSettings::firmwareServer) +
         QStringLiteral("firmware/");
}
}  // namespace

QString ZuviDriverApp::firmwareStable() { return firmwareBase() + QStringLiteral("update/"); }
QString ZuviDriverApp::firmwareNightly() { return firmwareBase() + QStringLiteral("beta/"); }
QUrl ZuviDriverApp::menuImageUrl(std::uint32_t crc, int productId) {
  return menu_assets::fileUrl(firmwareBase(), crc, productId);
}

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
  auto* welcome = new WelcomePage;
  connect(welcome, &WelcomePage::openRequested, this, &ZuviDriverApp::openDevice);
  navigator_->addWidget(welcome);
  setCentralWidget(navigator_);

  // setThemeMode sets the theme at once, so listening without invokeNow
  // builds and applies it only once.
  themeListener_ = theme().listen(
      [this](const std::optional<Theme>& value) {
        if (value) applyTheme(*value);
      },
      /*invokeNow=*/false);
  setThemeMode(AppSettings::darkMode);
  localeListener_ = locale.listen([this](const std::optional<QLocale>& value) { scope_.setLocale(value); },
                                  /*invokeNow=*/false);
}

ZuviDriverApp::~ZuviDriverApp() {
  themeListener_->cancel();
  localeListener_->cancel();
}

void ZuviDriverApp::applyTheme(const Theme& theme) { Themes::apply(this, theme); }

bool ZuviDriverApp::event(QEvent* event) {
  // The platform's theme changed: mode 0 follows it at once. A window hears
  // of the new application palette here only, never in changeEvent.
  if (event->type() == QEvent::ApplicationPaletteChange) setThemeMode(AppSettings::darkMode);
  return QMainWindow::event(event);
}
