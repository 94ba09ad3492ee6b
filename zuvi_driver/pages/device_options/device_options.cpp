/*
 * Reads the device's option record, shows a row for each option listed for it, and writes the
 * record back whole after an edit. A row's callback changes the record held in memory, then
 * setDeviceOptions() queues a copy of it for the device. Since the record is kept up to date, the
 * rows can be thrown away and built again from it when the language or the theme changes. The
 * firmware versions are looked up once the page is showing and go to the header alone. Flows that
 * wait check afterwards that their load is still the current one, or that the page still exists,
 * before they touch it.
 */
#include "pages/device_options/device_options.hpp"

#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "device_context/device_configuration.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/device_options/device_maintenance.hpp"
#include "pages/device_options/firmware_header.hpp"
#include "pages/device_options/multisampling_slider.hpp"
#include "pages/device_options/options_dialogs.hpp"
#include "pages/device_options/pc_screen_rect.hpp"
#include "services/device_list/device_list.hpp"
#include "services/firmware/firmware_site.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/common/option_row.hpp"
#include "widgets/common/short_message.hpp"
#include "widgets/page/page_scroll_area.hpp"
#include "zuvi/api/hid/hid_api.hpp"

using device_options::OptionRow;
using zuvi::runtime::Task;

namespace {

using Lookup = std::optional<FirmwareOnSite>;

// The installed firmware lookup; without one, nothing is listed.
Task<Lookup> lookUp(FirmwareSite* site, int productId, int modelCode, const QString& channelBase) {
  // Without a site the answer is a task that is already done, so the caller awaits both cases
  // alike.
  if (site) return site->hasFirmwareOnSite(productId, modelCode, channelBase);
  return Task<Lookup>::ready(std::nullopt);
}

// Nothing found stays nothing, so the header can tell it from a version number.
std::optional<std::uint16_t> versionOf(const Lookup& found) {
  return found ? std::optional<std::uint16_t>(found->version) : std::nullopt;
}

}  // namespace

// The scroll area is made once and stays for the page's life; rebuild() only exchanges the widget
// inside it.
DeviceOptions::DeviceOptions(DeviceConfiguration& config, QWidget* parent)
    : DevicePage(config, ConfigPage::deviceOption, Reload::never, parent),
      scroll_(newPageScrollArea()),
      writer_(this, config.device(), {}, [this](bool ok) {
        // Edits do not wait for their write, so a failure is reported here, apart from the row
        // that caused it.
        if (!ok) writeFailed();
      }) {
  scroll_->setObjectName(QStringLiteral("optionsScroll"));
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setContent(scroll_);

  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &DeviceOptions::scheduleRebuild);
  start();
}

// ---- Loading ----

UiFlow DeviceOptions::load(int generation) {
  // A newer load may have begun during either wait, so the generation is checked before anything
  // is stored or shown; an outdated load ends without a trace. Only the option record is
  // essential: without it the page shows its failure, while the device information is taken as it
  // comes.
  const auto options = co_await onUi(config().device().get_optional_bytes(), this);
  if (!isCurrent(generation)) co_return;
  if (!options) co_return showFailure();
  const auto info = co_await onUi(config().device().get_device_info(), this);
  if (!isCurrent(generation)) co_return;
  optionalBytes_ = options;
  deviceInfo_ = info;
  // Forgets the versions of an earlier load, so that the new header does not show them while the
  // lookup runs.
  versions_ = {};
  rebuild();
  showContent();
  // Not awaited: the options can be used while the firmware site is still answering.
  loadFirmwareVersions(generation, device_options::lookupModelCode(deviceInfo_, config().modelCode()));
}

// Both tasks are created before the first wait, so the whole takes about as long as the slower
// one. One generation check after both is enough, since no member is touched between the waits.
UiFlow DeviceOptions::loadFirmwareVersions(int generation, int modelCode) {
  const auto& system = config().systemInfo();
  const int productId =
      device_options::lookupProductId(system ? system->pid() : std::nullopt, config().usbProductId());
  // Both lookups run at once; the page takes their answers together.
  FirmwareSite* site = config().firmwareSite();
  auto stable = lookUp(site, productId, modelCode, config().firmwareChannelBase(FirmwareChannel::stable));
  auto nightly = lookUp(site, productId, modelCode, config().firmwareChannelBase(FirmwareChannel::nightly));
  const Lookup stableFound = co_await onUi(std::move(stable), this);
  const Lookup nightlyFound = co_await onUi(std::move(nightly), this);
  if (!isCurrent(generation)) co_return;
  versions_ = {false, versionOf(stableFound), versionOf(nightlyFound)};
  // Only the header is refreshed; the rows stay, and with them whatever the user is doing there.
  if (header_) header_->refresh(deviceInfo_, versions_);
}

// ---- Writing ----

// One record: its newest copy waits in place of an older one.
void DeviceOptions::setDeviceOptions() {
  // Before the first load there is no record to send.
  if (!optionalBytes_) return;
  // Marks the configuration changed when the edit is made, without waiting for the write's result.
  config().configChanged();
  // A copy: the next edit must not change what this write sends.
  writer_.write([device = config().device(), record = optionalBytes_->deep_clone()] {
    return answered(device.set_optional_bytes(record));
  });
}

// The speed is stored in the record and sent whether or not the user then agrees to restart.
// Choosing the speed already set sends the record again but asks nothing: from 1 to 1 ends after
// the write, from 1 to 0 goes on to the prompt.
UiFlow DeviceOptions::chooseUsbSpeed(int speed) {
  // Must be read before the next line overwrites it. A record without a speed counts as 0.
  const int previous = optionalBytes_->usb_speed().value_or(0);
  optionalBytes_->usb_speed(static_cast<std::uint8_t>(speed));
  setDeviceOptions();
  if (speed == previous) co_return;

  // Turns the prompt's callback into something this flow can await; a refusal ends the flow with
  // the speed still changed in the record.
  zuvi::runtime::Promise<bool> asked;
  showRebootPrompt(this, [asked](bool confirmed) mutable { asked.set(confirmed); });
  if (!co_await onUi(asked.task(), this)) co_return;
  // The device takes the new speed when it restarts: it must have stored
  // the record first, or it would come back at the old speed.
  const auto device = config().device();
  // The page may be gone when the save ends. After that wait only the copied device and this
  // guarded pointer are used, so the restart still happens without the page, while the failure
  // message needs it.
  const QPointer<DeviceOptions> self(this);
  if (!co_await onUi(config().work().save())) {
    if (self) showShortMessage(self, AppL10n::of().save_failed());
    co_return;
  }
  device.reboot();
}

// The prompt is told whether there are unsaved changes. Nothing is done to the device until the
// user confirms, and by then the page may have been destroyed, hence the guarded pointer.
void DeviceOptions::askUpgrade(FirmwareChannel channel, const QString& choice) {
  showUpgradeConfirm(this, choice, config().hasUnsavedChanges(),
                     [self = QPointer<DeviceOptions>(this), channel](bool confirmed) {
                       if (!confirmed || !self) return;
                       // Read when the device has left for its bootloader.
                       DeviceSession* session = DeviceList::session(self->config().device());
                       // Without a session there is nowhere to keep the chosen channel, so the
                       // device is not sent to its bootloader.
                       if (!session) return;
                       // Channel and product id are stored before into_bootloader() is called, so
                       // they are in place however soon the device leaves. A product id that
                       // cannot be read is kept as 0.
                       session->pendingFirmwareChannel = channel;
                       const auto pid = zuvi::api::hid::hid_api::HidDevice{self->config().device().uuid}.pid();
                       session->pendingFirmwareProductId = pid ? *pid : 0;
                       self->config().device().into_bootloader();
                     });
}

// ---- Building ----

void DeviceOptions::changeEvent(QEvent* event) {
  // The theme changed: the rows take its colours.
  if (event->type() == QEvent::PaletteChange) scheduleRebuild();
  QWidget::changeEvent(event);
}

// Gathers several requests into one rebuild: a language and a palette change in the same pass of
// the event loop build the rows once. Waiting for the loop also means that no row is deleted in
// the middle of the event that asked for it. The timer is bound to the page and dies with it.
void DeviceOptions::scheduleRebuild() {
  if (rebuildPending_) return;
  rebuildPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared first, so that a request made during the rebuild schedules another one.
    rebuildPending_ = false;
    rebuild();
  });
}

// Makes all the rows anew from the record in memory, without asking the device. Edits not yet
// saved therefore survive, and so does the scroll position.
void DeviceOptions::rebuild() {
  if (!optionalBytes_) return;
  const int scrolled = scroll_->verticalScrollBar()->value();
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("optionsContent"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, ui::kPageMargin);
  column->setSpacing(ui::kSpaceS);

  header_ = new FirmwareHeader([this](FirmwareChannel channel, const QString& choice) { askUpgrade(channel, choice); });
  header_->refresh(deviceInfo_, versions_);
  column->addWidget(header_);
  column->addSpacing(ui::kSpaceS);
  for (OptionRow row : device_options::shownRows(*optionalBytes_)) addRow(column, row);
  column->addSpacing(ui::kSpaceL);
  // The profile is asked for when the maintenance buttons need it, not now, so a profile picked
  // after this build is the one they get.
  column->addWidget(new DeviceMaintenance(config(), [this] { return profileShown(); }));
  column->addStretch(1);

  // takeWidget() hands the old content over to the caller, so it has to be deleted here; on the
  // first build it returns null, which delete accepts. header_ already points into the new
  // content.
  delete scroll_->takeWidget();
  scroll_->setWidget(content);
  // The scroll bar limits the value to its range, so a position beyond the end of shorter content
  // does no harm.
  scroll_->verticalScrollBar()->setValue(scrolled);
}

// The fields a row needs are dereferenced unchecked: call this only for rows from shownRows() on
// the same record. The values are read once, while building; later edits go from the row to the
// record, not back.
void DeviceOptions::addRow(QVBoxLayout* column, OptionRow row) {
  const AppL10n texts = AppL10n::of();
  const OptionalBytes& r = *optionalBytes_;
  QWidget* built = nullptr;
  switch (row) {
    case OptionRow::keyboardLanguage:
      built = singleChoiceRow(texts.language(), "keyboardLanguage", DeviceOptionArgs::language(),
                              *r.keyboard_language_select_range(), *r.keyboard_language(), [this](int choice) {
                                optionalBytes_->keyboard_language(static_cast<std::uint8_t>(choice));
                                setDeviceOptions();
                              });
      break;
    case OptionRow::pcScreenRect:
      // The callback carries no value, unlike those of the other rows: it only sends the record.
      built = new PcScreenRect(r, [this] { setDeviceOptions(); });
      break;
    case OptionRow::screenTimeout:
      built = numberRow(texts.screen_overtime(), "lcdTimeout", *r.lcd_timeout(), {0, *r.lcd_timeout_range()},
                        [this](int value) {
                          optionalBytes_->lcd_timeout(static_cast<std::uint8_t>(value));
                          setDeviceOptions();
                        });
      break;
    case OptionRow::usbSpeed:
      // Goes through chooseUsbSpeed() instead of writing directly, because a new speed also calls
      // for a restart.
      built = singleChoiceRow(texts.usb_speed(), "usbSpeed", DeviceOptionArgs::usbSpeed(),
                              *r.usb_speed_select_range(), *r.usb_speed(),
                              [this](int choice) { chooseUsbSpeed(choice); });
      break;
    case OptionRow::devFeature0:
      built = featureRow(texts.device_features(), "devFeature0", DeviceOptionArgs::devFeature0(),
                         *r.dev_feature_selection_0_selectable(), *r.dev_feature_selection_0(),
                         [this](std::uint8_t value) {
                           optionalBytes_->dev_feature_selection_0(value);
                           setDeviceOptions();
                         });
      break;
    case OptionRow::devFeature1:
      built = featureRow(texts.device_features_more(), "devFeature1", DeviceOptionArgs::devFeature1(),
                         *r.dev_feature_selection_1_selectable(), *r.dev_feature_selection_1(),
                         [this](std::uint8_t value) {
                           optionalBytes_->dev_feature_selection_1(value);
                           setDeviceOptions();
                         });
      break;
    case OptionRow::hidFeature0:
      built = featureRow(texts.hid_features(), "hidFeature0", DeviceOptionArgs::hidFeature0(),
                         *r.hid_feature_selection_0_selectable(), *r.hid_feature_selection_0(),
                         [this](std::uint8_t value) {
                           optionalBytes_->hid_feature_selection_0(value);
                           setDeviceOptions();
                         });
      break;
    case OptionRow::releaseDelay:
      // The lower end is 1 here, while the screen timeout starts at 0; both upper ends come from
      // the device's record.
      built = numberRow(texts.release_delay(), "keyReleaseDelay", *r.key_release_delay(),
                        {1, *r.key_release_delay_range()}, [this](int value) {
                          optionalBytes_->key_release_delay(static_cast<std::uint8_t>(value));
                          setDeviceOptions();
                        });
      break;
    case OptionRow::keyboardLayout:
      built = singleChoiceRow(texts.keyboard_layout(), "keyboardLayout", DeviceOptionArgs::keyboardLayout(),
                              *r.keyboard_layout_select_range(), *r.keyboard_layout(), [this](int choice) {
                                optionalBytes_->keyboard_layout(static_cast<std::uint8_t>(choice));
                                setDeviceOptions();
                              });
      break;
    case OptionRow::multisampling: {
      // The record follows the slider; the device gets where it settles.
      auto* slider = new MultisamplingSlider(
          *r.hk_multisampling(), *r.hk_multisampling_select_range(),
          [this](int position) { optionalBytes_->hk_multisampling(static_cast<std::uint8_t>(position)); },
          [this] { setDeviceOptions(); });
      built = buildOption(texts.multisampling(), slider);
      break;
    }
  }
  column->addWidget(built);
}

// `selectRange` comes from the device's record and decides, with the names, which choices the list
// offers.
QWidget* DeviceOptions::singleChoiceRow(const QString& label, const char* name, const DeviceOptionArgs::Names& names,
                                        std::uint8_t selectRange, std::uint8_t value,
                                        std::function<void(int)> onChosen) {
  auto* list = new DropDownSingleSelection(QString(), value, std::move(onChosen),
                                           device_options::singleChoices(names, selectRange));
  list->setObjectName(QString::fromLatin1(name));
  return buildOption(label, list);
}

// Several options share one byte. `mask` limits what is listed and ticked, and after a change
// orOfChoices() folds the ticked entries into the single byte that `onChanged` stores.
QWidget* DeviceOptions::featureRow(const QString& label, const char* name, const DeviceOptionArgs::Names& names,
                                   std::uint8_t mask, std::uint8_t value,
                                   std::function<void(std::uint8_t)> onChanged) {
  auto* list = new DropdownMultiSelection(
      QString(), device_options::maskChoices(names, mask), device_options::chosenBits(value, mask),
      [onChanged = std::move(onChanged)](const std::vector<int>& chosen) {
        onChanged(device_options::orOfChoices(chosen));
      });
  list->setObjectName(QString::fromLatin1(name));
  return buildOption(label, list);
}

// `range` holds the lowest and the highest value, in that order. The callers narrow the chosen
// number to a byte, so the range has to stay within 0 to 255.
QWidget* DeviceOptions::numberRow(const QString& label, const char* name, int value, std::pair<int, int> range,
                                  std::function<void(int)> onChanged) {
  auto* number = new NumberOptions(value, QString(), std::move(onChanged), range);
  number->setObjectName(QString::fromLatin1(name));
  return buildOption(label, number);
}
