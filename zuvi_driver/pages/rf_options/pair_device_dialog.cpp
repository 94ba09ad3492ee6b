/*
 * Builds the pairing dialog and its rows. Each row starts two reads of its device, one for the
 * name and one for the pairing answer, and showOutcome() turns that answer into a status text or a
 * button. A click on Pair goes through the dialog's start callback to its owner, which reports
 * back with pairingStarted() and pairingEnded(). The dialog follows two shared states: the device
 * list, whose changes replace the rows, and pairingDevice_, which blocks closing while it holds a
 * device.
 */
#include "pages/rf_options/pair_device_dialog.hpp"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "l10n/l10n_wrap.hpp"
#include "services/device_list/device_list.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/busy_indicator.hpp"
#include "widgets/common/dialog_support.hpp"

namespace {

using rf_options::PairOutcome;
using rf_options::ZuviDevice;

constexpr int kRowWidth = 400;
constexpr int kBusySide = 24;
// The pages of a row's right side.
constexpr int kAsking = 0;
constexpr int kStatus = 1;
constexpr int kButton = 2;

}  // namespace

PairDeviceRow::PairDeviceRow(ZuviDevice other, rf_options::RFConfig mine, int myModelCode, OnPair onPair,
                             QWidget* parent)
    : QWidget(parent), other_(other), mine_(std::move(mine)), myModelCode_(myModelCode), onPair_(std::move(onPair)) {
  setObjectName(QStringLiteral("pairRow"));
  setProperty("uuid", DeviceList::formatUuid(other.uuid));
  setFixedWidth(kRowWidth);
  setMinimumHeight(ui::kControlHeight);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(ui::kSpaceM);

  name_ = new QLabel;
  name_->setObjectName(QStringLiteral("deviceName"));
  // The name is read from the device; as plain text, markup characters in it are shown as they
  // are.
  name_->setTextFormat(Qt::PlainText);
  layout->addWidget(name_, 1);

  // The three pages must be added in the order of kAsking, kStatus and kButton, since
  // showOutcome() selects them by index.
  answer_ = new QStackedWidget;
  auto* asking = new QWidget;
  auto* askingLayout = new QHBoxLayout(asking);
  askingLayout->setContentsMargins(0, 0, 0, 0);
  askingLayout->addStretch();
  auto* busy = new BusyIndicator(kBusySide);
  busy->setObjectName(QStringLiteral("asking"));
  askingLayout->addWidget(busy);
  answer_->addWidget(asking);
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("pairStatus"));
  status_->setTextFormat(Qt::PlainText);
  status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  answer_->addWidget(status_);
  auto* buttonPage = new QWidget;
  auto* buttonLayout = new QHBoxLayout(buttonPage);
  buttonLayout->setContentsMargins(0, 0, 0, 0);
  buttonLayout->addStretch();
  button_ = new ThemedButton(QString(), ButtonVariant::filled);
  button_->setObjectName(QStringLiteral("pairButton"));
  buttonLayout->addWidget(button_);
  answer_->addWidget(buttonPage);
  answer_->setCurrentIndex(kAsking);
  layout->addWidget(answer_, 1);

  connect(button_, &QPushButton::clicked, this, [this] {
    if (onPair_) onPair_(this);
  });
  // Started last because both fill widgets created above. Neither waits for the other: the name
  // can appear while the pairing answer is still pending, or after it.
  readName();
  query();
}

UiFlow PairDeviceRow::readName() {
  const auto productName = co_await onUi(rf_options::readProductName(other_), this);
  name_->setText(rf_options::otherDeviceName(productName, AppL10n::of()));
}

UiFlow PairDeviceRow::query() {
  const rf_options::PairQuery answer = co_await onUi(rf_options::queryPairing(other_), this);
  // Set before the button can appear, because the page reads modelCode() from the row when Pair is
  // clicked, to decide on the restart after pairing.
  modelCode_ = answer.modelCode;
  showOutcome(rf_options::pairOutcome(answer, mine_, myModelCode_));
}

// Serves both the first answer and the end of a pairing, so each case sets the text and the
// enabled state anew instead of relying on what was shown before.
void PairDeviceRow::showOutcome(PairOutcome outcome) {
  outcome_ = outcome;
  const AppL10n texts = AppL10n::of();
  switch (outcome) {
    case PairOutcome::unreadable:
      status_->setText(texts.read_device_failed());
      answer_->setCurrentIndex(kStatus);
      break;
    case PairOutcome::notCompatible:
      status_->setText(texts.not_compatible());
      answer_->setCurrentIndex(kStatus);
      break;
    case PairOutcome::paired:
      button_->setText(texts.paired());
      button_->setEnabled(false);
      answer_->setCurrentIndex(kButton);
      break;
    case PairOutcome::pairable:
      button_->setText(texts.pair());
      button_->setEnabled(true);
      answer_->setCurrentIndex(kButton);
      break;
  }
  // The button's text changed: its width follows it.
  button_->setFixedWidth(button_->sizeHint().width());
}

// Leaves outcome_ as it was; pairingEnded() sets the next one.
void PairDeviceRow::pairingStarted() {
  // Its own Pair waits for the pairing under way; other rows stay enabled.
  button_->setEnabled(false);
}

// A failed pairing goes back to pairable, so the button can be clicked again; the device is not
// queried a second time.
void PairDeviceRow::pairingEnded(bool paired) { showOutcome(paired ? PairOutcome::paired : PairOutcome::pairable); }

PairDeviceDialog::PairDeviceDialog(ZuviDevice self, rf_options::RFConfig mine, int myModelCode,
                                   StateData<ZuviDevice>& pairingDevice, StartPairing start, QWidget* parent)
    : self_(self), mine_(std::move(mine)), myModelCode_(myModelCode), pairingDevice_(pairingDevice),
      start_(std::move(start)) {
  prepareDialog(this, parent);
  setObjectName(QStringLiteral("pairDeviceDialog"));
  const AppL10n texts = AppL10n::of();
  QVBoxLayout* column = dialogColumn(this, texts.pair_device(), kRowWidth + 2 * ui::kSpaceL);
  rowColumn_ = new QVBoxLayout;
  rowColumn_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(rowColumn_);

  close_ = makeButton(texts.close(), ButtonVariant::text);
  close_->setObjectName(QStringLiteral("close"));
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  actions->addWidget(close_);
  column->addLayout(actions);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);

  devicesListener_ = DeviceList::devices.listen([this](const std::optional<std::vector<ZuviDevice>>& devices) {
    rebuildRows(devices.value_or(std::vector<ZuviDevice>{}));
  });
  // Without a device list yet, this shows the line for no other device until a list arrives.
  if (!DeviceList::devices.value()) rebuildRows({});
  pairingListener_ = pairingDevice_.listen(
      [this](const std::optional<ZuviDevice>& device) { close_->setEnabled(!device.has_value()); });
  // Covers a dialog opened while a pairing is already running.
  close_->setEnabled(!pairing());
}

PairDeviceDialog::~PairDeviceDialog() {
  // Both listeners capture this dialog, and the states they listen to outlive it; left registered,
  // they would call into a destroyed object.
  devicesListener_->cancel();
  pairingListener_->cancel();
}

// Makes every row anew, even for a device that was already listed, so each one is queried again
// and earlier row pointers go stale. A caller that waits across a rebuild has to hold a QPointer,
// as the page does.
void PairDeviceDialog::rebuildRows(const std::vector<ZuviDevice>& devices) {
  // Called from the device list's notification: the old rows go later.
  if (rowBox_) {
    // Hidden at once, the old box takes no space in the layout while it waits for deletion.
    rowBox_->hide();
    rowBox_->deleteLater();
  }
  rowBox_ = new QWidget;
  rowBox_->setObjectName(QStringLiteral("pairRows"));
  auto* rows = new QVBoxLayout(rowBox_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(ui::kSpaceS);
  for (const ZuviDevice& device : devices) {
    if (device == self_) continue;
    rows->addWidget(new PairDeviceRow(device, mine_, myModelCode_, [this](PairDeviceRow* row) { start_(row); }));
  }
  // Also reached when the list holds only this device: the loop skips it and adds no row.
  if (rows->count() == 0) {
    // Not an empty box: what to do.
    auto* none = new QLabel(AppL10n::of().no_other_device());
    none->setObjectName(QStringLiteral("noOtherDevice"));
    none->setTextFormat(Qt::PlainText);
    none->setWordWrap(true);
    none->setFixedWidth(kRowWidth);
    rows->addWidget(none);
  }
  rowColumn_->addWidget(rowBox_);
  adjustSize();
}

// Searches the current box alone, so rows of an old box awaiting deletion are left out. The label
// for no other device fails the cast and is skipped too.
std::vector<PairDeviceRow*> PairDeviceDialog::rows() const {
  std::vector<PairDeviceRow*> found;
  if (!rowBox_) return found;
  // A row is no QObject of its own kind: found by its type.
  for (auto* child : rowBox_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (auto* row = dynamic_cast<PairDeviceRow*>(child)) found.push_back(row);
  return found;
}

// Null when the device has no row, which includes this dialog's own device.
PairDeviceRow* PairDeviceDialog::row(const ZuviDevice& device) const {
  for (PairDeviceRow* row : rows())
    if (row->device() == device) return row;
  return nullptr;
}

QPushButton* PairDeviceDialog::closeButton() const { return close_; }

bool PairDeviceDialog::pairing() const { return pairingDevice_.value().has_value(); }

// The Close button and Escape both end here, so this check holds even if the button's state lags
// behind.
void PairDeviceDialog::reject() {
  if (!pairing()) QDialog::reject();
}

void PairDeviceDialog::closeEvent(QCloseEvent* event) {
  if (pairing()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}
