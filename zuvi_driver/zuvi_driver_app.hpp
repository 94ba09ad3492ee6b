#pragma once
// The application frame: the main window with its navigator, whose home page
// is the start screen. It owns the two holders every screen depends on, the
// theme and the display language, and the localisation scope.
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QStackedWidget>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <optional>

#include "zuvi/api/zuvi_device/device.hpp"

#include "l10n/l10n_scope.hpp"
#include "themes.hpp"
#include "utilitys/state_data.hpp"

// The navigator of the present frame: pages are pushed onto it; the exit
// guard shows its dialog over its window.
extern QPointer<QStackedWidget> navigatorKey;

class ZuviDriverApp : public QMainWindow {
 public:
  ZuviDriverApp();
  ~ZuviDriverApp() override;

  // The theme: made on first use, dark when the platform is dark then.
  static StateData<Theme>& theme();
  // The picked language; no value follows the system. Never stored.
  // Notifying it makes every screen read its texts again.
  static StateData<QLocale> locale;
  static inline bool isDarkTheme = false;

  // 0 follow the platform, 1 light, 2 dark (anything else counts as 0).
  // Stores the mode and sets the theme, also when it does not change.
  static void setThemeMode(int mode);
  // New seed colour, theme rebuilt; not stored here.
  static void setThemeColor(const QColor& color);
  static void setLocate(std::optional<QLocale> locale);

  // Base addresses of the two firmware channels; the mirror server in
  // developer mode. Read anew at each call.
  static QString firmwareStable();
  static QString firmwareNightly();
  // The address of the menu image file whose CRC-32 is `crc` for a device of
  // USB product id `productId`, on the same server.
  static QUrl menuImageUrl(std::uint32_t crc, int productId);

  // Whether the platform shows a dark theme at the moment.
  static bool platformIsDark();

 protected:
  bool event(QEvent* event) override;

 private:
  void applyTheme(const Theme& theme);
  // A device card's Connect: pushes the device's configuration frame and
  // tells the card through `closed` when that frame is gone.
  void openDevice(zuvi::api::zuvi_device::ZuviDevice device, int modelCode, std::function<void()> closed);

  L10nScope scope_;
  QStackedWidget* navigator_;
  StateData<Theme>::Listener themeListener_;
  StateData<QLocale>::Listener localeListener_;
};
