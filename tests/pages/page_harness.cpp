/*
 * Drives the application's pages in tests against emulated devices. The fixture sets up a window
 * with a page stack, plugs products into an emulated backend and waits until the device list shows
 * them; tests then act on the widgets and compare them with what the device received or holds. The
 * plug methods start the library when first used. products_ and plugged_ run in parallel, and
 * their shared index is what unplug and replug take. The free functions find widgets, send input
 * through the window and wait for outcomes, while application-wide event filters answer dialogs
 * and watch messages.
 */
#include "pages/page_harness.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextDocumentFragment>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "app/page_factory.hpp"
#include "device_context/device_configuration.hpp"
#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/analog_key/analog_key_config.hpp"
#include "pages/analog_key/calibration_run.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/hand_checks_support.hpp"
#include "services/device_list/device_list.hpp"
#include "services/settings/app_settings.hpp"
#include "services/ui_thread/all_answered.hpp"
#include "services/ui_thread/latest_wins_writer.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "services/ui_thread/write_answer.hpp"
#include "support/attached_device.hpp"
#include "themes/app_theme.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/navigation.hpp"
#include "widgets/keyboard/keyboard.hpp"

namespace page_test {

// Installed on the application, the filter sees events of all its widgets, so it also catches
// dialogs that the code under test opens by itself.
DialogAnswerer::DialogAnswerer() { qApp->installEventFilter(this); }
DialogAnswerer::~DialogAnswerer() { qApp->removeEventFilter(this); }

// Answers form a queue: a top-level dialog that shows takes the front one. A dialog that shows
// while the queue is empty is left for the test to handle.
void DialogAnswerer::answerNext(std::function<void(QDialog*)> answer) { answers_.push_back(std::move(answer)); }

// An empty dialogName skips the name check. The assertion inside the lambda ends just this answer,
// not the test body, so a dialog of another kind stays open.
void DialogAnswerer::answerFile(const QString& path, const QString& dialogName) {
  answerNext([path, dialogName](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    if (!dialogName.isEmpty()) {
      EXPECT_EQ(files->objectName(), dialogName);
    }
    files->selectFile(path);
    // Puts the bare file name into the dialog's own name field as well: a path ending in
    // "dir/a.json" leaves "a.json" there. A dialog without that child keeps just the selection
    // made above.
    if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      name->setText(QFileInfo(path).fileName());
    // accept is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(files, "accept");
  });
}

bool DialogAnswerer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && !answers_.empty()) {
    // A QDialog embedded in another widget is not a window and must not use up an answer.
    if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) {
      // Taken off the queue before it runs, so a second dialog opened by this answer gets the next
      // one and not the same again.
      auto answer = std::move(answers_.front());
      answers_.erase(answers_.begin());
      // The dialog may be destroyed before the timer fires. The pointer is then null and the
      // answer is skipped, but running_ still goes down.
      QPointer<QDialog> shown(dialog);
      // Counted here and not when the timer fires, so an answer that has left the queue but has
      // not run yet is already seen as running.
      ++running_;
      // Answered from the event loop, after the dialog's own show.
      QTimer::singleShot(0, this, [this, shown, answer = std::move(answer)] {
        if (shown) answer(shown);
        --running_;
      });
    }
  }
  // The event is passed on: the dialog still has to handle its own show.
  return false;
}

void PageTest::SetUp() {
  AppSettings::init();
  // Must exist before the listener below, whose callback uses it. With invokeNow false the scope
  // keeps its starting state until the locale next changes.
  scope_ = std::make_unique<L10nScope>(QStringList{QStringLiteral("en")});
  localeListener_ = AppLocale::locale.listen(
      [this](const std::optional<QLocale>& locale) { scope_->setLocale(locale); }, /*invokeNow=*/false);
  window_ = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(window_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  // Created without a parent; the layout gives it to window_, so resetting window_ deletes it
  // together with the pages in it.
  navigator_ = new QStackedWidget;
  layout->addWidget(navigator_);
  navigatorKey = navigator_;
  installPageFactories();
  window_->resize(1200, 800);
  useTheme(false);
}

// Order matters: the window and its pages go before the device contexts they may still use, and
// the listener is cancelled before the scope its callback points to.
void PageTest::TearDown() {
  window_.reset();
  contexts_.clear();
  upgradables_.clear();
  // Answers still on their way to flows of the closed pages: let them arrive
  // (the flows are then dropped), so none is left in the event queue when
  // the test ends.
  processUntil([] { return waitingUiFlows() == 0; }, 3000);
  localeListener_->cancel();
  scope_.reset();
}

// The fixture owns the context until TearDown. It is held by pointer, so the returned reference
// stays valid when further contexts are added. If loading takes too long the test is marked
// failed, yet the context is still returned.
DeviceConfiguration& PageTest::openContext(const ZuviDevice& device) {
  auto& context = contexts_.emplace_back(std::make_unique<DeviceConfiguration>(device));
  context->open();
  EXPECT_TRUE(processUntil([&] { return context->loaded.value().value_or(false); }));
  return *context;
}

// Returns the keys in the order they were pressed, or nothing if the run outlasts the limit. With
// no run under way the result is an empty list, not a failure.
std::optional<std::vector<int>> PageTest::pressTheCalibratedKeys(std::size_t index, const ZuviDevice& device) {
  std::vector<int> pressed;
  const bool ended = processUntil([&] {
    const auto run = CalibrationRun::of(device);
    if (!run) return true;
    // Pressed once the device calibrates it: the run marks each key in turn.
    const auto key = run->current();
    if (!key || !model(index).calibrating(std::uint8_t(*key))) return false;
    model(index).press_key(std::uint8_t(*key), 3600);
    model(index).press_key(std::uint8_t(*key), 0);
    // The condition is polled, so a key may be pressed several times while the run stays on it.
    // Repeats are recorded once: polls that press 4, 4 and 7 give 4, 7.
    if (pressed.empty() || pressed.back() != *key) pressed.push_back(*key);
    return false;
  }, 20000);
  if (!ended) return std::nullopt;
  return pressed;
}

// The returned pointer holds null and exists for its deleter, which puts the normal timing back
// when the last copy goes. The caller must keep it for as long as the short limit should hold; a
// discarded result restores the timing at once.
std::shared_ptr<void> PageTest::silentDevice() const {
  auto shortened = timing;
  shortened.reply_limit = kSilentDeviceReplyLimit;
  zuvi::api::zuvi_device::device::set_timing(shortened);
  const auto restore = [normal = timing](void*) { zuvi::api::zuvi_device::device::set_timing(normal); };
  return std::shared_ptr<void>(nullptr, restore);
}

void PageTest::startLibrary() {
  // Later calls do nothing, which lets each plug method call this first.
  if (backend_) return;
  zuvi::api::zuvi_device::device::set_timing(timing);
  backend_ = zuvi::testing::start_library();
  program_test::await(DeviceList::init());
}

// listed must be read before the product is plugged, or the newcomer would already be in it. The
// wait is for exactly one more entry: with 2 listed it ends at 3, and the device absent from
// listed is the new one.
ZuviDevice PageTest::awaitJoined(const std::vector<ZuviDevice>& listed, const std::string& name) {
  const bool joined = processUntil([&] {
    const auto& now = DeviceList::devices.value();
    return now && now->size() == listed.size() + 1;
  });
  if (!joined) throw std::runtime_error("the product " + name + " did not reach the device list");
  std::optional<ZuviDevice> added;
  for (const ZuviDevice& device : *DeviceList::devices.value())
    if (std::find(listed.begin(), listed.end(), device) == listed.end()) added = device;
  if (!added || !zuvi::testing::wait_attached(*added))
    throw std::runtime_error("the product " + name + " was not attached");
  return *added;
}

// Takes names separated by commas, without trimming: "a, b" asks for "a" and " b". An empty string
// plugs nothing but still starts the library.
std::vector<ZuviDevice> PageTest::plug(const std::string& names) {
  startLibrary();
  // One at a time: the device that joins the list is the one just plugged.
  std::vector<ZuviDevice> devices;
  std::stringstream list(names);
  std::string name;
  while (std::getline(list, name, ',')) {
    const auto listed = DeviceList::devices.value().value_or(std::vector<ZuviDevice>{});
    // One name may yield several products but is expected to add one device to the list, so an
    // index into products_ need not match the position in the returned devices.
    for (auto& product : zuvi::testing::plug_products(*backend_, name)) {
      products_.push_back(std::move(product));
      plugged_.push_back(true);
    }
    devices.push_back(awaitJoined(listed, name));
  }
  return devices;
}

ZuviDevice PageTest::plugProfile(zuvi::testing::DeviceProfile profile) {
  startLibrary();
  const auto listed = DeviceList::devices.value().value_or(std::vector<ZuviDevice>{});
  zuvi::testing::EmulatedProduct product = zuvi::testing::make_product(profile);
  backend_->plug(product.hid);
  products_.push_back(std::move(product));
  plugged_.push_back(true);
  return awaitJoined(listed, profile.product_name);
}

// Unlike the other plug methods it does not wait for the device to be attached, just for its place
// in the list.
ZuviDevice PageTest::plugBare(std::shared_ptr<zuvi::testing::EmulatedDevice> device) {
  startLibrary();
  const auto listed = DeviceList::devices.value().value_or(std::vector<ZuviDevice>{});
  backend_->plug(device);
  // Only hid is filled in, which is what unplug needs. It is moved after the plug call above,
  // which still uses the pointer.
  zuvi::testing::EmulatedProduct product;
  product.hid = std::move(device);
  products_.push_back(std::move(product));
  plugged_.push_back(true);
  const bool joined = processUntil([&] {
    const auto& now = DeviceList::devices.value();
    return now && now->size() == listed.size() + 1;
  });
  if (!joined) throw std::runtime_error("the bare device did not reach the device list");
  for (const ZuviDevice& added : *DeviceList::devices.value())
    if (std::find(listed.begin(), listed.end(), added) == listed.end()) return added;
  throw std::runtime_error("the bare device was not found in the device list");
}

// The product is kept in upgradables_ and not in products_, so it has no index for unplug or
// replug. The returned reference holds until TearDown.
zuvi::testing::UpgradableProduct& PageTest::plugUpgradable(zuvi::testing::DeviceProfile profile,
                                                           zuvi::testing::BootloaderConventions conventions,
                                                           bool inBootloader) {
  startLibrary();
  const auto listed = DeviceList::devices.value().value_or(std::vector<ZuviDevice>{});
  auto& product = *upgradables_.emplace_back(
      std::make_unique<zuvi::testing::UpgradableProduct>(*backend_, std::move(profile), conventions));
  if (inBootloader) {
    // The application may have joined the list before it left again.
    product.restart_into_bootloader();
    product.wait_in_bootloader(true);
    // The list size is no guide here, as the application may come and go. The bootloader is
    // recognised as a device that was not listed before and has no report id 0x21.
    const bool joined = processUntil([&] {
      for (const ZuviDevice& device : DeviceList::devices.value().value_or(std::vector<ZuviDevice>{}))
        if (!zuvi::api::hid::hid_api::HidDevice{device.uuid}.has_report_id(0x21) &&
            std::find(listed.begin(), listed.end(), device) == listed.end())
          return true;
      return false;
    });
    if (!joined) throw std::runtime_error("the bootloader did not reach the device list");
    return product;
  }
  awaitJoined(listed, product.profile().product_name);
  return product;
}

void PageTest::unplug(std::size_t index) {
  const std::size_t before = DeviceList::devices.value().value_or(std::vector<ZuviDevice>{}).size();
  backend_->unplug(products_.at(index).hid);
  // Cleared before the wait, so unplugAll does not unplug the product again even if the wait below
  // throws.
  plugged_.at(index) = false;
  if (!processUntil([&] { return DeviceList::devices.value()->size() + 1 == before; }))
    throw std::runtime_error("the unplugged product stayed in the device list");
}

ZuviDevice PageTest::replug(std::size_t index) {
  const auto listed = DeviceList::devices.value().value_or(std::vector<ZuviDevice>{});
  backend_->plug(products_.at(index).hid);
  plugged_.at(index) = true;
  // The serial number serves only to name the product in the error message.
  return awaitJoined(listed, products_.at(index).hid->config().serial_number.value_or("a product"));
}

void PageTest::unplugAll() {
  for (std::size_t index = 0; index < products_.size(); ++index)
    if (plugged_[index]) unplug(index);
}

// False as well while the list has published no set of changed devices yet.
bool PageTest::unsaved(const ZuviDevice& device) {
  const auto& marked = DeviceList::hasUnsavedChanges.value();
  return marked && marked->count(device.uuid) > 0;
}

// A request with an empty payload is not counted as a write, so reads of the same command drop
// out.
std::vector<zuvi::testing::Bytes> PageTest::writesOf(std::size_t product, std::uint8_t command) {
  std::vector<Bytes> writes;
  for (const auto& request : firmware(product).received())
    if (request.cmd == command && !request.payload.empty()) writes.push_back(request.payload);
  return writes;
}

bool PageTest::pressTheProfileKey(std::size_t index, const ZuviDevice& device, std::uint8_t profile) {
  // The library's workers write what the UI asked: every request asked
  // before the key reaches the device before it. They write in turn, so
  // once a probe asked now has reached the device, so has everything asked
  // before it. The probe asks a slot no device has (each press its own),
  // and nobody waits for its answer; it is among the last requests the
  // device keeps.
  static int presses = 0;
  // The number differs from press to press, so an earlier probe still among the kept requests is
  // not taken for this one. The first press gives 200, the 50th 249, and the 51st starts at 200
  // again.
  const auto probed = std::uint8_t(200 + presses++ % 50);
  (void)device.get_advanced_key(probed);
  const auto probeArrived = [&] {
    const auto received = firmware(index).received();
    // Limited to what is there: with 10 requests received all 10 are searched, and the start never
    // falls before the first.
    const std::size_t recent = std::min<std::size_t>(received.size(), 64);
    return std::any_of(received.end() - std::ptrdiff_t(recent), received.end(),
                       [&](const zuvi::testing::FirmwareRequest& request) {
                         return request.index == probed && request.payload.empty();
                       });
  };
  // Sleeping does not run this thread's event loop, so nothing queued for it is handled between
  // the probe and the key press. After two seconds the press goes ahead without the probe.
  QDeadlineTimer written(2000);
  while (!probeArrived() && !written.hasExpired()) QThread::msleep(1);
  const auto track = DeviceList::work(device)->profiles();
  // Read before the switch: a report that came in quickly would otherwise already be in the count,
  // and the wait below would miss it.
  const quint64 reports = track->reports();
  model(index).switch_profile(profile);
  QDeadlineTimer heard(2000);
  while (track->reports() == reports && !heard.hasExpired()) QThread::msleep(1);
  return track->reports() != reports;
}

zuvi::testing::Bytes PageTest::working(std::size_t product, std::uint8_t command, std::uint8_t index) {
  return model(product).record(command, index);
}

zuvi::testing::Bytes PageTest::stored(std::size_t product, std::uint8_t command, std::uint8_t index) {
  return model(product).stored_record(command, index);
}

// The stack takes ownership of the page, which lives until the window is destroyed, even after
// another page is shown.
QWidget* PageTest::show(QWidget* page) {
  navigator_->addWidget(page);
  navigator_->setCurrentWidget(page);
  window_->show();
  settle();
  return page;
}

// Needs window_, which is why SetUp calls it after building the window.
void PageTest::useTheme(bool dark) {
  AppTheme::isDarkTheme = dark;
  Themes::apply(window_.get(), dark ? Themes::darkMode() : Themes::lightMode());
  settle();
}

QString PageTest::grab(QWidget* widget, const QString& name) {
  settle();
  // The directory macro must be a string literal, since it is joined to "/" at compile time.
  const QString path = QStringLiteral(ZUVI_PAGES_SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
  widget->grab().save(path, "PNG");
  return path;
}

// The name "home" gives "home_light" and then "home_dark". The light theme is restored at the end,
// as SetUp left it.
std::vector<QString> PageTest::shoot(QWidget* widget, const QString& name) {
  std::vector<QString> paths;
  for (bool dark : {false, true}) {
    useTheme(dark);
    paths.push_back(grab(widget, name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"))));
  }
  useTheme(false);
  return paths;
}

// The dialog is opened anew for each theme. open must return while the dialog is still showing, so
// it cannot block until the dialog closes.
std::vector<QString> PageTest::shootDialog(const QString& name, const std::function<QDialog*()>& open) {
  std::vector<QString> paths;
  for (bool dark : {false, true}) {
    useTheme(dark);
    QDialog* dialog = open();
    settle();
    paths.push_back(grab(dialog, name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"))));
    dialog->close();
    settle();
  }
  useTheme(false);
  return paths;
}

// Covers the writers present at the time of the call; one added later is not waited for.
zuvi::runtime::Task<void> writersAskedSoFar(const ZuviDevice& device) {
  std::vector<zuvi::runtime::Task<void>> asked;
  for (const auto& writer : DeviceList::work(device)->writers()) asked.push_back(writer->askedSoFar());
  return allAnswered(std::move(asked));
}

void choose(const QWidget* root, const char* name, int value) {
  auto* dropdown = find<DropDownSingleSelection>(root, QString::fromLatin1(name));
  ASSERT_NE(dropdown, nullptr) << name;
  const auto& options = dropdown->options();
  const auto at = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == value; });
  ASSERT_NE(at, options.end()) << name << " offers no " << value;
  // Emits the combo box's signal as a user's choice would, without opening the popup. The position
  // in options serves as the row: for options 10, 20, 30 the value 30 emits 2.
  dropdown->comboBox()->activated(int(at - options.begin()));
}

namespace {
// The style option `slider` draws itself with.
struct SliderOption : QSlider {
  // initStyleOption is protected in QSlider. Naming it through a derived class is allowed and
  // yields a pointer to a QSlider member, which can then be applied to any slider without a cast.
  static QStyleOptionSlider of(const QSlider* slider) {
    QStyleOptionSlider option;
    (slider->*&SliderOption::initStyleOption)(&option);
    return option;
  }
};
}  // namespace

// Only the copied option gets the new position, so the slider itself does not move. The point is
// in the slider's own coordinates.
QPoint thumbPointOf(const QSlider* slider, int value) {
  QStyleOptionSlider option = SliderOption::of(slider);
  option.sliderPosition = value;
  return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

void dragSlider(QSlider* slider, const std::vector<int>& values, const std::function<void(int value)>& held) {
  QWindow* window = slider->window()->windowHandle();
  const auto at = [&](int value) { return slider->mapTo(slider->window(), thumbPointOf(slider, value)); };
  // The press lands on the thumb where it is now, so it grabs the handle and not the groove.
  QPoint last = at(slider->value());
  QTest::mouseMove(window, last);
  QTest::mousePress(window, Qt::LeftButton, {}, last);
  for (int value : values) {
    // Worked out anew for each value, since the layout may have shifted while the slider was
    // dragged.
    last = at(value);
    QTest::mouseMove(window, last);
    settle();
    // Called with the button still down, so a test can check what shows during the drag.
    if (held) held(value);
  }
  QTest::mouseRelease(window, Qt::LeftButton, {}, last);
  settle();
}

// Closed dialogs that still exist are passed over because they are not visible.
QDialog* openDialog(const QString& name) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible() && dialog->objectName() == name)
      return dialog;
  return nullptr;
}

// The events are built by hand because QTest's key helpers take no scan code. sendEvent delivers
// them before it returns, so they can live on the stack.
void pressPhysicalKey(QWidget* target, quint32 scanCode, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, scanCode, 0, 0, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, scanCode, 0, 0, text);
  QApplication::sendEvent(target, &release);
}

void expectNarrowsTo700(QWidget* window, const QWidget* page) {
  // Starts wide, so that the second resize really narrows the window. If the layout demands more
  // than 700, the window stays wider and the width check fails; vertical scroll bars are allowed.
  window->resize(1400, 800);
  settle();
  window->resize(700, 800);
  settle();
  EXPECT_LE(window->minimumSizeHint().width(), 700);
  EXPECT_EQ(window->width(), 700);
  for (const QScrollBar* bar : page->findChildren<QScrollBar*>())
    EXPECT_FALSE(bar->orientation() == Qt::Horizontal && bar->isVisible());
}

ConfigurationFrame* openFrame(const ZuviDevice& device) {
  ConfigurationFrame::open(device);
  // The frame of another device goes first, once a question about its
  // unsaved changes has been answered.
  const auto opened = [&] {
    ConfigurationFrame* frame = ConfigurationFrame::current();
    return frame && frame->device() == device ? frame : nullptr;
  };
  // The frame is looked up afresh on each poll, since the current one may be replaced while events
  // run.
  const bool read = processUntil([&] { return opened() && opened()->pageElement() != nullptr; });
  EXPECT_TRUE(read) << "the device's frame did not open";
  return read ? opened() : nullptr;
}

ConfigurationFrame* openFrame(const ZuviDevice& device, ConfigPage page) {
  ConfigurationFrame* frame = openFrame(device);
  if (!frame) return nullptr;
  frame->showPage(page);
  // Deletes what the page change left to deleteLater, so a later search by name does not find
  // widgets of the old page.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return frame;
}

// An empty result means either no message label or a label without text.
QString shortMessage(const QObject* root) {
  auto* message = find<QLabel>(root, QStringLiteral("shortMessage"));
  return message ? message->text() : QString();
}

QString toolTipText(const QWidget* widget) {
  // Non-breaking spaces become ordinary ones, so the text can be compared with a plainly typed
  // string.
  return QTextDocumentFragment::fromHtml(widget->toolTip()).toPlainText().replace(QChar::Nbsp, u' ');
}

bool toldOfDroppedEdits(const QObject* root) {
  const QString dropped = AppL10n::of().key_edits_dropped();
  return processUntil([&] { return shortMessage(root) == dropped; });
}

// Queues one write for each level, all built from a single read of the record, and hands the
// writer to the caller. If the read fails, the writer comes back with nothing queued and
// beforeTheWrites is not called.
std::unique_ptr<QObject> writeTriggerLevels(const ZuviDevice& device, std::optional<std::uint16_t> version, int key,
                                            const std::vector<int>& levels,
                                            const std::function<void()>& beforeTheWrites) {
  auto writer = std::make_unique<LatestWinsWriter>(nullptr, device);
  const auto record = program_test::await(device.get_analog_key_info2(std::uint8_t(key), version));
  EXPECT_TRUE(record.has_value()) << "analog key " << key;
  if (!record) return writer;
  beforeTheWrites();
  // The profile stamp is taken after the callback and shared by all the writes, so they belong to
  // the profile in force once the callback is done.
  const LatestWinsWriter::PerProfile profile{DeviceList::work(device)->profiles()->stamp(), {}};
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // Each write gets its own copy: levels 10 and 20 become place 0 with 10 and place 1 with 20,
    // and the record read stays unchanged.
    auto edited = record->deep_clone();
    edited.trigger_level(std::uint16_t(levels[i]));
    // Each its own place in line: none replaces another.
    writer->write(
        int(i),
        [device, version, key, copy = std::move(edited)] {
          return answered(device.set_analog_key_info2(std::uint8_t(key), copy, version));
        },
        profile);
  }
  return writer;
}

ShortMessageWatch::ShortMessageWatch(std::function<void(const QString& text)> shown) : shown_(std::move(shown)) {
  qApp->installEventFilter(this);
}

ShortMessageWatch::~ShortMessageWatch() { qApp->removeEventFilter(this); }

// Reports the text a label has when it shows; a change of text while it stays visible is not
// reported.
bool ShortMessageWatch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("shortMessage"))
    if (auto* label = qobject_cast<QLabel*>(watched)) shown_(label->text());
  return false;
}

QWidget* widgetUnder(const QWidget* widget, QPoint local) {
  QWidget* top = widget->window();
  QWidget* hit = top->childAt(widget->mapTo(top, local));
  // childAt gives null where no child lies, and the window itself is then what is under the point.
  return hit ? hit : top;
}

// Tells whether the press met the widget or something inside it. The click is sent either way, to
// whatever lies at that place. Without local the widget's centre is used.
bool clickThroughTheWindow(QWidget* widget, std::optional<QPoint> local, const std::function<void()>& beforePress) {
  // Events run before the press and may destroy the widget; the pointer then turns null and the
  // result is false.
  const QPointer<QWidget> target(widget);
  QWidget* top = widget->window();
  const QPoint inWindow = widget->mapTo(top, local.value_or(widget->rect().center()));
  // A click into a window the window system has not activated (the
  // offscreen one leaves it so when a popup or dialog closes) activates it,
  // as a desktop does.
  if (QApplication::activeWindow() != top) {
    top->activateWindow();
    // A window left inactive still takes the click below.
    (void)QTest::qWaitForWindowActive(top, 1000);
  }
  // The pointer comes to the place first (the program runs meanwhile), and
  // what shows there then takes the press.
  QTest::mouseMove(top->windowHandle(), inWindow);
  if (beforePress) beforePress();
  QWidget* hit = top->childAt(inWindow);
  // Decided before the click, which may itself delete the widget or move it.
  const bool reached = target && hit && (hit == target || target->isAncestorOf(hit));
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, inWindow);
  return reached;
}

// positions are indexes into the page's key layouts. The first key is clicked plainly and the
// others with Ctrl held; with no positions the button for all keys is used. False means the button
// is missing or the click did not reach it.
bool startCalibration(AnalogKeyConfig* page, const std::vector<std::size_t>& positions) {
  Keyboard* keyboard = page->keyboard();
  for (std::size_t i = 0; i < positions.size(); ++i) {
    // Ctrl is sent as a key event because the click that follows carries no modifiers.
    if (i > 0) QTest::keyPress(keyboard, Qt::Key_Control);
    clickThroughTheWindow(keyboard, hand_checks::bringKeyIntoView(keyboard, page->keyLayouts().at(positions[i])));
    if (i > 0) QTest::keyRelease(keyboard, Qt::Key_Control);
    // Two taps within the double-tap time would count as one.
    QTest::qWait(320);
  }
  auto* calibrate = page->findChild<QAbstractButton*>(positions.empty() ? "calibrateAllButton" : "calibrateButton");
  if (!calibrate) return false;
  // The click goes to a place in the window, so the button must be scrolled into view first.
  hand_checks::bringIntoView(calibrate);
  return clickThroughTheWindow(calibrate);
}

void typeIntoTheFocus(const QString& keys) {
  for (const QChar key : keys) {
    // Asked again for each key, because a key may move the focus. If nothing has the focus, the
    // remaining keys are dropped.
    QWidget* focused = QApplication::focusWidget();
    if (!focused) return;
    // Characters outside Latin-1 turn into 0 here, so keys should hold Latin-1 text only.
    QTest::keyClick(focused, key.toLatin1());
  }
}

// Sends https addresses opened through QDesktopServices to this object's open slot and not to a
// browser; other schemes are unaffected. The handler is removed on destruction, so no call goes to
// a dead object.
UrlRecorder::UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
UrlRecorder::~UrlRecorder() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

}  // namespace page_test
