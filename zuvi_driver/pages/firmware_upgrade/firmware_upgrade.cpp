/*
 * Draws the firmware upgrade screen and keeps the state shown on it: device fields, step rows,
 * log, buttons and, in developer mode, a list of firmware to choose from. The run and the list
 * loader are both handed the page itself, and the methods that take log lines, step states,
 * progress and device fields store what they get and redraw from it. Normally the run starts as
 * soon as the screen is up and a success closes the page; in developer mode the list is loaded
 * first and the run waits for the Upgrade button.
 */
#include "pages/firmware_upgrade/firmware_upgrade.hpp"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/firmware_upgrade/firmware_choice_bar.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/app_bar/app_bar.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/common/expandable_section.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/linear_progress.hpp"
#include "widgets/common/navigation.hpp"
#include "widgets/page/page_scroll_area.hpp"

namespace {

constexpr int kContentMaxWidth = 800;

// The label is looked up at each redraw rather than stored, so a redraw after a language change
// shows the new text.
QString stepLabel(UpgradeStep step, const AppL10n& t) {
  switch (step) {
    case UpgradeStep::getDeviceInfo: return t.fw_step_get_device_info();
    case UpgradeStep::fetchFirmwareInfo: return t.fw_step_fetch_info();
    case UpgradeStep::downloadFirmware: return t.fw_step_download();
    case UpgradeStep::eraseFlash: return t.fw_step_erase();
    case UpgradeStep::writeFlash: return t.fw_step_write();
    case UpgradeStep::verify: return t.fw_step_verify();
    case UpgradeStep::complete: return t.fw_step_complete();
  }
  return {};
}

// "0x" and at least four upper-case hex digits; "--" when unknown.
QString hexOrDashes(const std::optional<int>& value) {
  if (!value) return QStringLiteral("--");
  // The prefix is joined on after the upper-casing so that its x stays small: 0x1a2b gives
  // "0x1A2B" and 5 gives "0x0005".
  return QStringLiteral("0x") + QStringLiteral("%1").arg(*value, 4, 16, QLatin1Char('0')).toUpper();
}

QFrame* card() {
  auto* box = new QFrame;
  box->setFrameShape(QFrame::StyledPanel);
  // Both callers replace this name with one of their own.
  box->setObjectName(QStringLiteral("upgradeCard"));
  return box;
}

QLabel* titleLabel() {
  auto* label = new QLabel;
  QFont font = label->font();
  font.setPixelSize(ui::kTypeTitle + 1);
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace

// The order of construction matters. The run comes first because showButtons() asks it whether it
// is running, and the closing calls to resetSteps(), rebuildTexts() and showLog() write to the
// labels, buttons and progress bar without null checks, so those must all exist by then.
FirmwareUpgrade::FirmwareUpgrade(UpgradeOptions options, UpgradeLimits limits, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), devMode_(AppSettings::devMode) {
  setObjectName(QStringLiteral("firmwareUpgradePage"));
  // One point above the application's text.
  QFont larger = font();
  larger.setPixelSize(ui::kTypeBody + 1);
  setFont(larger);

  const AppL10n t = AppL10n::of();
  run_ = new FirmwareUpgradeRun(
      *this, UpgradeTexts{t.upgrade_firmware_tip(), t.fw_upgrade_complete(), t.fw_upgrade_failed(),
                          t.fw_manual_no_bootloader()},
      limits, this);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  bar_ = new AppBar;
  bar_->setBackAction([this] {
    // The page cannot be left through the bar while upgrading_ is set; showButtons() disables the
    // button for the same time.
    if (!upgrading_) popPage(this);
  });
  // The first icon button found in the bar is taken as the back button. The search can give null,
  // which showButtons() checks for.
  back_ = bar_->findChild<IconButton*>();
  page->addWidget(bar_);

  auto* scroll = newPageScrollArea();
  page->addWidget(scroll, 1);
  // Once the row is wider than kContentMaxWidth, its layout centres the content instead of
  // stretching it further.
  auto* centring = new QWidget;
  auto* centringRow = new QHBoxLayout(centring);
  auto* content = new QWidget;
  content->setMaximumWidth(kContentMaxWidth);
  centringRow->addWidget(content);
  scroll->setWidget(centring);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(ui::kPageMargin, ui::kPageMargin, ui::kPageMargin, ui::kPageMargin);
  column->setSpacing(ui::kSpaceM);

  // Device information.
  auto* deviceCard = card();
  deviceCard->setObjectName(QStringLiteral("deviceInfoCard"));
  auto* grid = new QGridLayout(deviceCard);
  grid->setContentsMargins(ui::kSpaceM, ui::kSpaceM, ui::kSpaceM, ui::kSpaceM);
  grid->setHorizontalSpacing(ui::kSpaceL);
  deviceTitle_ = titleLabel();
  grid->addWidget(deviceTitle_, 0, 0, 1, 2);
  // Field i sits in grid row i + 1, under the title. rebuildTexts() and showDeviceFields() count
  // on the same order: name, vendor id, product id, version, model code.
  for (std::size_t i = 0; i < fieldNames_.size(); ++i) {
    fieldNames_[i] = new QLabel;
    fieldValues_[i] = new QLabel;
    fieldValues_[i]->setObjectName(QStringLiteral("deviceField%1").arg(i));
    fieldValues_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(fieldNames_[i], int(i) + 1, 0);
    grid->addWidget(fieldValues_[i], int(i) + 1, 1);
  }
  grid->setColumnStretch(1, 1);
  column->addWidget(deviceCard);

  // Steps.
  auto* stepsCard = card();
  stepsCard->setObjectName(QStringLiteral("stepsCard"));
  auto* steps = new QVBoxLayout(stepsCard);
  steps->setContentsMargins(ui::kSpaceM, ui::kSpaceM, ui::kSpaceM, ui::kSpaceM);
  steps->setSpacing(ui::kSpaceS);
  stepsTitle_ = titleLabel();
  steps->addWidget(stepsTitle_);
  stepsPlaceholder_ = new QLabel;
  steps->addWidget(stepsPlaceholder_);
  // A row's index is the numeric value of its UpgradeStep, which is how the other methods find it.
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    steps_[i].label = new QLabel;
    steps_[i].label->setObjectName(QStringLiteral("step%1").arg(i));
    steps->addWidget(steps_[i].label);
  }
  progress_ = new LinearProgress;
  progress_->setObjectName(QStringLiteral("stepProgress"));
  steps->addWidget(progress_);
  column->addWidget(stepsCard);

  // Retry and Cancel.
  auto* buttons = new QHBoxLayout;
  retry_ = makeButton(QString(), ButtonVariant::filled);
  retry_->setObjectName(QStringLiteral("retryButton"));
  connect(retry_, &QPushButton::clicked, this, [this] { triggerUpgrade(); });
  cancel_ = makeButton(QString());
  cancel_->setObjectName(QStringLiteral("cancelButton"));
  connect(cancel_, &QPushButton::clicked, this, [this] { run_->cancel(); });
  buttons->addWidget(retry_);
  buttons->addWidget(cancel_);
  buttons->addStretch();
  column->addLayout(buttons);

  // The loader and the bar exist only in developer mode, so showChoices() returns early when there
  // is no bar.
  if (devMode_) {
    loader_ = new FirmwareChoiceLoader(*this, limits, this);
    choiceBar_ = new FirmwareChoiceBar({[this] { triggerUpgrade(); }, [this] { pickAndAddFirmware(); },
                                        [this](int index) {
                                          // The bar's entries are made from choices_ in order, so
                                          // the list index is also the index into choices_.
                                          selected_ = std::size_t(index);
                                          showChoices();
                                        }});
    column->addWidget(choiceBar_);
  }

  // Log.
  auto* logBody = new QWidget;
  logBody_ = new QVBoxLayout(logBody);
  logBody_->setContentsMargins(ui::kSpaceS, 0, 0, 0);
  logEmpty_ = new QLabel;
  logBody_->addWidget(logEmpty_);
  logView_ = new QPlainTextEdit;
  logView_->setObjectName(QStringLiteral("upgradeLog"));
  logView_->setReadOnly(true);
  logView_->setMinimumHeight(220);
  logView_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  logBody_->addWidget(logView_);
  logSection_ = new ExpandableSection(QString(), logBody);
  logSection_->setObjectName(QStringLiteral("logSection"));
  column->addWidget(logSection_);
  column->addStretch();

  if (L10nScope* scope = L10nScope::current())
    connect(scope, &L10nScope::changed, this, [this] { rebuildTexts(); });
  resetSteps();
  rebuildTexts();
  showLog();
  // The run (or the developer's list) starts once the screen is in place.
  QTimer::singleShot(0, this, [this] {
    if (devMode_)
      loadManualOptions();
    else
      start();
  });
}

// Starts a run with the page's own options. The callback receives the outcome: a failure brings up
// Retry, while a success closes the page after a delay.
void FirmwareUpgrade::start() {
  failed_ = false;
  run_->start(options_, [this](bool ok) {
    failed_ = !ok;
    showButtons();
    if (ok)
      QTimer::singleShot(kCloseAfterSuccessMs, this, [this] {
        // The page may have been left or hidden during the delay, and then nothing is popped. The
        // timer is bound to the page, so it does not fire after the page is destroyed.
        if (isVisible()) popPage(this);
      });
  });
  // Refreshes the buttons right after the start, without waiting for the first step to be
  // reported.
  showButtons();
}

void FirmwareUpgrade::retry() {
  if (run_->running()) return;
  prepareForUpgrade();
  start();
}

// Clears what the last run left on screen. The firmware choices, the selection and the loaded
// configuration are kept, so a developer can start again without loading the list anew.
void FirmwareUpgrade::prepareForUpgrade() {
  log_.clear();
  fields_ = {};
  failed_ = false;
  // Cleared before the rows are redrawn, so that the progress bar is hidden from the first redraw
  // on.
  progressStep_.reset();
  resetSteps();
  showLog();
  showDeviceFields();
}

// Serves both Retry and the developer's Upgrade button. Outside developer mode it is a plain
// retry; in developer mode it runs the selected entry, or logs why it cannot start yet.
void FirmwareUpgrade::triggerUpgrade() {
  if (run_->running()) return;
  if (!devMode_) {
    retry();
    return;
  }
  if (loading_) {
    log(QStringLiteral("Firmware list is preparing, please wait."));
    return;
  }
  // The configuration and base must have been loaded even when the selected entry is a local file.
  if (!loadedConfig_ || !loadedBase_ || !selected_ || *selected_ >= choices_.size()) {
    log(QStringLiteral("Firmware selection is not ready."));
    return;
  }
  // This refers to an element of choices_ and is read after prepareForUpgrade(). That call must
  // therefore leave the list alone, or the reference would dangle.
  const FirmwareChoice& choice = choices_[*selected_];
  prepareForUpgrade();
  // The choice goes into a copy, so options_ stays free of it for the next run. A description row
  // fills selected and leaves bytes empty; a local file does the reverse.
  UpgradeOptions chosen = options_;
  chosen.config = loadedConfig_;
  chosen.selected = choice.data;
  chosen.bytes = choice.bytes;
  chosen.bytesName = choice.name;
  chosen.base = loadedBase_;
  failed_ = false;
  // Unlike in start(), a success leaves the page open, so another entry can be run.
  run_->start(std::move(chosen), [this](bool ok) {
    failed_ = !ok;
    showButtons();
    showChoices();
  });
  showButtons();
}

// Loads the list for developer mode. The old entries, selection and error are dropped and the bar
// is drawn as loading before the wait; the result is filled in when the coroutine resumes.
UiFlow FirmwareUpgrade::loadManualOptions() {
  loading_ = true;
  loadError_.reset();
  noData_ = false;
  choices_.clear();
  selected_.reset();
  showChoices();
  if (log_.isEmpty()) log(AppL10n::of().upgrade_firmware_tip());
  const auto loaded = co_await onUi(loader_->load(options_), this);
  loading_ = false;
  if (!loaded) {
    loadError_ = loaded.error();
    showChoices();
    co_return;
  }
  // Kept for triggerUpgrade(), which refuses to start until both are present. A failed load
  // returns before this point.
  loadedConfig_ = loaded->config;
  loadedBase_ = loaded->base;
  // The chosen device came back in its bootloader: the run looks for it there.
  if (fields_.pid) options_.productId = fields_.pid;
  for (const Data& row : loaded->config.data.value_or(std::vector<Data>{})) choices_.push_back(FirmwareChoice::remote(row));
  // Without a matching row the first one is selected; an empty list leaves nothing selected.
  if (!choices_.empty()) selected_ = loaded->matchingRow.value_or(0);
  noData_ = choices_.empty();
  showChoices();
  log(choices_.empty() ? QStringLiteral("No firmware data found")
                       : QStringLiteral("Select firmware and press Upgrade to start."));
}

// Opens the file dialog and returns at once. The path arrives later through fileSelected, which is
// not emitted when the dialog is cancelled, and the dialog deletes itself on closing.
void FirmwareUpgrade::pickAndAddFirmware() {
  if (!devMode_ || loading_ || run_->running()) return;
  auto* dialog = new QFileDialog(this, AppL10n::of().fw_upload_firmware());
  dialog->setObjectName(QStringLiteral("firmwareFileDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(QStringLiteral("*.bin"));
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { addLocalFirmware(path); });
  dialog->open();
}

void FirmwareUpgrade::addLocalFirmware(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    log(QStringLiteral("Failed to pick firmware: ") + file.errorString());
    return;
  }
  const QByteArray content = file.readAll();
  // An empty file is passed over without a log line or a list entry.
  if (content.isEmpty()) return;
  const QString name = QFileInfo(path).fileName();
  // The entry goes at the end, so the indexes of those before it stay valid, and it becomes the
  // selection.
  choices_.push_back(FirmwareChoice::local(content, name));
  selected_ = choices_.size() - 1;
  showChoices();
  log(QStringLiteral("Added local firmware: %1 (%2 bytes)").arg(name).arg(content.size()));
}

// Rebuilds the bar's whole view from the page's state, so it is called after each change to the
// choices, the selection, loading_ or upgrading_.
void FirmwareUpgrade::showChoices() {
  if (!choiceBar_) return;
  const AppL10n t = AppL10n::of();
  FirmwareChoiceBar::View view;
  view.upgradeText = t.upgrade_firmware();
  view.uploadTip = t.fw_upload_firmware();
  view.hint = loading_ ? t.loading() : t.fw_select_firmware_hint();
  for (const FirmwareChoice& choice : choices_) view.entries << formatFirmwareOption(choice, t.fw_option_unknown_model());
  if (selected_) view.selected = int(*selected_);
  view.loading = loading_;
  view.upgrading = upgrading_;
  // The two conditions do not occur together: loadManualOptions() resets both, and a failed load
  // returns before noData_ is set again.
  if (loadError_) {
    switch (*loadError_) {
      case FirmwareChoicesError::noDevice: view.error = t.fw_manual_no_bootloader(); break;
      case FirmwareChoicesError::passiveFailed: view.error = t.fw_manual_switch_passive_failed(); break;
      case FirmwareChoicesError::deviceCommFailed: view.error = t.fw_manual_device_comm_failed(); break;
      case FirmwareChoicesError::configLoadFailed: view.error = t.fw_manual_config_load_failed(); break;
    }
  } else if (noData_) {
    view.error = t.fw_manual_no_data();
  }
  choiceBar_->show(view);
}

// Puts all rows back to pending and hides the erase row until eraseVisible() shows it. Going from
// the top down keeps the numbers right, since a row's number depends only on the rows up to it.
void FirmwareUpgrade::resetSteps() {
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    steps_[i].state = UpgradeStepState::pending;
    steps_[i].progress.reset();
    steps_[i].visible = UpgradeStep(i) != UpgradeStep::eraseFlash;
    showStep(UpgradeStep(i));
  }
}

// The step colours are written into each label's own palette and do not follow a theme change by
// themselves, so the rows are redrawn. This alters only the labels' palettes and does not send the
// page another palette event.
void FirmwareUpgrade::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange)
    for (std::size_t i = 0; i < steps_.size(); ++i) showStep(UpgradeStep(i));
  QWidget::changeEvent(event);
}

// Sets the page's fixed texts, at construction and again on each language change. Lines already in
// the log keep the language they were written in.
void FirmwareUpgrade::rebuildTexts() {
  const AppL10n t = AppL10n::of();
  bar_->setTitle(t.upgrade_firmware());
  deviceTitle_->setText(t.fw_device_info_title());
  const QString names[] = {t.fw_device_info_name(), t.fw_device_info_vid(), t.fw_device_info_pid(),
                           t.fw_device_info_version(), t.fw_device_info_model_code()};
  for (std::size_t i = 0; i < fieldNames_.size(); ++i) fieldNames_[i]->setText(names[i]);
  stepsTitle_->setText(t.fw_upgrade_steps_title());
  stepsPlaceholder_->setText(t.fw_upgrade_steps_placeholder());
  retry_->setText(t.retry());
  cancel_->setText(t.cancel());
  // The constructor always stores an ExpandableSection in this member, which the cast relies on.
  static_cast<ExpandableSection*>(logSection_)->setTitle(t.fw_log_title());
  logEmpty_->setText(t.fw_log_empty());
  for (std::size_t i = 0; i < steps_.size(); ++i) showStep(UpgradeStep(i));
  showDeviceFields();
  showButtons();
  showChoices();
}

// Redraws one row from its stored state, then updates the placeholder and the shared progress bar,
// which depend on the other rows as well.
void FirmwareUpgrade::showStep(UpgradeStep step) {
  const AppL10n t = AppL10n::of();
  StepRow& row = steps_[std::size_t(step)];
  row.label->setVisible(row.visible);
  // Rows are numbered among the visible ones.
  int number = 0;
  // With the fourth row hidden, the fifth is numbered 4.
  for (std::size_t i = 0; i <= std::size_t(step); ++i)
    if (steps_[i].visible) ++number;
  QString text = QStringLiteral("%1. %2").arg(number).arg(stepLabel(step, t));
  // A fraction of 0.456 is shown as 46%, and values outside 0 to 1 are clamped first.
  if (row.progress)
    text += QStringLiteral("  %1%").arg(std::lround(std::clamp(*row.progress, 0.0, 1.0) * 100));
  const auto& colors = Themes::active().colors;
  QColor color = colors.onSurface;
  switch (row.state) {
    case UpgradeStepState::pending: break;
    case UpgradeStepState::running: text = QStringLiteral("⟳ ") + text; color = colors.primary; break;
    case UpgradeStepState::success: text = QStringLiteral("✓ ") + text; color = colors.outline; break;
    case UpgradeStepState::failure: text = QStringLiteral("✕ ") + text; color = colors.error; break;
  }
  // A pending row gets spaces where the other states have their symbol.
  if (row.state == UpgradeStepState::pending) text = QStringLiteral("    ") + text;
  row.label->setText(text);
  QPalette palette = row.label->palette();
  palette.setColor(QPalette::WindowText, color);
  row.label->setPalette(palette);
  row.label->setProperty("state", int(row.state));

  bool anyVisible = false;
  for (const auto& each : steps_) anyVisible = anyVisible || each.visible;
  stepsPlaceholder_->setVisible(!anyVisible);
  // The one bar belongs to progressStep_, not to the row being redrawn, and is hidden unless that
  // step has a fraction.
  const bool showProgress = progressStep_ && steps_[std::size_t(*progressStep_)].progress;
  progress_->setVisible(showProgress);
  if (showProgress) progress_->setValue(*steps_[std::size_t(*progressStep_)].progress);
}

void FirmwareUpgrade::showDeviceFields() {
  fieldValues_[0]->setText(fields_.deviceName.value_or(QStringLiteral("--")));
  fieldValues_[1]->setText(hexOrDashes(fields_.vid));
  fieldValues_[2]->setText(hexOrDashes(fields_.pid));
  fieldValues_[3]->setText(fields_.version ? QString::number(*fields_.version) : QStringLiteral("--"));
  fieldValues_[4]->setText(hexOrDashes(fields_.modelCode));
}

// Replaces the whole text each time and then scrolls to the end, because setPlainText() puts the
// view back at the top.
void FirmwareUpgrade::showLog() {
  logEmpty_->setVisible(log_.isEmpty());
  logView_->setVisible(!log_.isEmpty());
  logView_->setPlainText(log_.join(u'\n'));
  logView_->verticalScrollBar()->setValue(logView_->verticalScrollBar()->maximum());
}

void FirmwareUpgrade::showButtons() {
  // Retry appears after a failed run in developer mode too, where it runs the current selection.
  retry_->setVisible(failed_ && !run_->running());
  // Waiting for the device and the downloads can be stopped; flashing not.
  const bool flashing = steps_[std::size_t(UpgradeStep::eraseFlash)].state != UpgradeStepState::pending ||
                        steps_[std::size_t(UpgradeStep::writeFlash)].state != UpgradeStepState::pending;
  // A flashing step that has finished still counts, as it is no longer pending, so Cancel does not
  // come back between erasing and writing. resetSteps() ends this.
  cancel_->setVisible(run_->running() && !flashing);
  if (back_) back_->setEnabled(!upgrading_);
}

void FirmwareUpgrade::log(const QString& line) {
  log_.push_back(line);
  showLog();
}

// Replaces the last line, whatever it says, so a repeated message can update in place. On an empty
// log it simply adds the line.
void FirmwareUpgrade::logOverwrite(const QString& line) {
  if (!log_.isEmpty()) log_.pop_back();
  log_.push_back(line);
  showLog();
}

void FirmwareUpgrade::stepState(UpgradeStep step, UpgradeStepState state) {
  StepRow& row = steps_[std::size_t(step)];
  row.state = state;
  // Leaving the running state drops the step's fraction and releases the progress bar if this step
  // held it. Passing no fraction does not touch the state set above.
  if (state != UpgradeStepState::running) stepProgress(step, std::nullopt);
  showStep(step);
  // Whether Cancel may be shown depends on the states of the erase and write steps.
  showButtons();
}

// A fraction marks the step as running and gives it the progress bar. No fraction leaves the state
// as it is and releases the bar only if this step held it, so clearing one step cannot hide
// another's progress.
void FirmwareUpgrade::stepProgress(UpgradeStep step, std::optional<double> fraction) {
  StepRow& row = steps_[std::size_t(step)];
  row.progress = fraction;
  if (fraction) {
    row.state = UpgradeStepState::running;
    progressStep_ = step;
  } else if (progressStep_ == step) {
    progressStep_.reset();
  }
  showStep(step);
}

void FirmwareUpgrade::eraseVisible(bool visible) {
  steps_[std::size_t(UpgradeStep::eraseFlash)].visible = visible;
  // All rows are redrawn because the numbers after the erase row shift by one.
  for (std::size_t i = 0; i < steps_.size(); ++i) showStep(UpgradeStep(i));
}

// Merges a partial report: only the fields it holds replace the stored ones, so a product id
// reported first survives a later report of just the version. Fields are emptied by
// prepareForUpgrade(), not from here.
void FirmwareUpgrade::deviceFields(const UpgradeDeviceFields& fields) {
  if (fields.deviceName) fields_.deviceName = fields.deviceName;
  if (fields.vid) fields_.vid = fields.vid;
  if (fields.pid) fields_.pid = fields.pid;
  if (fields.version) fields_.version = fields.version;
  if (fields.modelCode) fields_.modelCode = fields.modelCode;
  showDeviceFields();
}

// Sets the flag that blocks the back button and the developer controls, then redraws both. Retry
// and Cancel go by run_->running() instead.
void FirmwareUpgrade::upgrading(bool running) {
  upgrading_ = running;
  showButtons();
  showChoices();
}
