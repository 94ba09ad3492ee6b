#include "pages/script_assets/recorder.hpp"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <vector>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/script_assets/editor/zuviasm_highlighter.hpp"
#include "pages/script_assets/recorder_capture.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/short_message.hpp"
#include "widgets/common/single_key_capture.hpp"

namespace {

constexpr int kPanelWidth = 320;
constexpr int kRowGap = 10;
constexpr int kButtonIcon = 24;
constexpr int kFailureMs = 5000;

// What the user picked last; every panel starts with it while the program
// runs.
struct RecorderChoices {
  ScriptRecorderMouseMode mouseMode = ScriptRecorderMouseMode::none;
  int startStopKey = ScriptRecorder::kDefaultStartStopKey;
};

RecorderChoices& choices() {
  static RecorderChoices picked;
  return picked;
}

std::vector<DropdownOption> mouseModeOptions(const AppL10n& texts) {
  return {
      {int(ScriptRecorderMouseMode::none), texts.none()},
      {int(ScriptRecorderMouseMode::buttonOnly), texts.button_only()},
      {int(ScriptRecorderMouseMode::positionOnly), texts.position_only()},
      {int(ScriptRecorderMouseMode::buttonAndPosition), texts.position_and_button()},
      {int(ScriptRecorderMouseMode::positionWhenButton), texts.position_when_button()},
  };
}

}  // namespace

ScriptRecorderWidget::ScriptRecorderWidget(QWidget* parent)
    : QWidget(parent),
      recorder_([this](const Instr& instr) { append(instr); }, [this] { toggleRecording(); }),
      capture_(new RecorderCapture([this](const ScriptRecorder::InputEvent& event) { recorder_._osInputHandle(event); },
                                   [this](const QString& reason) { captureFailed(reason); }, this)),
      record_(new IconButton(AppIcon::record, kButtonIcon)),
      copy_(new IconButton(AppIcon::copy, kButtonIcon)),
      transfer_(new IconButton(AppIcon::transfer, kButtonIcon)),
      mouseMode_(nullptr),
      keyRow_(new QHBoxLayout),
      lines_(new QPlainTextEdit),
      highlighter_(new ZuviasmHighlighter(lines_->document())) {
  setObjectName(QStringLiteral("scriptRecorder"));
  setFixedWidth(kPanelWidth);
  recorder_.mouseMode = choices().mouseMode;
  recorder_.startStopKey = choices().startStopKey;
  const AppL10n texts = AppL10n::of();

  record_->setObjectName(QStringLiteral("recorderRecord"));
  connect(record_, &QToolButton::clicked, this, [this] { toggleRecording(); });
  copy_->setObjectName(QStringLiteral("recorderCopy"));
  connect(copy_, &QToolButton::clicked, this,
          [this] { QGuiApplication::clipboard()->setText(lines_->toPlainText()); });
  transfer_->setObjectName(QStringLiteral("recorderTransfer"));
  connect(transfer_, &QToolButton::clicked, this, [this] { emit transferToCode(lines_->toPlainText()); });
  mouseMode_ = new DropDownSingleSelection(
      texts.mouse_recording_mode(), int(choices().mouseMode),
      [this](int mode) {
        choices().mouseMode = ScriptRecorderMouseMode(mode);
        recorder_.mouseMode = choices().mouseMode;
      },
      mouseModeOptions(texts));
  mouseMode_->setObjectName(QStringLiteral("recorderMouseMode"));

  auto* tools = new QHBoxLayout;
  tools->setContentsMargins(0, 0, 0, 0);
  tools->addStretch();
  for (QWidget* tool : std::initializer_list<QWidget*>{record_, copy_, transfer_}) {
    tools->addWidget(tool);
    tools->addStretch();
  }

  // The mouse modes' names need the panel's width: the drop-down and the
  // key field under it each take a row of their own.
  auto* fields = new QVBoxLayout;
  fields->setContentsMargins(ui::kSpaceS, 0, ui::kSpaceS, 0);
  fields->setSpacing(kRowGap);
  fields->addWidget(mouseMode_);
  keyRow_->setContentsMargins(0, 0, 0, 0);
  keyRow_->addStretch();  // the key field at the left, under the drop-down's start
  fields->addLayout(keyRow_);

  lines_->setObjectName(QStringLiteral("recorderLines"));
  lines_->setReadOnly(true);
  lines_->setLineWrapMode(QPlainTextEdit::NoWrap);
  lines_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  auto* column = new QVBoxLayout(this);
  // Room for the line drawn on each side.
  column->setContentsMargins(1, ui::kSpaceS, 1, 0);
  column->setSpacing(0);
  column->addLayout(tools);
  column->addSpacing(kRowGap);
  column->addLayout(fields);
  column->addSpacing(kRowGap);
  column->addWidget(lines_, 1);

  if (L10nScope* scope = L10nScope::current())
    connect(scope, &L10nScope::changed, this, [this] { retranslate(); });
  retranslate();  // also makes the key field
}

// The capture goes first, and stops as it goes: no event reaches the
// recorder once it is gone.
ScriptRecorderWidget::~ScriptRecorderWidget() { delete capture_; }

void ScriptRecorderWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Themes::active().colors.outlineVariant);
  painter.drawLine(0, 0, 0, height() - 1);
  painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
}

void ScriptRecorderWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A new theme arrives as a palette change.
  if (event->type() == QEvent::PaletteChange) highlighter_->setColors(Themes::active().colors);
}

void ScriptRecorderWidget::toggleRecording() {
  if (recorder_.recording())
    stopRecording();
  else
    startRecording();
}

void ScriptRecorderWidget::startRecording() {
  // One edit: the previous recording's lines go.
  QTextCursor all(lines_->document());
  all.select(QTextCursor::Document);
  all.removeSelectedText();
  recorder_.start();
  capture_->start();
  record_->setAppIcon(AppIcon::stop);
}

void ScriptRecorderWidget::stopRecording() {
  recorder_.stop();
  capture_->stop();
  record_->setAppIcon(AppIcon::record);
}

void ScriptRecorderWidget::captureFailed(const QString& reason) {
  recorder_.stop();
  record_->setAppIcon(AppIcon::record);
  showShortMessage(window(), AppL10n::of().recording_failed(reason), kFailureMs);
}

void ScriptRecorderWidget::append(const Instr& instr) {
  QTextCursor end(lines_->document());
  end.movePosition(QTextCursor::End);
  end.insertText(instr.toString() + u'\n');
  scrollToEndSoon();
}

// Once the lines are laid out, in the next turn of the event loop; many
// lines at once scroll once.
void ScriptRecorderWidget::scrollToEndSoon() {
  if (scrollPending_) return;
  scrollPending_ = true;
  QTimer::singleShot(0, this, [this] {
    scrollPending_ = false;
    if (isVisible()) lines_->verticalScrollBar()->setValue(lines_->verticalScrollBar()->maximum());
  });
}

// The key field shows the key it was made with: a new key gets a new field.
void ScriptRecorderWidget::showStartStopKey() {
  if (startStopKey_) {
    // It may be answering its own key capturer: it goes later.
    startStopKey_->hide();
    startStopKey_->deleteLater();
  }
  startStopKey_ = new SingleKeyCapture(choices().startStopKey, AppL10n::of().start_stop_key(), [this](int key) {
    choices().startStopKey = key;
    recorder_.startStopKey = key;
    showStartStopKey();
  });
  startStopKey_->setObjectName(QStringLiteral("recorderStartStopKey"));
  keyRow_->insertWidget(0, startStopKey_);
}

void ScriptRecorderWidget::retranslate() {
  const AppL10n texts = AppL10n::of();
  copy_->setToolTip(Qt::convertFromPlainText(texts.copy_to_clipboard()));
  transfer_->setToolTip(Qt::convertFromPlainText(texts.save_to_code()));
  mouseMode_->setLabel(texts.mouse_recording_mode());
  mouseMode_->setOptions(mouseModeOptions(texts), int(choices().mouseMode));
  showStartStopKey();
}
