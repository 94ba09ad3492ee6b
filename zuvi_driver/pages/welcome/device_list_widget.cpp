#include "pages/welcome/device_list_widget.hpp"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "services/device_list/device_access.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/flow_layout.hpp"
#include "widgets/common/navigation.hpp"
#include "widgets/common/upgrade_screen.hpp"

namespace {

// The line under "No devices" wraps at this width.
constexpr int kHintWidth = 440;

// A message on a rounded panel in the error container colours; its text can
// be selected (it names a command to run).
class Notice final : public QLabel {
 public:
  Notice() {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setContentsMargins(ui::kSpaceM, ui::kSpaceM, ui::kSpaceM, ui::kSpaceM);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    {
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(Themes::active().colors.errorContainer);
      painter.drawRoundedRect(rect(), ui::kRadiusL, ui::kRadiusL);
    }
    QLabel::paintEvent(event);
  }
};

}  // namespace

DeviceListWidget::DeviceListWidget(CardRequests requests, QWidget* parent)
    : QWidget(parent),
      requests_(std::move(requests)),
      disconnectPop_(std::make_shared<DeviceList::ConnectionListener>(&DeviceListWidget::deviceDisconPop)),
      noAccess_(new Notice),
      emptyState_(new QWidget),
      noDevices_(new QLabel),
      noDevicesHint_(new QLabel),
      scroll_(new QScrollArea) {
  setObjectName(QStringLiteral("deviceList"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  noAccess_->setObjectName(QStringLiteral("noAccess"));
  // The notice's margins go with it when it is hidden.
  noticeBox_ = new QWidget;
  auto* noticeRow = new QVBoxLayout(noticeBox_);
  noticeRow->setContentsMargins(ui::kPageMargin, ui::kSpaceM, ui::kPageMargin, 0);
  noticeRow->addWidget(noAccess_);
  column->addWidget(noticeBox_);

  // Nothing plugged in: what to plug in, and where a device that is plugged
  // in but cannot be opened would be named.
  emptyState_->setObjectName(QStringLiteral("emptyState"));
  auto* empty = new QVBoxLayout(emptyState_);
  empty->setContentsMargins(ui::kPageMargin, ui::kPageMargin, ui::kPageMargin, ui::kPageMargin);
  empty->setSpacing(ui::kSpaceS);
  noDevices_->setObjectName(QStringLiteral("noDevices"));
  noDevices_->setTextFormat(Qt::PlainText);
  noDevices_->setAlignment(Qt::AlignCenter);
  QFont title = noDevices_->font();
  title.setPixelSize(ui::kTypeTitle);
  title.setBold(true);
  noDevices_->setFont(title);
  noDevicesHint_->setObjectName(QStringLiteral("noDevicesHint"));
  noDevicesHint_->setTextFormat(Qt::PlainText);
  noDevicesHint_->setAlignment(Qt::AlignCenter);
  noDevicesHint_->setWordWrap(true);
  noDevicesHint_->setMaximumWidth(kHintWidth);
  noDevicesHint_->setForegroundRole(QPalette::PlaceholderText);
  empty->addStretch();
  empty->addWidget(noDevices_);
  // In a row of its own, which centres it at its greatest width and gives it
  // the height of the lines it wraps into at the width it gets.
  auto* hintRow = new QHBoxLayout;
  hintRow->addWidget(noDevicesHint_);
  empty->addLayout(hintRow);
  empty->addStretch();
  column->addWidget(emptyState_, 1);
  column->addStretch();

  auto* grid = new QWidget;
  grid->setObjectName(QStringLiteral("cardGrid"));
  flow_ = new FlowLayout(ui::kSpaceM, grid);
  flow_->setContentsMargins(ui::kPageMargin, ui::kPageMargin, ui::kPageMargin, ui::kSpaceM);
  scroll_->setObjectName(QStringLiteral("cardScroll"));
  scroll_->setWidget(grid);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->viewport()->setAutoFillBackground(false);
  grid->setAutoFillBackground(false);
  column->addWidget(scroll_, 1);

  devicesListener_ = DeviceList::devices.listen([this](const auto&) { scheduleRebuild(); }, false);
  blockedListener_ = DeviceAccess::blocked.listen([this](const auto&) { scheduleRebuild(); }, false);
  if (auto* scope = L10nScope::current())
    connect(scope, &L10nScope::changed, this, &DeviceListWidget::scheduleRebuild);
  rebuild();
}

DeviceListWidget::~DeviceListWidget() {
  devicesListener_->cancel();
  blockedListener_->cancel();
}

DeviceCard* DeviceListWidget::card(zuvi::u128 uuid) const {
  const auto found = cards_.find(uuid);
  return found == cards_.end() ? nullptr : found->second;
}

std::vector<DeviceCard*> DeviceListWidget::cards() const {
  std::vector<DeviceCard*> shown;
  for (int i = 0; i < flow_->count(); ++i)
    if (auto* card = dynamic_cast<DeviceCard*>(flow_->itemAt(i)->widget())) shown.push_back(card);
  return shown;
}

void DeviceListWidget::scheduleRebuild() {
  // Never while the device list notifies: cards are not taken away from
  // inside the notification they listen to.
  if (std::exchange(rebuildPending_, true)) return;
  QTimer::singleShot(0, this, [this] {
    rebuildPending_ = false;
    rebuild();
  });
}

void DeviceListWidget::rebuild() {
  const AppL10n texts = AppL10n::of();
  const auto& blocked = DeviceAccess::blocked.value();
  const bool noAccess = blocked && !blocked->empty();
  noAccess_->setText(noAccess ? texts.device_no_access() : QString());
  noticeBox_->setVisible(noAccess);
  QPalette palette = noAccess_->palette();
  palette.setColor(QPalette::WindowText, Themes::active().colors.onErrorContainer);
  noAccess_->setPalette(palette);

  const std::vector<DeviceList::ZuviDevice> devices = DeviceList::devices.value().value_or(
      std::vector<DeviceList::ZuviDevice>{});
  noDevices_->setText(texts.no_devices());
  noDevicesHint_->setText(texts.no_devices_hint());
  // A device that cannot be opened is not "no devices".
  emptyState_->setVisible(devices.empty() && !noAccess);
  scroll_->setVisible(!devices.empty());

  for (auto it = cards_.begin(); it != cards_.end();) {
    const bool listed = std::find(devices.begin(), devices.end(), DeviceList::ZuviDevice{it->first}) != devices.end();
    if (listed) {
      ++it;
      continue;
    }
    flow_->removeWidget(it->second);
    it->second->hide();
    it->second->deleteLater();
    it = cards_.erase(it);
  }
  for (const auto& device : devices) {
    DeviceCard*& card = cards_[device.uuid];
    if (!card) {
      card = new DeviceCard(device, disconnectPop_, requests_);
      connect(card, &DeviceCard::contentChanged, this, &DeviceListWidget::evenHeights);
    }
  }
  placeCards(devices);
}

void DeviceListWidget::placeCards(const std::vector<DeviceList::ZuviDevice>& devices) {
  std::vector<DeviceCard*> ordered;
  for (const auto& device : devices) ordered.push_back(cards_.at(device.uuid));
  if (ordered == cards()) return;
  while (QLayoutItem* item = flow_->takeAt(0)) delete item;
  for (DeviceCard* card : ordered) {
    flow_->addWidget(card);
    card->show();
  }
}

void DeviceListWidget::evenHeights() {
  int height = 0;
  for (const auto& [uuid, card] : cards_) height = std::max(height, card->contentHeight());
  for (const auto& [uuid, card] : cards_) card->setFixedHeight(height);
}

void DeviceListWidget::changeEvent(QEvent* event) {
  // The theme changed: the notice takes its colours.
  if (event->type() == QEvent::PaletteChange) scheduleRebuild();
  QWidget::changeEvent(event);
}

void DeviceListWidget::deviceDisconPop(const DeviceList::ZuviDevice& device, bool) {
  // Registered only while the device's frame is open, and dropped when the
  // device leaves: in effect it runs once, when the open device goes away.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) dialog->reject();
  while (canPop()) popPage(navigatorKey->currentWidget());
  // It left for its bootloader after an upgrade button: the upgrade follows.
  const DeviceSession* session = DeviceList::session(device);
  if (!session || session->pendingFirmwareChannel == FirmwareChannel::none) return;
  UpgradeOptions options;
  options.nightly = session->pendingFirmwareChannel == FirmwareChannel::nightly;
  if (session->pendingFirmwareProductId) options.productId = session->pendingFirmwareProductId;
  openUpgradeScreen(std::move(options));
}
