#include "app/app_startup.hpp"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <chrono>
#include <optional>

#include "app/app_lifecycle.hpp"
#include "app/before_leave.hpp"
#include "app/program_end.hpp"
#include "app/program_language.hpp"
#include "app/single_instance.hpp"
#include "app/zuvi_driver_app.hpp"
#include "l10n/locale_resolution.hpp"
#include "services/device_list/device_access.hpp"
#include "services/device_list/device_list.hpp"
#include "services/firmware/firmware_upgrade_service.hpp"
#include "services/log/log_sink.hpp"
#include "services/log/native_log.hpp"
#include "services/log/log.hpp"
#include "services/self_update/self_updater.hpp"
#include "services/settings/app_settings.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "themes/themes.hpp"
#include "zuvi/api/hid/hid_api.hpp"
#include "zuvi/api/input_recorder.hpp"
#include "zuvi/api/log.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/runtime/device_waits.hpp"
#include "zuvi/runtime/worker_pool.hpp"

using zuvi::runtime::Promise;
using zuvi::runtime::Task;

namespace {

// The four initialisers of the device library, each waited for, on a worker.
Task<void> initLibrary() {
  return zuvi::runtime::spawn([] {
    zuvi::api::hid::hid_api::init_app().get();
    zuvi::api::input_recorder::init_app().get();
    zuvi::api::log::init_app().get();
    zuvi::api::zuvi_device::device::init_app().get();
  });
}

// The only page when the platform offers no HID access.
QWidget* showFallbackPage() {
  auto* page = new QWidget;
  page->setAttribute(Qt::WA_DeleteOnClose);
  page->setWindowTitle(QStringLiteral("Zuvi Device"));
  auto* text = new QLabel(QStringLiteral("请使用支持Web HID的浏览器打开\n(Chrome, Edge, Opera)"));
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text->setAlignment(Qt::AlignCenter);
  (new QVBoxLayout(page))->addWidget(text);
  page->resize(800, 600);
  page->show();
  return page;
}

UiFlow runStartup(Promise<QWidget*> shown) {
  co_await onUi(initLibrary());
  installLogSink();
  logDebug("Device library initialized.");
  // A desktop program never runs in a browser.
  logDebug("Is WeChat Browser: false");
  const bool supported = co_await onUi(zuvi::api::hid::hid_api::is_supported());
  logDebug(std::string("Is HID Supported: ") + (supported ? "true" : "false"));
  if (!supported) {
    shown.set(showFallbackPage());
    co_return;
  }

  AppSettings::init();
  logDebug("App settings initialized.");
  co_await onUi(DeviceList::init());
  DeviceAccess::followLibrary();
  logDebug("Device list initialized.");
  AppLifecycleManager::initialize();
  logDebug("App lifecycle manager initialized.");
  Themes::primaryColor = Themes::colorFromStored(AppSettings::colorSeed);
  // The key rewrite exists for Windows only; never on this platform.
  logDebug("Windows key data injector initialized if applicable.");
  followUnsavedChanges();
  logDebug("BeforeLeave hooks set based on unsaved changes.");
  // The device options page asks the firmware server through it.
  installFirmwareSite(std::make_unique<ServerFirmwareSite>());

  auto* frame = new ZuviDriverApp;
  watchCloseRequests(frame);
  frame->show();
  shown.set(frame);
}

// Said by a second copy whose request went unanswered, in the system's
// language: the language picked in the running copy is never stored.
void tellAlreadyRunning() {
  const auto table =
      lookupAppLocalizations(resolveLocale(std::nullopt, QLocale::system().uiLanguages()))
          .value_or(AppLocalizations::forLanguage(u"en"));
  const QString text = table->already_running();
  logInfo(text);
  QMessageBox box(QMessageBox::Information, QStringLiteral("Zuvi Device"), text, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// Brings the running copy's window to the front for a second copy. A
// minimised window comes back; a maximised one stays maximised.
void bringToFront(QWidget* window) {
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

Task<QWidget*> startApp() {
  // Device writes started from here on go out from library workers.
  zuvi::runtime::avoid_device_waits_on_this_thread();
  Promise<QWidget*> shown;
  runStartup(shown);
  return shown.task();
}

int runZuviDriver(int argc, char* argv[], std::function<void(QWidget*)> whenShown,
                  InstanceRule instances) {
  logInfo("Starting Zuvi Device App...");
  QApplication app(argc, argv);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/zuvi_driver/icons/zuvi_driver.png")));
  // Ties the windows to the installed desktop entry, and so to its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("zuvi_driver"));
  installNativeLogChannel();
  logDebug("UI toolkit initialized.");
  // Until the program has ended: what runs after the window is gone speaks
  // the user's language too.
  const ProgramLanguage language;

  // Checked before the device library starts: a second copy must not open
  // the devices that the running one talks to.
  std::optional<SingleInstance> instance;
  if (instances == InstanceRule::single) {
    instance.emplace(SingleInstance::defaultLockPath());
    if (instance->state() == SingleInstance::State::anotherRunning) {
      if (instance->askRunningCopyToShow()) {
        logInfo("Another copy is running; it was asked to show its window.");
        return 0;
      }
      tellAlreadyRunning();
      return 1;
    }
    if (instance->state() == SingleInstance::State::unchecked)
      logWarning(QStringLiteral("Cannot check for another running copy: ") + instance->error());
    else if (!instance->error().isEmpty())
      logWarning(QStringLiteral("A second copy cannot reach this one: ") + instance->error());
    self_update::SelfUpdater::beforeRestart = &SingleInstance::releaseForRestart;
  }

  // A second copy asking before the window is there finds it shown anyway.
  QPointer<QWidget> window;
  if (instance)
    QObject::connect(&*instance, &SingleInstance::showRequested, &app, [&window] {
      if (window) bringToFront(window);
    });
  const Task<QWidget*> shown = startApp();
  shown.then([&window](QWidget* shownWindow) { window = shownWindow; });
  if (whenShown) shown.then(std::move(whenShown));
  const int exitCode = app.exec();
  endProgram(window.data());
  // The lines logged while quitting are printed before the process ends.
  zuvi::api::log::wait_until_delivered(std::chrono::seconds(2));
  return exitCode;
}
