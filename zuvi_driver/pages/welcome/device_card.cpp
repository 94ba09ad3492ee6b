#include "pages/welcome/device_card.hpp"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/welcome/speed_upgrade_dialog.hpp"
#include "services/log/log.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/battery_level.hpp"
#include "widgets/common/busy_indicator.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/common/icons.hpp"
#include "widgets/common/popup_windows.hpp"
#include "widgets/common/text_width.hpp"
#include "widgets/common/waited_for_text.hpp"
#include "zuvi/runtime/worker_pool.hpp"

using zuvi::api::zuvi_device::structures::StringContent;

namespace {

constexpr int kRadius = 10;
constexpr int kHeaderHeight = 40;
constexpr int kHeaderIcon = 20;
constexpr int kHeaderGap = 10;
constexpr int kNameWidth = 160;
constexpr int kSpinner = 40;
constexpr int kFirmwareIcon = 24;
constexpr int kFirmwareIconTop = 5;
constexpr int kFirmwareIconRight = 10;
constexpr int kMarkIcon = 20;
constexpr int kMarkGap = 10;

// The unsaved-changes marker stands out from the scheme on purpose: yellow
// on a dark theme, orange on a light one.
const QColor kUnsavedOnDark(0xFF, 0xD6, 0x00);
const QColor kUnsavedOnLight(0xEF, 0x6C, 0x00);

QLabel* plainLabel(const QString& text, QWidget* parent = nullptr) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The height a card's content laid out by `layout` takes.
int heightAtCardWidth(const QLayout* layout) {
  return layout->hasHeightForWidth() ? layout->totalHeightForWidth(DeviceCard::kWidth)
                                     : layout->totalSizeHint().height();
}

QLabel* iconLabel(AppIcon icon, const QColor& color, int side, QWidget* owner) {
  auto* label = new QLabel;
  label->setPixmap(appIcon(icon, color).pixmap(QSize(side, side), owner->devicePixelRatioF()));
  label->setFixedSize(side, side);
  return label;
}

}  // namespace

DeviceCard::DeviceCard(ZuviDevice device, DeviceList::ConnectionListenerHandle onDisconnect,
                       CardRequests requests, QWidget* parent)
    : QFrame(parent),
      device_(device),
      onDisconnect_(std::move(onDisconnect)),
      requests_(std::move(requests)),
      layout_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("deviceCard"));
  setProperty("uuid", DeviceList::formatUuid(device_.uuid));
  // As high as the device list makes every card: what the tallest content
  // takes (contentHeight).
  setFixedWidth(kWidth);
  layout_->setContentsMargins(ui::kSpaceS, ui::kSpaceS, ui::kSpaceS, ui::kSpaceS);
  firmwareIcon_ = new QToolButton(this);
  firmwareIcon_->setObjectName(QStringLiteral("firmwareIcon"));
  firmwareIcon_->setAutoRaise(true);
  firmwareIcon_->setIconSize(QSize(kFirmwareIcon, kFirmwareIcon));
  firmwareIcon_->setCursor(Qt::PointingHandCursor);
  connect(firmwareIcon_, &QToolButton::clicked, this, [this] { upgradeFirmware(); });
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &DeviceCard::refresh);
  unsavedListener_ = DeviceList::hasUnsavedChanges.listen([this](const auto&) { showUnsavedMark(); },
                                                          /*invokeNow=*/false);
  refresh();
  readUsbIdentity();
  loadDeviceInfo();
}

// ---- Loading ----

UiFlow DeviceCard::loadDeviceInfo() {
  const int generation = ++loadGeneration_;
  const zuvi::u128 uuid = device_.uuid;
  const DeviceConnectionInfo info = co_await onUi(DeviceList::getConnectionInfo(device_), this);
  if (info.fallback) {
    loadFailed(QStringLiteral("the device's connection information could not be gathered"), generation);
    co_return;
  }
  // Absent when the device refuses or does not answer: not a failed load.
  const auto options = co_await onUi(device_.get_optional_bytes(), this);
  if (generation != loadGeneration_ || device_.uuid != uuid) co_return;  // a newer load runs
  connectionInfo_ = info;
  optionalBytes_ = options;
  isLoading_ = false;
  refresh();
  retryCount_ = 0;
  loadRemoteFirmwareInfo(generation, uuid, info);
}

UiFlow DeviceCard::loadRemoteFirmwareInfo(int generation, zuvi::u128 uuid, DeviceConnectionInfo info) {
  const DeviceConnectionInfo enriched = co_await onUi(DeviceList::loadRemoteFirmwareInfo(device_, info), this);
  if (generation != loadGeneration_ || device_.uuid != uuid) co_return;
  // A retry that failed again changes nothing the card shows.
  const bool failedAgain = connectionInfo_ && connectionInfo_->remoteFailed && enriched.remoteFailed;
  connectionInfo_ = enriched;
  if (!failedAgain) refresh();
  if (!enriched.remoteFailed) co_return;
  // The server is asked again, quietly, once the device list lets the
  // lookup go out again (never sooner than its first pause).
  const auto pause = std::max(DeviceList::untilRemoteRetry(device_), DeviceList::firstRemoteRetry);
  QTimer::singleShot(pause, this, [this, generation, uuid] {
    if (generation == loadGeneration_ && device_.uuid == uuid && connectionInfo_)
      loadRemoteFirmwareInfo(generation, uuid, *connectionInfo_);
  });
}

void DeviceCard::loadFailed(const QString& why, int generation) {
  logWarning(QStringLiteral("Error loading device info: ") + why);
  if (retryCount_ >= kMaxRetries) {
    isLoading_ = false;
    refresh();
    return;
  }
  ++retryCount_;
  // Bound to the card: a card that is gone tries nothing more.
  QTimer::singleShot(retryDelay, this, [this, generation, uuid = device_.uuid] {
    if (generation == loadGeneration_ && device_.uuid == uuid) loadDeviceInfo();
  });
}

UiFlow DeviceCard::readUsbIdentity() {
  // Asking the HID transport reaches the device: a worker waits for it.
  auto read = [device = device_] {
    device_card::UsbIdentity usb;
    if (const auto name = device.get_product_name()) usb.productName = QString::fromStdString(*name);
    usb.vendorId = device.vid().value_or(0);
    usb.productId = device.pid().value_or(0);
    return usb;
  };
  usb_ = co_await onUi(zuvi::runtime::spawn(read), this);
  refresh();
}

DeviceCard::~DeviceCard() {
  if (waitListener_) waitListener_->cancel();
  unsavedListener_->cancel();
}

// ---- Actions ----

void DeviceCard::runMainAction() {
  switch (device_card::mainAction(connectionInfo_)) {
    case device_card::MainAction::connect: connectDevice(); break;
    case device_card::MainAction::unlock: unlockDevice(); break;
    case device_card::MainAction::none: break;
  }
}

UiFlow DeviceCard::connectDevice() {
  if (connecting_) co_return;  // one configuration frame at a time
  connecting_ = true;
  // The options a closed page of the device gives back are read, not the
  // page's: the speed switch writes them back.
  const auto work = DeviceList::work(device_);
  if (const auto before = work->earlierChangesWritten(); !before.is_ready()) {
    waitingToConnect_ = true;
    // What it waits for may change as it waits (a calibration cancelled,
    // the writes after it).
    waitListener_ = work->lineChanged.listen([this](const auto&) { showWaitedFor(); }, /*invokeNow=*/false);
    refresh();
    co_await onUi(before, this);
    waitListener_->cancel();
  }
  auto options = co_await onUi(device_.get_optional_bytes(), this);
  if (device_card::asksForHighSpeed(options) && AppSettings::useSpeedNotification) {
    zuvi::runtime::Promise<SpeedUpgradeDialogAction> asked;
    showSpeedUpgradeDialog(this, [asked](SpeedUpgradeDialogAction action) mutable { asked.set(action); });
    const SpeedUpgradeDialogAction action = co_await onUi(asked.task(), this);
    if (action == SpeedUpgradeDialogAction::dontShowAgain) AppSettings::setUseSpeedNotification(false);
    if (action == SpeedUpgradeDialogAction::upgrade) {
      // Handed to the library in this order; nobody waits for the answers.
      // The device restarts at the new rate and comes back as a new device.
      options->usb_speed(1);
      device_.set_optional_bytes(options->deep_clone());
      device_.save_all();
      device_.reboot();
      connectEnded();
      co_return;
    }
  }
  connectEnded();
  openConfiguration();
}

void DeviceCard::connectEnded() {
  connecting_ = false;
  if (std::exchange(waitingToConnect_, false)) refresh();
}

void DeviceCard::openConfiguration() {
  try {
    const int modelCode = connectionInfo_ ? connectionInfo_->modelCode : 0;
    DeviceList::addDeviceConnectionListener(device_, onDisconnect_);
    if (!requests_.openConfiguration) return;
    requests_.openConfiguration(device_, modelCode, [device = device_, listener = onDisconnect_] {
      DeviceList::removeDeviceConnectionListener(device, listener);
    });
  } catch (const std::exception& error) {
    logError(QStringLiteral("Error connecting device: ") + QString::fromUtf8(error.what()));
  }
}

void DeviceCard::unlockDevice() {
  if (!device_card::isLockedDevice(connectionInfo_)) return;
  auto attempt = [device = device_](StringContent password) { return device.unlock_device(std::move(password)); };
  showDeviceUnlockDialog(this, attempt, [self = QPointer<DeviceCard>(this)](UnlockOutcome outcome) {
    // Whether the device took the password shows in the reload.
    if (self && outcome != UnlockOutcome::cancelled) self->reloadAfterUnlock();
  });
}

void DeviceCard::reloadAfterUnlock() {
  isLoading_ = true;
  refresh();
  DeviceList::forgetConnectionInfo(device_);
  loadDeviceInfo();
}

UiFlow DeviceCard::upgradeFirmware() {
  std::optional<DeviceConnectionInfo> info = connectionInfo_;
  if (!info) info = co_await onUi(DeviceList::getConnectionInfo(device_), this);
  if (!requests_.upgradeFirmware) co_return;
  requests_.upgradeFirmware(device_, device_card::upgradeToNightly(info), [self = QPointer<DeviceCard>(this)] {
    if (self) self->refresh();
  });
}

// ---- Drawing ----

void DeviceCard::refresh() {
  const AppL10n texts = AppL10n::of();
  QWidget* built = isLoading_           ? buildBusy(texts.loading(), QStringLiteral("loading"))
                   : waitingToConnect_ ? buildBusy(waitedForText(*DeviceList::work(device_), texts), QStringLiteral("connecting"))
                                        : buildLoaded();
  if (content_) {
    // Unparented at once, so nothing finds the old controls any more; deleted
    // later, since a control of it may be the one that asked for this.
    layout_->removeWidget(content_);
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = built;
  layout_->addWidget(content_);
  unsavedMark_ = content_->findChild<QWidget*>(QStringLiteral("unsavedMarker"));
  waitedFor_ = waitingToConnect_ ? content_->findChild<QLabel*>(QStringLiteral("connectingText")) : nullptr;
  showUnsavedMark();
  if (isLoading_ || waitingToConnect_) loadedHeight_ = measureLoaded();
  placeFirmwareIcon();
  update();
}

int DeviceCard::contentHeight() const {
  const int laidOut = heightAtCardWidth(layout_);
  return isLoading_ || waitingToConnect_ ? std::max(laidOut, loadedHeight_) : laidOut;
}

int DeviceCard::measureLoaded() {
  // Built unseen inside the card, so it takes the card's font and style.
  QWidget probe(this);
  auto* column = new QVBoxLayout(&probe);
  column->setContentsMargins(layout_->contentsMargins());
  column->addWidget(buildLoaded());
  return heightAtCardWidth(column);
}

QWidget* DeviceCard::buildBusy(const QString& text, const QString& name) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  auto* product = plainLabel(device_card::productName(usb_, AppL10n::of()));
  product->setObjectName(QStringLiteral("productName"));
  product->setAlignment(Qt::AlignCenter);
  product->setWordWrap(true);
  auto* spinner = new BusyIndicator(kSpinner);
  spinner->setObjectName(name + QStringLiteral("Indicator"));
  auto* doing = plainLabel(text);
  doing->setObjectName(name + QStringLiteral("Text"));
  doing->setAlignment(Qt::AlignCenter);
  doing->setWordWrap(true);
  column->addStretch();
  column->addWidget(product);
  column->addStretch();
  column->addWidget(spinner, 0, Qt::AlignCenter);
  column->addStretch();
  column->addWidget(doing);
  column->addStretch();
  return box;
}

QWidget* DeviceCard::buildLoaded() {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(ui::kSpaceS);
  // What the card knows from its top down, the actions at its bottom.
  column->addWidget(buildHeader());
  auto* info = plainLabel(
      device_card::infoText(connectionInfo_, optionalBytes_, usb_, AppSettings::devMode, AppL10n::of()));
  info->setObjectName(QStringLiteral("infoText"));
  info->setWordWrap(true);
  column->addWidget(info);
  column->addStretch();
  column->addWidget(buildButtons());
  return box;
}

QWidget* DeviceCard::buildHeader() {
  auto* header = new QWidget;
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* rowBox = new QWidget;
  rowBox->setFixedHeight(kHeaderHeight);
  auto* row = new QHBoxLayout(rowBox);
  // Clear of the firmware icon in the card's top right corner.
  const int iconRoom = showsFirmwareIcon()
                           ? firmwareIcon_->sizeHint().width() + kFirmwareIconRight - ui::kSpaceS + ui::kSpaceXs
                           : 0;
  row->setContentsMargins(0, 0, iconRoom, 0);
  row->setSpacing(kHeaderGap);
  row->addStretch();
  const auto& colors = Themes::active().colors;
  auto* kind = iconLabel(device_card::isRemote(connectionInfo_) ? AppIcon::remote : AppIcon::keyboard,
                         colors.onSurface, kHeaderIcon, this);
  kind->setObjectName(device_card::isRemote(connectionInfo_) ? QStringLiteral("remoteIcon")
                                                             : QStringLiteral("keyboardIcon"));
  row->addWidget(kind);
  const QString fullName = device_card::productName(usb_, AppL10n::of());
  auto* name = plainLabel(QString());
  name->setObjectName(QStringLiteral("productName"));
  const int nameWidth = std::min(kNameWidth, kWidth - 2 * ui::kSpaceS - iconRoom - kHeaderIcon - kHeaderGap);
  name->setFixedWidth(nameWidth);
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  name->setText(QFontMetrics(bold).elidedText(fullName, Qt::ElideRight, nameWidth));
  if (name->text() != fullName) name->setToolTip(Qt::convertFromPlainText(fullName));
  row->addWidget(name);
  row->addStretch();
  column->addWidget(rowBox);
  const auto battery = connectionInfo_ && connectionInfo_->deviceInfo ? connectionInfo_->deviceInfo->batt_lv()
                                                                      : std::nullopt;
  // The battery's row stays where the device tells no level, or has not been
  // read yet: every card has the same rows, loading or loaded.
  column->addWidget(battery && *battery != 0 ? BatteryLevel::batteryWidget(device_) : BatteryLevel::emptyRow());
  return header;
}

QWidget* DeviceCard::buildButtons() {
  const AppL10n texts = AppL10n::of();
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(ui::kSpaceS);

  column->addWidget(buildUnsavedMark());

  const auto action = device_card::mainAction(connectionInfo_);
  if (action != device_card::MainAction::none) {
    const bool unlock = action == device_card::MainAction::unlock;
    auto* button = makeButton(unlock ? texts.device_unlock_button() : texts.connect(), ButtonVariant::filled);
    button->setObjectName(unlock ? QStringLiteral("unlockButton") : QStringLiteral("connectButton"));
    connect(button, &QPushButton::clicked, this, [this] { runMainAction(); });
    column->addWidget(button);
  }
  if (device_card::offersUpgrade(connectionInfo_)) {
    auto* button = makeButton(texts.upgrade_firmware());
    button->setObjectName(QStringLiteral("upgradeButton"));
    connect(button, &QPushButton::clicked, this, [this] { upgradeFirmware(); });
    column->addWidget(button);
  }
  if (device_card::offersOldDriver(connectionInfo_)) {
    auto* button = makeButton(texts.open_old_site());
    button->setObjectName(QStringLiteral("oldDriverButton"));
    button->setToolTip(Qt::convertFromPlainText(device_card::oldDriverTip(connectionInfo_, texts)));
    connect(button, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(AppSettings::oldDriverSite)); });
    column->addWidget(button);
  }
  return box;
}

QWidget* DeviceCard::buildUnsavedMark() {
  const QColor color = Themes::active().dark ? kUnsavedOnDark : kUnsavedOnLight;
  auto* marker = new QWidget;
  marker->setObjectName(QStringLiteral("unsavedMarker"));
  auto* row = new QHBoxLayout(marker);
  row->setContentsMargins(0, 0, 0, ui::kSpaceS);
  row->setSpacing(kMarkGap);
  row->addStretch();
  row->addWidget(iconLabel(AppIcon::warning, color, kMarkIcon, this), 0, Qt::AlignVCenter);
  auto* text = plainLabel(AppL10n::of().has_unsaved_changes());
  text->setObjectName(QStringLiteral("unsavedText"));
  QPalette palette = text->palette();
  palette.setColor(QPalette::WindowText, color);
  text->setPalette(palette);
  // A text longer than the card's line breaks between its words, its lines
  // centred beside the icon.
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignCenter);
  const int room = kWidth - 2 * ui::kSpaceS - kMarkIcon - kMarkGap;
  text->setFixedWidth(std::min(room, textLineWidth(text->text(), text->fontMetrics())));
  row->addWidget(text);
  row->addStretch();
  // Its room is kept while it is hidden: the mark moves nothing when it
  // comes or goes.
  QSizePolicy keeps = marker->sizePolicy();
  keeps.setRetainSizeWhenHidden(true);
  marker->setSizePolicy(keeps);
  // Shown as the device list marks the device (showUnsavedMark).
  marker->hide();
  return marker;
}

void DeviceCard::showUnsavedMark() {
  if (!unsavedMark_) return;
  const auto& unsaved = DeviceList::hasUnsavedChanges.value();
  // Unchanged, it draws nothing again.
  unsavedMark_->setVisible(unsaved && unsaved->count(device_.uuid) > 0);
}

void DeviceCard::showWaitedFor() {
  // The same text again draws nothing.
  if (waitedFor_) waitedFor_->setText(waitedForText(*DeviceList::work(device_), AppL10n::of()));
}

bool DeviceCard::showsFirmwareIcon() const {
  return !isLoading_ && device_card::showsFirmwareIcon(connectionInfo_, AppSettings::devMode);
}

void DeviceCard::placeFirmwareIcon() {
  const bool shown = showsFirmwareIcon();
  firmwareIcon_->setVisible(shown);
  if (!shown) return;
  firmwareIcon_->setIcon(appIcon(AppIcon::upload, Themes::active().colors.primary));
  firmwareIcon_->setToolTip(Qt::convertFromPlainText(device_card::firmwareIconTip(connectionInfo_, AppL10n::of())));
  firmwareIcon_->adjustSize();
  firmwareIcon_->move(width() - kFirmwareIconRight - firmwareIcon_->width(), kFirmwareIconTop);
  firmwareIcon_->raise();
}

void DeviceCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const auto& colors = Themes::active().colors;
  painter.setPen(QPen(colors.outlineVariant, 1));
  painter.setBrush(colors.surfaceContainerLow);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

void DeviceCard::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) runMainAction();
  QFrame::mouseReleaseEvent(event);
}

void DeviceCard::changeEvent(QEvent* event) {
  // The theme changed: the icons are drawn anew in its colours.
  if (event->type() == QEvent::PaletteChange) refresh();
  QFrame::changeEvent(event);
}

void DeviceCard::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  placeFirmwareIcon();
}

bool DeviceCard::event(QEvent* event) {
  const bool handled = QFrame::event(event);
  // New content, or a part of it (the battery level) that grew or shrank.
  if (event->type() == QEvent::LayoutRequest) emit contentChanged();
  return handled;
}
