/*
 * Shows one device: header, profile selectors, menus and the page chosen, in a wide or a narrow
 * layout. The constructor builds the empty frame, hooks up its listeners and then opens the
 * configuration; onLoaded() fills in the rest once the device is read. Switching pages goes from
 * showPage() through the shown page's consent to replacePage(), and leaving goes from leave()
 * through that same consent and the question about unsaved changes to dismiss(). Dialogs and
 * device writes answer later, so their continuations first check that the frame still exists and
 * is not gone().
 */
#include "pages/configuration_frame/configuration_frame.hpp"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "device_context/device_configuration.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/configuration_frame/device_header.hpp"
#include "pages/configuration_frame/drawer.hpp"
#include "pages/configuration_frame/frame_bar.hpp"
#include "pages/configuration_frame/frame_model.hpp"
#include "pages/configuration_frame/menu_assets_updater.hpp"
#include "pages/configuration_frame/profile_pick.hpp"
#include "pages/configuration_frame/profile_selector.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/app_bar/app_bar_actions.hpp"
#include "widgets/app_bar/translator_buttons.hpp"
#include "widgets/common/battery_level.hpp"
#include "widgets/common/focused_edit.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/navigation.hpp"
#include "widgets/common/popup_windows.hpp"
#include "widgets/common/short_message.hpp"
#include "widgets/page/device_page.hpp"
#include "widgets/page/page_state_view.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

using zuvi::runtime::Promise;
using zuvi::runtime::Task;

namespace {

// The frame above the start screen; only one is open at a time.
QPointer<ConfigurationFrame>& openFrame() {
  // A QPointer turns null when the frame is deleted, so current() never meets a dangling pointer.
  static QPointer<ConfigurationFrame> frame;
  return frame;
}

ConfigurationFrame::PageBuilder& pageBuilder() {
  static ConfigurationFrame::PageBuilder build;
  return build;
}

}  // namespace

void ConfigurationFrame::setPageBuilder(PageBuilder build) { pageBuilder() = std::move(build); }

ConfigurationFrame* ConfigurationFrame::current() {
  ConfigurationFrame* frame = openFrame();
  // A frame that was dismissed but not yet deleted counts as closed, so open() can push a new one
  // straight away.
  return frame && !frame->gone() ? frame : nullptr;
}

void ConfigurationFrame::open(ZuviDevice device, int modelCode) {
  const auto push = [device, modelCode] { pushPage(new ConfigurationFrame(device, modelCode)); };
  // With no frame open the new one is pushed at once. With another device's frame open, push runs
  // only after that frame has really been left, so a user who chooses to stay keeps it. For the
  // device already shown nothing happens.
  ConfigurationFrame* shown = current();
  if (!shown) {
    push();
    return;
  }
  if (shown->device() != device) shown->leave(push);
}

ConfigurationFrame::ConfigurationFrame(ZuviDevice device, int modelCode, QWidget* parent)
    : QWidget(parent), device_(device), config_(std::make_unique<DeviceConfiguration>(device, modelCode)) {
  setObjectName(QStringLiteral("configurationFrame"));
  openFrame() = this;
  // The callback captures nothing and asks current() each time, so it may stay set after this
  // frame is gone.
  BatteryLevel::openPageDevice = [] {
    ConfigurationFrame* frame = current();
    return frame ? std::optional<ZuviDevice>(frame->device()) : std::nullopt;
  };

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // drawer_ is made further down. The callback reads the member when the menu button is tapped, by
  // which time it is set.
  bar_ = new FrameBar([this] { leave(); }, [this] { drawer_->open(); });
  header_ = new DeviceHeader(*config_, [this] { editName(); }, [this] { editUsbId(true); },
                             [this] { editUsbId(false); });
  bar_->setHeader(header_);
  for (QWidget* button : app_bar_actions::globalButtons(this, [this] {
         // Developer mode may have changed what the menu and header offer.
         if (!config_->loaded.value().value_or(false)) return;
         rebuildMenus();
         header_->refresh(narrow_);
       }))
    bar_->actionsRow()->addWidget(button);
  column->addWidget(bar_);
  buildBody();
  column->addWidget(body_, 1);
  drawer_ = new Drawer(this);
  new TranslatorButtons(this);

  cpuListener_ = config_->cpuUsage.listen([this](const auto&) { refreshCpuUsage(); });
  loadedListener_ = config_->loaded.listen([this](const std::optional<bool>& loaded) {
    if (loaded.value_or(false)) onLoaded();
  }, /*invokeNow=*/false);
  failedListener_ = config_->openFailed.listen([this](const std::optional<bool>& failed) {
    if (failed.value_or(false)) body_->showFailure();
  }, /*invokeNow=*/false);
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &ConfigurationFrame::refreshTexts);

  // The device leaving closes the frame.
  QPointer<ConfigurationFrame> self(this);
  connectionListener_ = std::make_shared<DeviceList::ConnectionListener>([self](ZuviDevice, bool connected) {
    // No question is asked here, neither the page's nor the one about unsaved changes: the device
    // to save to has gone.
    if (!connected && self) self->dismiss();
  });
  DeviceList::addDeviceConnectionListener(device_, connectionListener_);

  // The three callbacks give it the page shown at the time of asking, mark the picked profile in
  // whichever selectors exist, and report a failure.
  profilePick_ = new ProfilePick(*config_,
                                 {[this] { return page_; },
                                  [this](std::optional<int> picked) {
                                    if (profileButtons_) profileButtons_->showPicked(picked);
                                    if (profileDropdown_) profileDropdown_->showPicked(picked);
                                  },
                                  [this] {
                                    if (!gone()) showFailure();
                                  }},
                                 this);

  // resizeEvent lays out anew only when the width crosses the threshold, so the first layout has
  // to be set here.
  narrow_ = frame_model::isNarrow(width());
  applyLayout();
  refreshTexts();
  // Comes last, so that the outcome finds the listeners and widgets in place.
  config_->open();
}

ConfigurationFrame::~ConfigurationFrame() {
  // Dialogs closed below answer into a frame that is gone.
  dismissed_ = true;
  // The listeners go first, so that nothing below can call back into a half-destroyed frame.
  DeviceList::removeDeviceConnectionListener(device_, connectionListener_);
  loadedListener_->cancel();
  failedListener_->cancel();
  cpuListener_->cancel();
  config_->close();
  for (const auto& dialog : dialogs_)
    if (dialog) dialog->close();
  // The pages and elements hold the context: they go before it does.
  qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  // Null if dismiss() has already deleted it, which delete allows.
  delete menuAssets_;
  delete profilePick_;
}

void ConfigurationFrame::buildBody() {
  // Trying again shows the loading state first; the loaded and openFailed listeners then bring the
  // outcome.
  body_ = new PageStateView([this] {
    body_->showLoading();
    config_->retryOpen();
  });

  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  narrowRow_ = new QWidget;
  narrowRow_->setObjectName(QStringLiteral("narrowRow"));
  auto* narrowLayout = new QHBoxLayout(narrowRow_);
  // Its edges line up with the page's below it.
  narrowLayout->setContentsMargins(ui::kPageMargin, ui::kSpaceS, ui::kPageMargin, 0);
  narrowCpu_ = new QLabel;
  narrowCpu_->setObjectName(QStringLiteral("narrowCpuUsage"));
  narrowCpu_->setTextFormat(Qt::PlainText);
  narrowLayout->addWidget(narrowCpu_);
  narrowLayout->addStretch(1);
  narrowProfileSlot_ = new QHBoxLayout;
  narrowLayout->addLayout(narrowProfileSlot_);
  column->addWidget(narrowRow_);
  mainRow_ = new QHBoxLayout;
  mainRow_->setContentsMargins(0, 0, 0, 0);
  mainRow_->setSpacing(0);
  column->addLayout(mainRow_, 1);
  body_->setContent(content_);
}

// Fills the frame with what depends on the device's data. The page comes after the menus so that
// it can be selected in them, and the body turns to the content once the page is in it.
void ConfigurationFrame::onLoaded() {
  if (gone()) return;
  if (frame_model::showsBattery(config_->deviceInfo()))
    bar_->batterySlot()->addWidget(BatteryLevel::batteryWidget(device_));
  rebuildMenus();
  rebuildProfiles();
  // currentPage_ is the page last asked for while the device was still being read; showPage had
  // only noted it.
  showPage(currentPage_);
  body_->showContent();
  applyLayout();
  refreshTexts();
  menuAssets_ = new MenuAssetsUpdater(*config_, this);
  menuAssets_->start();
}

void ConfigurationFrame::rebuildMenus() {
  auto* menu = new SideMenu(
      *config_, currentPage_, /*inDrawer=*/false, [this](ConfigPage page) { showPage(page); },
      [this](bool ok) { reportSave(ok); });
  if (sideMenu_) {
    // replaceWidget returns the old layout item, which is the caller's to delete, but leaves the
    // old menu itself alive. That one goes by deleteLater, since the rebuild may have been started
    // from within it.
    delete mainRow_->replaceWidget(sideMenu_, menu);
    sideMenu_->deleteLater();
  } else {
    mainRow_->insertWidget(0, menu);
  }
  sideMenu_ = menu;
  // In the narrow layout the menu lives in the drawer only.
  sideMenu_->setVisible(!narrow_);
  drawer_->setContent(new SideMenu(
      *config_, currentPage_, /*inDrawer=*/true,
      [this](ConfigPage page) {
        showPage(page);
        drawer_->close();
      },
      [this](bool ok) { reportSave(ok); }));
}

// rebuildMenus puts nothing but a SideMenu into the drawer, which the cast relies on. Until then
// there may be no content, so the result is tested before use.
SideMenu* ConfigurationFrame::drawerMenu() const { return static_cast<SideMenu*>(drawer_->content()); }

void ConfigurationFrame::rebuildProfiles() {
  delete profileButtons_;
  delete profileDropdown_;
  profileButtons_ = nullptr;
  profileDropdown_ = nullptr;
  // With a single profile there is nothing to choose. Both pointers stay null, and their users
  // test for that.
  if (config_->profileCount() <= 1) return;
  // Both selectors are made whatever the width: the buttons for the wide layout, the dropdown for
  // the narrow row. A resize then just shows or hides them.
  profileButtons_ = new ProfileButtons(*config_, [this](int index) { pickProfile(index); });
  bar_->setTabs(profileButtons_);
  profileDropdown_ = new ProfileDropdown(*config_, [this](int index) { pickProfile(index); });
  narrowProfileSlot_->addWidget(profileDropdown_);
}

void ConfigurationFrame::showPage(ConfigPage page) {
  if (!config_->loaded.value().value_or(false)) {
    currentPage_ = page;  // built once the device is read
    return;
  }
  // The menu never takes the focus: the page's focused field hands its edit
  // on while the page is whole, and the next page reads it.
  handOnFocusedEdit(this);
  // The menus show the page shown until it has gone.
  selectInMenus(currentPage_);
  QPointer<ConfigurationFrame> self(this);
  // The page may answer at once or after a dialog. If the user stays, replacePage is not called
  // and currentPage_ still names the page shown.
  askShownPageBeforeLeaving([self, page] {
    if (self && !self->gone()) self->replacePage(page);
  });
}

// Swaps the page without asking; showPage has done that.
void ConfigurationFrame::replacePage(ConfigPage page) {
  currentPage_ = page;
  // The page shown ends its work on the device before the next one reads it.
  leaveShownPage();
  // With no builder set, an empty widget takes the page's place.
  QWidget* element = pageBuilder() ? pageBuilder()(page, *config_) : new QWidget;
  if (page_) {
    delete mainRow_->replaceWidget(page_, element);
    // Hidden at once: it is deleted only once control returns to the event
    // loop, and would be drawn under the new page until then.
    page_->hide();
    page_->deleteLater();
  } else {
    mainRow_->addWidget(element, 1);
  }
  page_ = element;
  // profilePick_ gets the page through a callback that reads page_, so it is told only after page_
  // points to the new one.
  profilePick_->pageShown();
  selectInMenus(page);
}

void ConfigurationFrame::selectInMenus(ConfigPage page) {
  if (sideMenu_) sideMenu_->setSelectedPage(page);
  if (SideMenu* menu = drawerMenu()) menu->setSelectedPage(page);
}

// Calls `go` at once if the page is no DevicePage or the frame is gone; otherwise the page decides
// between `go` and `stay`, perhaps much later. Callers therefore guard what `go` captures.
void ConfigurationFrame::askShownPageBeforeLeaving(std::function<void()> go, std::function<void()> stay) {
  if (auto* shown = dynamic_cast<DevicePage*>(page_); shown && !gone())
    shown->askBeforeLeaving(std::move(go), std::move(stay));
  else
    go();
}

void ConfigurationFrame::leaveShownPage() {
  if (auto* shown = dynamic_cast<DevicePage*>(page_)) shown->leave();
}

void ConfigurationFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool narrow = frame_model::isNarrow(event->size().width());
  // A resize that stays on the same side of the threshold needs no new layout.
  if (narrow == narrow_) return;
  narrow_ = narrow;
  applyLayout();
}

QSize ConfigurationFrame::minimumSizeHint() const {
  QSize hint = QWidget::minimumSizeHint();
  if (!page_) return hint;
  // What the narrow layout needs, wide or narrow: a least width that stays
  // when the frame turns narrow leaves nothing for the window to catch up
  // with.
  hint.setWidth(std::max({bar_->narrowMinimumWidth(), narrowRow_->minimumSizeHint().width(),
                          page_->minimumSizeHint().width()}));
  return hint;
}

void ConfigurationFrame::applyLayout() {
  // Published through the configuration, so that whoever holds it can follow the layout too.
  config_->isNarrow.set(narrow_);
  const bool loaded = config_->loaded.value().value_or(false);
  // The menu button and the CPU area need a loaded device; the narrow row depends on the width
  // alone.
  bar_->menuButton()->setVisible(narrow_ && loaded);
  bar_->cpuArea()->setVisible(!narrow_ && loaded);
  narrowRow_->setVisible(narrow_);
  if (sideMenu_) sideMenu_->setVisible(!narrow_);
  if (profileButtons_) profileButtons_->setVisible(!narrow_);
  // In the wide layout the side menu is back, so an open drawer would show the same menu twice.
  if (!narrow_) drawer_->close();
  header_->refresh(narrow_);
}

void ConfigurationFrame::refreshTexts() {
  refreshCpuUsage();
  header_->refresh(narrow_);
}

void ConfigurationFrame::refreshCpuUsage() {
  const QString cpu = frame_model::cpuUsageText(config_->cpuUsage.value().value_or(0), AppL10n::of());
  bar_->cpuUsage()->setText(cpu);
  // Both labels are kept current, so the one hidden now is right when the layout changes.
  narrowCpu_->setText(cpu);
}

void ConfigurationFrame::reportSave(bool ok) {
  if (gone()) return;
  const AppL10n l10n = AppL10n::of();
  showShortMessage(this, ok ? l10n.save_success() : l10n.save_failed());
}

void ConfigurationFrame::pickProfile(int index) {
  // An edit still held by a field belongs to the profile it was made in.
  handOnFocusedEdit(this);
  profilePick_->pick(index);
}

void ConfigurationFrame::showFailure() { showShortMessage(this, AppL10n::of().fw_manual_device_comm_failed()); }

// Remembers an open dialog so that dismiss() and the destructor can close it. Entries whose dialog
// has been deleted are dropped first, which keeps the list from growing with each edit.
QDialog* ConfigurationFrame::track(QDialog* dialog) {
  std::erase_if(dialogs_, [](const QPointer<QDialog>& shown) { return shown.isNull(); });
  dialogs_.emplace_back(dialog);
  return dialog;
}

void ConfigurationFrame::editName() {
  if (!config_->deviceName() || config_->deviceNameLength() == 0) return;
  QPointer<ConfigurationFrame> self(this);
  // The wide layout edits the name alone here, and each id has its own dialog through editUsbId.
  // The narrow one offers all of them in a single dialog.
  if (!narrow_) {
    track(showTextFieldDialog(this, AppL10n::of().api_0x01(), *config_->deviceName(),
                              {device_edit::deviceNameFilter(config_->deviceNameLength())},
                              [self](std::optional<QString> text) {
                                if (self && !self->gone() && text) self->runRename(*text);
                              }));
    return;
  }
  // The ids are offered in developer mode only, and only if both are held, which makes reading
  // them below valid.
  const bool showIds = config_->devMode() && config_->hasApi(zuvi::api::zuvi_device::device::cmd::kSystemInfo) &&
                       config_->systemInfo() && config_->heldVendorId() && config_->heldProductId();
  DeviceEditFields fields{*config_->deviceName(), {}, {}};
  if (showIds) {
    fields.vid = device_edit::usbIdText(*config_->heldVendorId());
    fields.pid = device_edit::usbIdText(*config_->heldProductId());
  }
  const auto edited = [self, showIds](std::optional<DeviceEditFields> fields) {
    if (self && !self->gone() && fields) self->runNarrowEdit(*fields, showIds);
  };
  track(showDeviceEditDialog(this, fields, config_->deviceNameLength(), showIds, edited));
}

UiFlow ConfigurationFrame::runRename(QString name) {
  const bool stored = co_await onUi(config_->rename(name), this);
  // The frame may have been dismissed during the wait. This is checked after each co_await before
  // a widget is touched.
  if (gone()) co_return;
  if (!stored) showFailure();
  // Refreshed after a failure too, so the header shows the name the configuration holds.
  header_->refresh(narrow_);
}

UiFlow ConfigurationFrame::runNarrowEdit(DeviceEditFields fields, bool showIds) {
  std::optional<std::pair<quint16, quint16>> held;
  if (config_->heldVendorId() && config_->heldProductId())
    held = std::make_pair(*config_->heldVendorId(), *config_->heldProductId());
  // The plan holds just the parts to write; a part left empty is skipped below.
  const auto plan = device_edit::planEdit(*config_->deviceName(), held, fields.name, showIds, fields.vid, fields.pid);
  if (plan.name) {
    const bool stored = co_await onUi(config_->rename(*plan.name), this);
    if (gone()) co_return;
    // A failed rename is reported but does not stop the ids from being written.
    if (!stored) showFailure();
    header_->refresh(narrow_);
  }
  if (plan.ids) {
    const auto [vid, pid] = *plan.ids;
    // Refusing here drops the ids alone; the rename above has already been carried out.
    if (!co_await onUi(confirmUsbIds(vid, pid), this) || gone()) co_return;
    const bool written = co_await onUi(config_->writeUsbIds(vid, pid), this);
    if (!gone() && !written) showFailure();
  }
}

void ConfigurationFrame::editUsbId(bool vendor) {
  const auto current = vendor ? config_->heldVendorId() : config_->heldProductId();
  if (!current || !config_->systemInfo()) return;
  QPointer<ConfigurationFrame> self(this);
  track(showTextFieldDialog(this, vendor ? QStringLiteral("Change VID") : QStringLiteral("Change PID"),
                            device_edit::usbIdText(*current), {device_edit::usbIdFilter()},
                            [self, vendor](std::optional<QString> text) {
                              if (self && !self->gone() && text) self->runUsbIdEdit(vendor, *text);
                            }));
}

UiFlow ConfigurationFrame::runUsbIdEdit(bool vendor, QString text) {
  const auto value = device_edit::usbIdToWrite(text);
  if (!value) {
    const AppL10n texts = AppL10n::of();
    showShortMessage(this, vendor ? texts.invalid_vid() : texts.invalid_pid());
    co_return;
  }
  // The device is given both ids together, so the one not edited is filled in from those held.
  // Changing the VID to 0x1234 while the PID held is 0x0001 writes the pair 0x1234, 0x0001.
  const quint16 vid = vendor ? *value : *config_->heldVendorId();
  const quint16 pid = vendor ? *config_->heldProductId() : *value;
  // The ids the device holds, written another way ("32905" for 0x8089), are no edit.
  if (vid == *config_->heldVendorId() && pid == *config_->heldProductId()) co_return;
  if (!co_await onUi(confirmUsbIds(vid, pid), this) || gone()) co_return;
  const bool written = co_await onUi(config_->writeUsbIds(vid, pid), this);
  if (!gone() && !written) showFailure();
}

Task<bool> ConfigurationFrame::confirmUsbIds(quint16 vid, quint16 pid) {
  Promise<bool> answer;
  // The callback keeps a copy of the promise, so the answer still reaches the waiting task after
  // this method has returned.
  track(showUsbIdConfirmDialog(this, vid, pid, [answer](bool confirmed) mutable { answer.set(confirmed); }));
  return answer.task();
}

// `afterLeaving` runs only if the frame is really left: if the page or the user declines, it is
// dropped.
void ConfigurationFrame::leave(std::function<void()> afterLeaving) {
  if (gone()) return;
  // It may be the device's first unsaved change: the question counts it.
  handOnFocusedEdit(this);
  // What the page would lose is asked first, then what the device would.
  QPointer<ConfigurationFrame> self(this);
  askShownPageBeforeLeaving([self, afterLeaving = std::move(afterLeaving)]() mutable {
    if (self && !self->gone()) self->leaveAskingForUnsaved(std::move(afterLeaving));
  });
}

void ConfigurationFrame::leaveAskingForUnsaved(std::function<void()> afterLeaving) {
  const auto& unsaved = DeviceList::hasUnsavedChanges.value();
  // The unsaved changes are kept by device, so those of another device raise no question here.
  if (!unsaved || unsaved->count(device_.uuid) == 0) {
    // Dismissed first, so that a frame pushed by `afterLeaving` does not come to lie on top of
    // this one.
    dismiss();
    if (afterLeaving) afterLeaving();
    return;
  }
  QPointer<ConfigurationFrame> self(this);
  track(showLeaveDialog(this, [self, afterLeaving = std::move(afterLeaving)](bool confirmed) {
    if (!confirmed || !self || self->gone()) return;
    self->dismiss();
    if (afterLeaving) afterLeaving();
  }));
}

void ConfigurationFrame::dismiss() {
  // Set before anything else, so the steps below run once, even if closing a dialog or the page
  // leads back here, and late answers find the frame gone.
  if (std::exchange(dismissed_, true)) return;
  // The page ends its work on the device while the configuration is still open.
  leaveShownPage();
  config_->close();
  // Stops a menu-image download or write at once.
  delete std::exchange(menuAssets_, nullptr);
  for (const auto& dialog : dialogs_)
    if (dialog) dialog->close();
  dialogs_.clear();
  drawer_->close();
  // Last, since it takes this frame off the navigation.
  popPage(this);
}
