#include "pages/rf_options/rf_options.hpp"

#include <QAbstractButton>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>

#include "device_context/device_configuration.hpp"
#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/rf_options/pair_device_dialog.hpp"
#include "pages/rf_options/pair_icon_button.hpp"
#include "services/device_list/device_list.hpp"
#include "services/ui_thread/answer_on_drop.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/confirm_dialog.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/common/option_row.hpp"
#include "widgets/common/short_message.hpp"
#include "widgets/common/themed_button.hpp"
#include "widgets/page/page_scroll_area.hpp"

namespace {

using rf_options::AfterWrite;
using rf_options::RfRow;
using zuvi::runtime::Promise;
using zuvi::runtime::Task;

// The address field's range, which does not fit the field's own int range.
const QString kAddressRange = QStringLiteral("(0, 4294967295)");

// Pairs `other` through its own session: what is written marks it unsaved
// and is on its line, and its own Save stores it (only a stored pairing
// counts: a receiver that restarts keeps what it stored, nothing else).
// True once `other` confirmed the record and the save.
UiFlow runPairAndStore(rf_options::ZuviDevice self, rf_options::ZuviDevice other, Promise<bool> done) {
  AnswerOnDrop<bool> answer(done, false);
  const auto pairing = co_await onUi(rf_options::readPairing(self, other));
  if (!pairing) co_return;
  const auto work = DeviceList::work(other);
  work->markUnsaved();
  const bool written = co_await onUi(work->addWrite(rf_options::writePairing(other, *pairing)));
  if (!written) co_return;
  answer.set(co_await onUi(work->save()));
}

Task<bool> pairAndStore(rf_options::ZuviDevice self, rf_options::ZuviDevice other) {
  Promise<bool> answer;
  auto task = answer.task();
  runPairAndStore(self, other, answer);
  return task;
}

std::optional<int> modelCodeOf(const std::optional<DeviceConfiguration::DeviceInfo>& info) {
  if (!info) return std::nullopt;
  if (const auto code = info->model_code()) return int(*code);
  return std::nullopt;
}

}  // namespace

RFOptions::RFOptions(DeviceConfiguration& config, QWidget* parent)
    : DevicePage(config, ConfigPage::rfSetting, Reload::never, parent), scroll_(newPageScrollArea()) {
  scroll_->setObjectName(QStringLiteral("rfRows"));
  setContent(scroll_);

  if (L10nScope* scope = L10nScope::current()) {
    connect(scope, &L10nScope::changed, this, [this] {
      if (record_) rebuildRows();
    });
  }
  start();
}

RFOptions::~RFOptions() {
  // The dialogs belong to the window; they leave with the page.
  delete rebootDialog_.data();
  delete pairDialog_.data();
}

UiFlow RFOptions::load(int generation) {
  const auto record = co_await onUi(config().device().get_rf_config(), this);
  if (!isCurrent(generation)) co_return;
  if (!record) co_return showFailure();
  const auto info = co_await onUi(config().device().get_device_info(), this);
  if (!isCurrent(generation)) co_return;
  record_ = record;
  // The frame read the device information when it opened; its model code
  // stands in when this read fails.
  modelCode_ = modelCodeOf(info);
  if (!modelCode_) modelCode_ = modelCodeOf(config().deviceInfo());
  rebuildRows();
  showContent();
}

void RFOptions::rebuildRows() {
  // The mode drop-down rebuilds the rows from its own signal: the old rows
  // go later.
  if (QWidget* old = scroll_->takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  auto* rows = new QWidget;
  rows->setObjectName(QStringLiteral("rfRowColumn"));
  auto* column = new QVBoxLayout(rows);
  column->setContentsMargins(0, 0, 0, ui::kPageMargin);
  column->setSpacing(0);
  for (RfRow row : rf_options::rowsFor(*record_, config().devMode())) column->addWidget(buildRow(row));
  column->addStretch();
  scroll_->setWidget(rows);
}

QWidget* RFOptions::buildRow(RfRow row) {
  const AppL10n texts = AppL10n::of();
  const RFConfig& r = *record_;
  switch (row) {
    case RfRow::mode: {
      // The row's label names the list, as on the device options page.
      auto* modes = new DropDownSingleSelection(
          QString(), r.rf_mode(),
          [this](int mode) {
            record_->rf_mode(std::uint8_t(mode));
            writeRecord();
            rebuildRows();
          },
          rf_options::modeChoices(*r.rf_mode_select_range(), texts));
      modes->setObjectName(QStringLiteral("rfMode"));
      QWidget* option = buildOption(texts.rf_mode(), modes);
      option->setObjectName(QStringLiteral("rfModeRow"));
      return option;
    }
    case RfRow::addressField: {
      QWidget* option = buildOption(texts.rf_address(), addressControl());
      option->setObjectName(QStringLiteral("rfAddressRow"));
      return option;
    }
    case RfRow::pairButton: {
      QWidget* option = buildOption(texts.rf_address(), pairButton());
      option->setObjectName(QStringLiteral("rfAddressRow"));
      return option;
    }
    case RfRow::channel:
      return numberRow("rfChannel", texts.rf_channel(), r.rf_ch(), r.rf_ch_range(),
                       [this](int channel) { changeChannel(channel); }, /*applyWhenDone=*/true);
    case RfRow::gap:
      return numberRow("rfGap", texts.rf_gap(), r.rf_gap(), r.rf_gap_range(), [this](int gap) {
        record_->rf_gap(std::uint8_t(gap));
        writeRecord();
      });
    case RfRow::timeOut:
      return numberRow("rfTimeout", texts.rf_timeout(), r.rf_time_out(), r.rf_time_out_range(), [this](int timeOut) {
        record_->rf_time_out(std::uint8_t(timeOut));
        writeRecord();
      });
    case RfRow::sleepTime:
      return numberRow("rfSleepTime", texts.rf_sleep_time(), r.rf_sleep_time(), r.rf_sleep_time_range(),
                       [this](int minutes) {
                         record_->rf_sleep_time(std::uint8_t(minutes));
                         writeRecord();
                       });
    case RfRow::ledTimeOut:
      return numberRow("rfLedTime", texts.led_time_out(), r.rf_led_time(), r.rf_led_time_range(), [this](int time) {
        record_->rf_led_time(std::uint8_t(time));
        writeRecord();
      });
  }
  return nullptr;
}

QWidget* RFOptions::numberRow(const char* name, const QString& label, std::optional<std::uint8_t> value,
                              std::optional<std::uint8_t> range, std::function<void(int)> onChanged,
                              bool applyWhenDone) {
  NumberOptions::Options options;
  options.applyWhenDone = applyWhenDone;
  // The row's label names the field; the field shows its range only.
  auto* field =
      new NumberOptions(value.value_or(0), QString(), std::move(onChanged), {0, range.value_or(0)}, std::move(options));
  field->setObjectName(QString::fromLatin1(name));
  QWidget* option = buildOption(label, field);
  option->setObjectName(QString::fromLatin1(name) + QStringLiteral("Row"));
  return option;
}

QWidget* RFOptions::addressControl() {
  const AppL10n texts = AppL10n::of();
  // The field's number carries the 32 address bits; the validator turns it
  // into the "0x..." text and back.
  NumberOptions::Options options;
  options.showRange = false;
  // Every address write is saved (or asks for a restart): typing waits for Enter.
  options.applyWhenDone = true;
  options.customValidator = [this](std::optional<FieldText> newText, std::optional<FieldText> oldText) {
    const auto textOf = [](const std::optional<FieldText>& field) {
      return field ? std::optional<QString>(field->text) : std::nullopt;
    };
    const auto [text, address] =
        rf_options::addressEdit(textOf(newText), textOf(oldText), record_->rf_addr().value_or(0));
    // Typing kept or given back keeps its cursor.
    FieldText shown = FieldText::atEnd(text);
    if (oldText && oldText->text == text) shown = *oldText;
    if (newText && newText->text == text) shown = *newText;
    return std::pair<FieldText, std::optional<int>>(shown, address ? std::optional<int>(int(*address)) : std::nullopt);
  };
  auto* field = new NumberOptions(
      int(record_->rf_addr().value_or(0)), kAddressRange,
      [this](int address) { changeAddress(std::uint32_t(address)); }, {0, 0}, std::move(options));
  field->setObjectName(QStringLiteral("rfAddress"));

  auto* box = new QWidget;
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(field, 0, 0);
  QWidget* pair = pairButton();
  grid->addWidget(pair, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
  // Typed text never runs under the button.
  QMargins margins = field->lineEdit()->textMargins();
  margins.setRight(pair->width());
  field->lineEdit()->setTextMargins(margins);
  return box;
}

QWidget* RFOptions::pairButton() {
  const AppL10n texts = AppL10n::of();
  QAbstractButton* button = nullptr;
  if (config().devMode()) {
    button = new PairIconButton;
    button->setToolTip(Qt::convertFromPlainText(texts.pair_device()));
  } else {
    button = new ThemedButton(texts.pair_device(), ButtonVariant::raised, /*compact=*/true);
  }
  button->setObjectName(QStringLiteral("pairDevice"));
  // Which devices pair is decided by the model code: without it, none.
  if (!modelCode_) {
    button->setEnabled(false);
    button->setToolTip(Qt::convertFromPlainText(texts.read_device_failed()));
  }
  connect(button, &QAbstractButton::clicked, this, [this] { showPairDialog(); });
  return button;
}

zuvi::runtime::Task<std::optional<RFOptions::RFConfig>> RFOptions::setDeviceRfConfig(const RFConfig& record) {
  config().configChanged();
  const ZuviDevice device = config().device();
  return DeviceList::work(device)->addWrite(device.set_rf_config(record.deep_clone()));
}

UiFlow RFOptions::writeRecord() {
  const auto written = co_await onUi(setDeviceRfConfig(*record_), this);
  if (!written) writeFailed();
}

UiFlow RFOptions::changeAddress(std::uint32_t address) {
  record_->rf_addr(address);
  const auto written = co_await onUi(setDeviceRfConfig(*record_), this);
  if (!written) co_return writeFailed();
  switch (rf_options::afterAddressWrite(modelCode_)) {
    case AfterWrite::save: saveThenReboot(/*reboot=*/false); break;
    case AfterWrite::askReboot: showRebootDialog(); break;
    case AfterWrite::nothing: break;
  }
}

UiFlow RFOptions::changeChannel(int channel) {
  if (record_->rf_ch() == channel) co_return;
  record_->rf_ch(std::uint8_t(channel));
  const auto written = co_await onUi(setDeviceRfConfig(*record_), this);
  if (!written) co_return writeFailed();
  if (rf_options::afterChannelWrite(modelCode_) == AfterWrite::askReboot) showRebootDialog();
}

QDialog* RFOptions::showRebootDialog() {
  // Writes answered while the question is open do not ask again.
  if (rebootDialog_ && rebootDialog_->isVisible()) return rebootDialog_;
  rebootDialog_ =
      showRebootQuestion(this, "rfRebootDialog", AppL10n::of().reboot_to_apply(), [this](bool confirmed) {
        if (confirmed) saveThenReboot(/*reboot=*/true);
      });
  return rebootDialog_;
}

UiFlow RFOptions::saveThenReboot(bool reboot) {
  // The device's answer counts also when the page has gone meanwhile: a
  // confirmed save still restarts it.
  const QPointer<RFOptions> self(this);
  const ZuviDevice device = config().device();
  const bool saved = co_await onUi(DeviceList::work(device)->save());
  // A restart drops what was not stored: only after a confirmed save.
  if (saved && reboot) device.reboot();
  if (!saved && self) showShortMessage(self, AppL10n::of().save_failed());
}

PairDeviceDialog* RFOptions::showPairDialog() {
  if (!record_ || !modelCode_) return nullptr;
  if (pairDialog_ && pairDialog_->isVisible()) return pairDialog_;
  pairDialog_ = new PairDeviceDialog(config().device(), record_->deep_clone(), *modelCode_, pairingDevice,
                                     [this](PairDeviceRow* row) { runPairing(row); }, this);
  pairDialog_->open();
  return pairDialog_;
}

UiFlow RFOptions::runPairing(QPointer<PairDeviceRow> row) {
  if (!row) co_return;
  const QPointer<RFOptions> self(this);
  const ZuviDevice device = config().device();
  const ZuviDevice other = row->device();
  const std::optional<int> otherModelCode = row->modelCode();
  pairingDevice.set(other);
  row->pairingStarted();
  // Followed to its end even when the page goes meanwhile: a receiver still
  // restarts into its new pairing.
  const bool paired = co_await onUi(pairAndStore(device, other));
  if (rf_options::appliesAfterRestart(otherModelCode)) other.reboot();
  if (!self) co_return;
  pairingDevice.set(std::nullopt);
  if (row) row->pairingEnded(paired);
}
