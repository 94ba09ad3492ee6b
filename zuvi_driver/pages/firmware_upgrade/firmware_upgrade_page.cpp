/*
 * Builds the upgrade screen once in the constructor and from then on redraws it from a few plain
 * members: the step rows, the log lines, the device fields and the flags for a running flash and a
 * failed run. The run reports through the observer methods at the end, which store what they are
 * told and call the matching show method. Construction order matters: the first redraw touches
 * nearly all the widgets, and the run itself starts later, from the event loop. A language or
 * palette change redraws from the same members and leaves the run alone.
 */
#include "pages/firmware_upgrade/firmware_upgrade_page.hpp"

#include <QEvent>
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
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/app_bar/app_bar.hpp"
#include "widgets/common/dialog_support.hpp"
#include "widgets/common/expandable_section.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/linear_progress.hpp"
#include "widgets/common/navigation.hpp"

namespace {

// In pixels; on a wider window the column stops growing here.
constexpr int kContentMaxWidth = 800;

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
  // A value outside the cases above gets an empty label.
  return {};
}

// "0x" and at least four upper-case hex digits; "--" when unknown.
QString hexOrDashes(const std::optional<int>& value) {
  if (!value) return QStringLiteral("--");
  // Only the digits are upper-cased, so the x of the prefix stays small: 26 gives 0x001A. Four is
  // a minimum width, so 74565 gives 0x12345 uncut.
  return QStringLiteral("0x") + QStringLiteral("%1").arg(*value, 4, 16, QLatin1Char('0')).toUpper();
}

QFrame* card() {
  auto* box = new QFrame;
  box->setFrameShape(QFrame::StyledPanel);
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

FirmwareUpgradePage::FirmwareUpgradePage(UpgradeOptions options, UpgradeLimits limits, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("firmwareUpgradePage"));
  // One point above the application's text.
  QFont larger = font();
  larger.setPixelSize(ui::kTypeBody + 1);
  // Child widgets inherit this font unless they set their own size, as the card titles do.
  setFont(larger);

  const AppL10n t = AppL10n::of();
  // The page is the run's observer, so the calls at the end of the file can come as soon as the
  // run starts. The texts are handed over once, here; rebuildTexts does not renew them.
  run_ = new FirmwareUpgradeRun(
      *this, UpgradeTexts{t.upgrade_firmware_tip(), t.fw_upgrade_complete(), t.fw_upgrade_failed(),
                          t.fw_manual_no_bootloader()},
      limits, this);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  bar_ = new AppBar;
  // The flag is read at the moment of the click, so the page stays open during flashing even if
  // the button was not found below and could not be disabled.
  bar_->setBackAction([this] {
    if (!upgrading_) popPage(this);
  });
  // Null when the bar holds no such button; showButtons allows for that.
  back_ = bar_->findChild<IconButton*>();
  page->addWidget(bar_);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  page->addWidget(scroll, 1);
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
  // Row 0 holds the title, so field i sits in row i + 1. The order of name, vid, pid, version and
  // model code is fixed by position: rebuildTexts and showDeviceFields use the same indexes.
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
  // The index is the step's enum value, which is how showStep and the observer methods find their
  // row.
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
  connect(retry_, &QPushButton::clicked, this, [this] { retry(); });
  cancel_ = makeButton(QString());
  cancel_->setObjectName(QStringLiteral("cancelButton"));
  // Nothing on the page changes here; the buttons follow when the run calls back.
  connect(cancel_, &QPushButton::clicked, this, [this] { run_->cancel(); });
  buttons->addWidget(retry_);
  buttons->addWidget(cancel_);
  buttons->addStretch();
  column->addLayout(buttons);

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
  // Needs the placeholder, the progress bar and the row labels, since showStep updates them all;
  // rebuildTexts also needs run_, which showButtons asks whether it is running.
  resetSteps();
  rebuildTexts();
  showLog();
  // The run starts once the screen is in place.
  QTimer::singleShot(0, this, [this] { start(); });
}

void FirmwareUpgradePage::start() {
  failed_ = false;
  // The callback sets failed_ before it calls showButtons, because Retry is shown from that flag.
  run_->start(options_, [this](bool ok) {
    failed_ = !ok;
    showButtons();
    if (ok)
      QTimer::singleShot(kCloseAfterSuccessMs, this, [this] {
        // The user may have left within the five seconds, so only a page that is still visible
        // pops itself. The timer is tied to the page and does not fire after its destruction.
        if (isVisible()) popPage(this);
      });
  });
  // Comes after the start because Cancel depends on the run's own running state.
  showButtons();
}

// Does nothing while a run is going. Otherwise it clears what the last run left behind before
// starting; progressStep_ goes first, so that the redraws in resetSteps no longer show the old
// bar.
void FirmwareUpgradePage::retry() {
  if (run_->running()) return;
  log_.clear();
  fields_ = {};
  progressStep_.reset();
  resetSteps();
  showLog();
  showDeviceFields();
  start();
}

// Hides the erase row until eraseVisible asks for it. Redrawing inside the loop gives correct
// numbers, because a row's number depends only on itself and the rows before it, which are already
// reset.
void FirmwareUpgradePage::resetSteps() {
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    steps_[i].state = UpgradeStepState::pending;
    steps_[i].progress.reset();
    steps_[i].visible = UpgradeStep(i) != UpgradeStep::eraseFlash;
    showStep(UpgradeStep(i));
  }
}

// The rows carry explicit colours, which do not follow a new palette by themselves; showStep reads
// the active theme again.
void FirmwareUpgradePage::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange)
    for (std::size_t i = 0; i < steps_.size(); ++i) showStep(UpgradeStep(i));
  QWidget::changeEvent(event);
}

// Sets the fixed texts and then redraws the parts whose text depends on state. Lines already in
// the log keep the language they were written in.
void FirmwareUpgradePage::rebuildTexts() {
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
  // The member is declared as a plain QWidget; the cast holds because the constructor stores an
  // ExpandableSection in it.
  static_cast<ExpandableSection*>(logSection_)->setTitle(t.fw_log_title());
  logEmpty_->setText(t.fw_log_empty());
  for (std::size_t i = 0; i < steps_.size(); ++i) showStep(UpgradeStep(i));
  showDeviceFields();
  showButtons();
}

// Redraws one row from its StepRow, and with it the placeholder and the progress bar, which belong
// to the whole card. Any change to a row therefore has to end in a call to this method.
void FirmwareUpgradePage::showStep(UpgradeStep step) {
  const AppL10n t = AppL10n::of();
  StepRow& row = steps_[std::size_t(step)];
  row.label->setVisible(row.visible);
  // Rows are numbered among the visible ones.
  int number = 0;
  // With the third of four rows hidden, the fourth is numbered 3. The hidden row gets a number
  // too, but it is not seen.
  for (std::size_t i = 0; i <= std::size_t(step); ++i)
    if (steps_[i].visible) ++number;
  QString text = QStringLiteral("%1. %2").arg(number).arg(stepLabel(step, t));
  // A fraction of 0.426 shows as 43%, and one above 1 stays at 100%.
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
  // Blanks stand in for the state mark, so the text does not jump far to the left or right when
  // the step begins.
  if (row.state == UpgradeStepState::pending) text = QStringLiteral("    ") + text;
  row.label->setText(text);
  QPalette palette = row.label->palette();
  palette.setColor(QPalette::WindowText, color);
  row.label->setPalette(palette);
  row.label->setProperty("state", int(row.state));

  bool anyVisible = false;
  for (const auto& each : steps_) anyVisible = anyVisible || each.visible;
  stepsPlaceholder_->setVisible(!anyVisible);
  // One bar serves all the steps. It shows the step that last reported a fraction, and disappears
  // once that row has none.
  const bool showProgress = progressStep_ && steps_[std::size_t(*progressStep_)].progress;
  progress_->setVisible(showProgress);
  if (showProgress) progress_->setValue(*steps_[std::size_t(*progressStep_)].progress);
}

void FirmwareUpgradePage::showDeviceFields() {
  fieldValues_[0]->setText(fields_.deviceName.value_or(QStringLiteral("--")));
  fieldValues_[1]->setText(hexOrDashes(fields_.vid));
  fieldValues_[2]->setText(hexOrDashes(fields_.pid));
  // The version is shown in decimal, unlike the ids around it.
  fieldValues_[3]->setText(fields_.version ? QString::number(*fields_.version) : QStringLiteral("--"));
  fieldValues_[4]->setText(hexOrDashes(fields_.modelCode));
}

void FirmwareUpgradePage::showLog() {
  logEmpty_->setVisible(log_.isEmpty());
  logView_->setVisible(!log_.isEmpty());
  // Filling the view anew puts it back at the top, so the scroll bar is then moved to the end to
  // keep the newest line in sight.
  logView_->setPlainText(log_.join(u'\n'));
  logView_->verticalScrollBar()->setValue(logView_->verticalScrollBar()->maximum());
}

void FirmwareUpgradePage::showButtons() {
  retry_->setVisible(failed_ && !run_->running());
  // Waiting for the device and the downloads can be stopped; flashing not.
  const bool flashing = steps_[std::size_t(UpgradeStep::eraseFlash)].state != UpgradeStepState::pending ||
                        steps_[std::size_t(UpgradeStep::writeFlash)].state != UpgradeStepState::pending;
  // Any state but pending counts as flashing, so Cancel stays away between a finished erase and
  // the write, and returns only after resetSteps.
  cancel_->setVisible(run_->running() && !flashing);
  if (back_) back_->setEnabled(!upgrading_);
}

void FirmwareUpgradePage::log(const QString& line) {
  log_.push_back(line);
  showLog();
}

// Replaces the last line, so a repeated report does not fill the log. On an empty log it simply
// adds the line.
void FirmwareUpgradePage::logOverwrite(const QString& line) {
  if (!log_.isEmpty()) log_.pop_back();
  log_.push_back(line);
  showLog();
}

void FirmwareUpgradePage::stepState(UpgradeStep step, UpgradeStepState state) {
  StepRow& row = steps_[std::size_t(step)];
  row.state = state;
  // A step that is no longer running gives up its percentage and the bar. Called without a
  // fraction, stepProgress leaves the state stored just above as it is.
  if (state != UpgradeStepState::running) stepProgress(step, std::nullopt);
  showStep(step);
  // Cancel depends on the erase and write states, so a state change can alter the buttons.
  showButtons();
}

void FirmwareUpgradePage::stepProgress(UpgradeStep step, std::optional<double> fraction) {
  StepRow& row = steps_[std::size_t(step)];
  row.progress = fraction;
  // A fraction by itself marks the step as running, even without a stepState call. Without one,
  // the bar is released only if this step holds it, so another step's progress is not wiped.
  if (fraction) {
    row.state = UpgradeStepState::running;
    progressStep_ = step;
  } else if (progressStep_ == step) {
    progressStep_.reset();
  }
  showStep(step);
}

void FirmwareUpgradePage::eraseVisible(bool visible) {
  steps_[std::size_t(UpgradeStep::eraseFlash)].visible = visible;
  // The rows behind the erase row change their numbers, so all of them are redrawn.
  for (std::size_t i = 0; i < steps_.size(); ++i) showStep(UpgradeStep(i));
}

// Merges the report into what is known: a field that is absent keeps its earlier value, so a name
// and a later version end up side by side. Only retry empties the fields.
void FirmwareUpgradePage::deviceFields(const UpgradeDeviceFields& fields) {
  if (fields.deviceName) fields_.deviceName = fields.deviceName;
  if (fields.vid) fields_.vid = fields.vid;
  if (fields.pid) fields_.pid = fields.pid;
  if (fields.version) fields_.version = fields.version;
  if (fields.modelCode) fields_.modelCode = fields.modelCode;
  showDeviceFields();
}

void FirmwareUpgradePage::upgrading(bool running) {
  upgrading_ = running;
  showButtons();
}
