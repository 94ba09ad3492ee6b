#pragma once
// The page harness: one offscreen window like the program's frame (a
// navigator, the localisation scope, the theme) with isolated settings, the
// device library on the emulated HID backend with products of the firmware
// model plugged in on demand, what the device holds and received (its
// working and stored records, the writes per command, the unsaved mark), a
// seam that answers the next modal dialog, and screenshots in light and
// dark.
//
//   class MyPage : public page_test::PageTest {};
//   TEST_F(MyPage, SavesTheName) {
//     auto device = plug("keypad").front();
//     auto* page = show(new SomePage(device));
//     ...drive it with QTest, find controls by objectName...
//     shoot(page, "some_page");  // light and dark PNGs
//   }
#include <gtest/gtest.h>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <QString>
#include <QUrl>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device_context/device_configuration.hpp"
#include "l10n/l10n_scope.hpp"
#include "logic/pages/config_page.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "program_core/ui_test_support.hpp"
#include "services/state/state_data.hpp"
#include "support/emulated_bootloader/upgradable_product.hpp"
#include "support/emulated_firmware/named_products.hpp"
#include "themes/themes.hpp"
#include "widgets/page/device_page.hpp"
#include "zuvi/api/zuvi_device/device.hpp"

class AnalogKeyConfig;
class ConfigurationFrame;
class QSlider;


namespace page_test {

using zuvi::api::zuvi_device::ZuviDevice;
using program_test::processUntil;
using program_test::settle;

// The seam for modal dialogs: the next dialog window that is shown is handed
// to the queued answer (once it is on screen), which fills it in, clicks its
// buttons or closes it. Answers are used in the order they were queued.
class DialogAnswerer : public QObject {
 public:
  DialogAnswerer();
  ~DialogAnswerer() override;
  void answerNext(std::function<void(QDialog*)> answer);
  // Picks `path` in the next dialog, a file dialog (named `dialogName` when
  // one is given), and accepts it. The name field may still hold a suggested
  // name: it is set to the file's, which is what counts.
  void answerFile(const QString& path, const QString& dialogName = {});
  // Whether every queued answer was used.
  bool allAnswered() const { return answers_.empty() && running_ == 0; }
  // Drops the answers not used (the dialog they were for never came).
  void forgetUnused() { answers_.clear(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<std::function<void(QDialog*)>> answers_;
  int running_ = 0;  // answers taken but not yet run
};

// Opens the configuration frame of `device` as the device card does (the
// frame of another device is left first, which may ask a question) and
// waits until it has read the device; the frame, or nullptr (a failed
// expectation). The frame of `device` that is open already stays.
ConfigurationFrame* openFrame(const ZuviDevice& device);
// The same, then shows `page` in it; the page it replaced is deleted (a
// test's event processing does not run deferred deletions by itself).
ConfigurationFrame* openFrame(const ZuviDevice& device, ConfigPage page);

// The page `frame` shows, once it has loaded (its content or its failure
// shows); nullptr, a failed expectation, when it is no `Page`.
template <typename Page>
Page* loadedPage(ConfigurationFrame* frame) {
  if (!frame) return nullptr;
  auto* page = dynamic_cast<Page*>(frame->pageElement());
  EXPECT_NE(page, nullptr) << "the frame shows another page";
  if (!page) return nullptr;
  EXPECT_TRUE(processUntil([&] { return page->state() != DevicePage::State::loading; }));
  return page;
}

class PageTest : public ::testing::Test {
 protected:
  using Bytes = zuvi::testing::Bytes;

  void SetUp() override;
  void TearDown() override;

  // How long the library waits for the device. The emulated device answers
  // at once, but a busy machine (a sanitizer build beside a parallel run)
  // has held an answer back for over 2 s: a reply is awaited 5 s. A test of
  // a device that stays silent sets a shorter limit before its first plug,
  // or for the part where it is silent (silentDevice), so that it fails
  // quickly.
  zuvi::api::zuvi_device::device::Timing timing{std::chrono::milliseconds(1000), std::chrono::milliseconds(5000),
                                                 std::chrono::milliseconds(2000)};
  static constexpr std::chrono::milliseconds kSilentDeviceReplyLimit{300};
  // While the guard lives, the library waits only kSilentDeviceReplyLimit
  // for an answer: for the part of a test where a device stays silent on
  // purpose (its replies dropped, a restart it does not answer).
  [[nodiscard]] std::shared_ptr<void> silentDevice() const;

  // Plugs one product per name ("keypad", "keyboard", "lcd", "locked",
  // "receiver"...) and waits until the device list holds them all; their
  // devices in that order.
  std::vector<ZuviDevice> plug(const std::string& names);
  // Plugs one product of a profile made by the test; its device.
  ZuviDevice plugProfile(zuvi::testing::DeviceProfile profile);
  // Plugs the product of the profile named `product`, opens its frame on
  // `page` and waits until the page has loaded; the page, or nullptr (a
  // failed expectation).
  template <typename Page>
  Page* openPage(const std::string& product, ConfigPage page) {
    return loadedPage<Page>(openFrame(plug(product).front(), page));
  }
  // Plugs a bare USB device without firmware behind it (one in its
  // bootloader, say) and waits until the device list holds it; its device.
  // It counts among the products for unplug; it has no model.
  ZuviDevice plugBare(std::shared_ptr<zuvi::testing::EmulatedDevice> device);
  // Plugs a product that can be upgraded, running its application or (with
  // `inBootloader`) its bootloader, and waits until the device list holds
  // it. It lives until the test ends; unplug and unplugAll leave it alone.
  zuvi::testing::UpgradableProduct& plugUpgradable(zuvi::testing::DeviceProfile profile,
                                                   zuvi::testing::BootloaderConventions conventions = {},
                                                   bool inBootloader = false);
  // Unplugs the product plugged as the `index`th and waits until the device
  // list has let it go.
  void unplug(std::size_t index);
  // Plugs the product unplugged as the `index`th in again (the same device,
  // as it held its configuration) and waits until the device list holds it;
  // its device.
  ZuviDevice replug(std::size_t index);
  // Unplugs every product still plugged, so that the library and the device
  // list forget them before the next test.
  void unplugAll();
  zuvi::testing::FirmwareModel& model(std::size_t index) { return *products_.at(index).model; }
  // The `index`th product's own profile key, to `profile`: the device
  // switches and broadcasts it, and the program hears the broadcast on the
  // library's threads within that instant, while its UI does not run (no
  // write or read of the program's crosses the key on its way: what it
  // asked before has reached the device first). False when the broadcast
  // was not heard.
  bool pressTheProfileKey(std::size_t index, const ZuviDevice& device, std::uint8_t profile);
  // The context of `device` as a configuration frame makes it (read, with its
  // status poll running), for widgets tested outside a frame; it lives until
  // the test ends.
  DeviceConfiguration& openContext(const ZuviDevice& device);
  // Presses each key the calibration on its way to `device` waits for on
  // the `index`th product, down and up, in turn until the calibration ends;
  // the keys pressed, in order, or none when it did not end within 20 s.
  std::optional<std::vector<int>> pressTheCalibratedKeys(std::size_t index, const ZuviDevice& device);
  zuvi::testing::EmulatedFirmware& firmware(std::size_t index) { return *products_.at(index).firmware; }
  // The image store of the `index`th product, for a profile that has one.
  zuvi::testing::AddressableStores& imageStores(std::size_t index) { return *products_.at(index).stores; }
  // The script slots of the `index`th product, for a profile that has them.
  zuvi::testing::AddressableStores& scriptSlots(std::size_t index) { return *products_.at(index).stores; }

  // ---- What the device holds and received ----
  // Whether the device list marks `device` as having unsaved changes.
  static bool unsaved(const ZuviDevice& device);
  // The writes of `command` (requests that carry data) the firmware of the
  // `product`th product received, oldest first, as their payloads; without a
  // product, the first one's.
  std::vector<Bytes> writesOf(std::size_t product, std::uint8_t command);
  std::vector<Bytes> writesOf(std::uint8_t command) { return writesOf(0, command); }
  // A record of the `product`th product as the device holds it now, and as
  // its last save stored it.
  Bytes working(std::size_t product, std::uint8_t command, std::uint8_t index = 0);
  Bytes stored(std::size_t product, std::uint8_t command, std::uint8_t index = 0);

  // Shows `page` as the navigator's home page in the window.
  QWidget* show(QWidget* page);
  QWidget* window() const { return window_.get(); }
  QStackedWidget* navigator() const { return navigator_; }

  void useTheme(bool dark);
  // Saves `widget` as <name>_light.png and <name>_dark.png in the
  // screenshot folder; the paths.
  std::vector<QString> shoot(QWidget* widget, const QString& name);
  // The same for a dialog, which takes the theme when it is made: `open`
  // makes it in each theme (and may fill it in); it is closed afterwards.
  std::vector<QString> shootDialog(const QString& name, const std::function<QDialog*()>& open);
  // Saves `widget` as it looks now as <name>.png.
  QString grab(QWidget* widget, const QString& name);

  DialogAnswerer dialogs;

 private:
  program_test::IsolatedSettings settings_;
  void startLibrary();
  // Waits until the product just plugged has joined the device list; its device.
  ZuviDevice awaitJoined(const std::vector<ZuviDevice>& listed, const std::string& name);

  std::shared_ptr<zuvi::testing::EmulatedHidBackend> backend_;
  std::vector<zuvi::testing::EmulatedProduct> products_;
  std::vector<bool> plugged_;  // per product
  std::vector<std::unique_ptr<zuvi::testing::UpgradableProduct>> upgradables_;
  std::unique_ptr<L10nScope> scope_;
  StateData<QLocale>::Listener localeListener_;
  std::unique_ptr<QWidget> window_;
  QStackedWidget* navigator_ = nullptr;
  std::vector<std::unique_ptr<DeviceConfiguration>> contexts_;
};

// Answers once every write the page writers of `device` were asked for so
// far has been answered: unlike DeviceWork::earlierWorkDone, it does not wait for
// the flows on their way (a calibration waiting for its key).
zuvi::runtime::Task<void> writersAskedSoFar(const ZuviDevice& device);

// The descendant of `root` with this object name, or nullptr.
template <typename T = QWidget>
T* find(const QObject* root, const QString& name) {
  return root->findChild<T*>(name);
}

// Chooses `value` in the drop-down named `name` under `root`, as a pick of
// the user's does; a failed expectation when there is no such drop-down or
// it does not offer the value.
void choose(const QWidget* root, const char* name, int value);

// Where the middle of `slider`'s thumb is drawn at `value`, in the
// slider's coordinates: where a press brings the thumb to that value.
QPoint thumbPointOf(const QSlider* slider, int value);

// Drags `slider`'s thumb as the mouse does, through its window: a press on
// the thumb where it stands, a move to where each of `values` stands, each
// followed by `held` with the button still down, and the release at the
// last one.
void dragSlider(QSlider* slider, const std::vector<int>& values, const std::function<void(int value)>& held = {});

// The open dialog with this object name, or nullptr.
QDialog* openDialog(const QString& name);

// The text of the short message under `root`, or empty when there is none.
QString shortMessage(const QObject* root);
// The tool tip of `widget` as the user reads it (tips are set as rich text).
QString toolTipText(const QWidget* widget);
// Waits until the short message under `root` says that edits made on a
// profile the device has left were dropped.
bool toldOfDroppedEdits(const QObject* root);

// Writes analog key `key` with each trigger level of `levels` in turn, as
// the analog key page's writer does for a level typed digit by digit: the
// first goes out at once, the others wait for it. `beforeTheWrites` runs
// once the key's record is read. The writes stay on their way while the
// writer lives.
std::unique_ptr<QObject> writeTriggerLevels(const ZuviDevice& device, std::optional<std::uint16_t> version, int key,
                                            const std::vector<int>& levels,
                                            const std::function<void()>& beforeTheWrites);

// Hears every short message shown over any screen of the program (a page,
// the frame, the window), as it shows, while it lives.
class ShortMessageWatch : public QObject {
 public:
  explicit ShortMessageWatch(std::function<void(const QString& text)> shown);
  ~ShortMessageWatch() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const QString&)> shown_;
};

// The widget a click at `local` of `widget` lands on: whatever its window
// shows there, a cover over it included.
QWidget* widgetUnder(const QWidget* widget, QPoint local);
// Clicks at `local` of `widget` (its middle when none is given) as the
// pointer does, through its window: the pointer moves there, and whatever
// the window shows there then takes the click. Whether that was `widget` or
// a part of it. The program runs during the click: `widget` may be gone
// after it. `beforePress` runs once the pointer is there, right before the
// press, with nothing of the program's run in between (what the user sees
// as the button goes down).
bool clickThroughTheWindow(QWidget* widget, std::optional<QPoint> local = std::nullopt,
                           const std::function<void()>& beforePress = {});
// Starts a calibration on the analog key page `page` as the user does: the
// keys at `positions` selected, the first tapped and the others with Ctrl
// held, and Calibrate clicked; with no position, Calibrate All. Whether the
// click reached the button.
bool startCalibration(AnalogKeyConfig* page, const std::vector<std::size_t>& positions);
// Types `keys` as the keyboard does: each key goes to the widget that has
// the keyboard focus when it is pressed (none: nothing is typed).
void typeIntoTheFocus(const QString& keys);

// Records the web addresses the program asks the desktop to open, while it
// lives.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  UrlRecorder();
  ~UrlRecorder() override;
  QList<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened << url; }
};

// Presses a key as a keyboard does: the native scan code is the X key code
// of the physical key, the Qt key and text those of the layout.
void pressPhysicalKey(QWidget* target, quint32 scanCode, Qt::Key key, const QString& text);

// Shows `window` wide, then narrows it to 700 px as a user drags it: the
// window must reach 700 px and `page` show no horizontal scroll bar there.
void expectNarrowsTo700(QWidget* window, const QWidget* page);

}  // namespace page_test
