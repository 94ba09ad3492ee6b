/*
 * Shows the selected picture on a canvas and turns its placement there into a record for the
 * device. An opened file is decoded on a worker and put into the shared selection; the listener on
 * that selection then shows it, so pictures from a file and from the list take the same path. An
 * upload notes the composition, cuts and encodes on a worker, then waits for the page's callback
 * to store the record. A busy count and a picture counter tie these waits together: the first
 * holds the button back, the second keeps a late answer from touching a newer picture.
 */
#include "pages/image_assets/image_editor.hpp"

#include <QPointer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/img_codec/image_assets_codec.hpp"
#include "logic/img_codec/image_process.hpp"
#include "pages/image_assets/canvas_viewer.hpp"
#include "pages/image_assets/image_editor_tool_bar.hpp"
#include "services/device_list/device_list.hpp"
#include "services/device_list/scoped_job.hpp"
#include "services/log/log.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/centred_text.hpp"
#include "widgets/common/icons.hpp"
#include "widgets/common/short_message.hpp"
#include "widgets/common/side_by_side.hpp"
#include "widgets/common/text_width.hpp"
#include "widgets/common/themed_button.hpp"
#include "widgets/image_list/picture_view.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace {

constexpr int kUploadFailureMs = 3000;
// Long enough to read which file was not taken.
constexpr int kOpenFailureMs = 5000;

// The picture of a file, its frames of duration 0 set to show 100 ms; nothing
// when the file cannot be read or decoded.
std::optional<Picture> readPicture(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  auto picture = Picture::fromData(bytes);
  if (!picture) return std::nullopt;
  for (PictureFrame& frame : picture->frames) frame.durationMs = frameDurationMs(frame);
  return picture;
}

}  // namespace

// Members are built in the order the header declares them, so targetSize_ already exists when the
// canvas is given it. The tool bar shares the same object, which is how the size fields and the
// canvas stay in step.
ImageEditor::ImageEditor(zuvi::api::zuvi_device::ZuviDevice device, StateData<bool>& canWrite, QSize lcd,
                         StateData<Picture>& selected, OnEditDone onEditDone, std::function<void()> onDownload,
                         QWidget* parent)
    : QWidget(parent),
      device_(device),
      canWrite_(canWrite),
      lcd_(lcd),
      selected_(selected),
      onEditDone_(std::move(onEditDone)),
      targetSize_(lcd),
      area_(new QStackedWidget),
      canvas_(new CanvasViewer(lcd, targetSize_)),
      sizeText_(new QLabel),
      upload_(new ThemedButton(AppL10n::of().upload(), ButtonVariant::filled)) {
  setObjectName(QStringLiteral("imageEditor"));
  const AppL10n texts = AppL10n::of();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(ui::kSpaceS);
  column->addWidget(new ImageEditorToolBar(
      lcd_, targetSize_,
      {.onFilePicked = [this](const QString& path) { openFile(path); },
       .onBackgroundColorChanged =
           [this](const QColor& color) {
             // Background and flips are kept here as well as in the canvas: composition() and the
             // cut of an upload read these fields, so both must change together.
             background_ = color;
             canvas_->setBackground(color);
           },
       .onFlipHorizontal =
           [this] {
             flipHorizontal_ = !flipHorizontal_;
             canvas_->setFlips(flipHorizontal_, flipVertical_);
           },
       .onFlipVertical =
           [this] {
             flipVertical_ = !flipVertical_;
             canvas_->setFlips(flipHorizontal_, flipVertical_);
           },
       .onDownload = std::move(onDownload)}));

  QLabel* empty = centredText("imageEditorEmpty");
  empty->setText(texts.no_image());
  auto* framed = new QFrame;
  framed->setObjectName(QStringLiteral("imageCanvasFrame"));
  framed->setFrameShape(QFrame::Box);
  QPalette line = framed->palette();
  line.setColor(QPalette::WindowText, Themes::active().colors.primary);
  framed->setPalette(line);
  auto* inside = new QVBoxLayout(framed);
  inside->setContentsMargins(1, 1, 1, 1);
  inside->addWidget(canvas_);
  // The order matters: showPicture picks the notice as page 0 and the framed canvas as page 1.
  area_->addWidget(empty);
  area_->addWidget(framed);
  column->addWidget(area_, 1);

  sizeText_->setObjectName(QStringLiteral("imageEncodedSize"));
  // Beside Upload where its line fits there, else on a line of its own
  // above it; narrower still, it wraps rather than widen the window (the
  // words are long in some languages).
  sizeText_->setWordWrap(true);
  sizeText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  upload_->setObjectName(QStringLiteral("imageUpload"));
  upload_->setIcon(appIcon(AppIcon::save, Themes::active().colors.onPrimary));
  connect(upload_, &QPushButton::clicked, this, [this] { upload(); });
  // The text's width is asked for through a function because the text changes with each upload and
  // language.
  bottom_ = new SideBySide(
      sizeText_, upload_, ui::kSpaceS, nullptr,
      [this] { return textLineWidth(sizeText_->text(), sizeText_->fontMetrics()); }, Qt::AlignRight);
  column->addWidget(bottom_);
  // Needs bottom_, which it arranges again after setting the text, so it cannot run earlier.
  refreshSize();

  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, [this, empty] {
    empty->setText(AppL10n::of().no_image());
    upload_->setText(AppL10n::of().upload());
    refreshSize();
  });

  canWriteListener_ = canWrite_.listen([this](const auto&) { refreshUpload(); });
  selectedListener_ = selected_.listen([this](const std::optional<Picture>& picture) { showPicture(picture); });
}

ImageEditor::~ImageEditor() {
  // Both states are held by reference and their callbacks capture this, so they must stop before
  // the editor is gone.
  canWriteListener_->cancel();
  selectedListener_->cancel();
}

UiFlow ImageEditor::openFile(QString path) {
  // A count and not a flag, since a file can be opened while an upload runs: the first to finish
  // takes it from 2 to 1 and the editor stays busy.
  ++busy_;
  logInfo(QStringLiteral("Picture file: %1 (%2 bytes)").arg(QFileInfo(path).fileName()).arg(QFileInfo(path).size()));
  // Runs on a worker, so it holds its own copy of the path and touches no member.
  auto read = [path] { return readPicture(path); };
  const std::optional<Picture> picture = co_await onUi(zuvi::runtime::spawn(read), this);
  --busy_;
  refreshUpload();
  if (!picture) {
    logWarning("Failed to decode image");
    // Over the canvas, where the picture would have shown; the editor keeps
    // what it showed.
    showShortMessage(area_, AppL10n::of().image_not_opened(QFileInfo(path).fileName()), kOpenFailureMs,
                     ShortMessageRole::error);
    co_return;
  }
  // May run much later, once the user has answered, or not at all. It therefore carries its own
  // copy of the picture and does nothing if the editor has gone by then.
  auto replace = [self = QPointer(this), picture = *picture] {
    if (self) self->selected_.set(picture);
  };
  if (askBeforeReplacing_)
    askBeforeReplacing_(std::move(replace));
  else
    replace();
}

void ImageEditor::showPicture(const std::optional<Picture>& picture) {
  // A picture without frames counts as none, so the notice shows and Upload stays disabled.
  picture_ = picture && !picture->frames.isEmpty() ? picture : std::nullopt;
  if (picture_) canvas_->setPicture(*picture_);
  area_->setCurrentIndex(picture_ ? 1 : 0);
  ++shown_;
  // Taken after the canvas has the picture, so that its first placement is the baseline; taken
  // before, a picture just opened could pass for edited. Flips and background are not reset here:
  // they carry over from the picture before and belong to the baseline.
  kept_ = composition();
  uploading_.reset();
  refreshUpload();
}

ImageEditor::Composition ImageEditor::composition() const {
  return {canvas_->editResult(), background_, flipHorizontal_, flipVertical_};
}

bool ImageEditor::holdsUnuploadedEdit() const {
  const Composition now = composition();
  // An empty uploading_ equals no composition, so without an upload under way kept_ alone decides.
  // Since states are compared and not clicks, mirroring twice leads back to kept_ and counts as no
  // edit.
  return picture_ && now != kept_ && now != uploading_;
}

// A gate that has no value yet counts as closed.
void ImageEditor::refreshUpload() { upload_->setEnabled(canWrite_.value().value_or(false) && picture_ && !busy()); }

void ImageEditor::refreshSize() {
  sizeText_->setText(AppL10n::of().image_size_in_device() + QStringLiteral(" %1 bytes").arg(encodedSize_));
  bottom_->arrange();
}

UiFlow ImageEditor::upload() {
  if (!picture_) {
    logWarning("Failed to clip image");
    co_return;
  }
  // A local of the coroutine, so the job spans both waits below and ends on whichever return is
  // taken.
  const ScopedJob onTheLine(DeviceList::work(device_), JobKind::upload);
  canWrite_.set(false);
  // Busy until its answer is shown: the store takes writes again a moment
  // before, and Upload must not come back ahead of the failure it tells.
  ++busy_;
  refreshUpload();
  // Noted before the first wait, because placement, colour and even the picture may change while
  // the worker and the store are busy. The number in shown_ tells afterwards whether this picture
  // is still the one on show.
  const ImageEditResult placed = canvas_->editResult();
  const Composition sent = composition();
  const int uploadedPicture = shown_;
  // Everything is captured by value: the worker must not read members that the UI thread may
  // change meanwhile.
  auto cut = [picture = *picture_, placed, background = background_, flipX = flipHorizontal_,
              flipY = flipVertical_]() -> std::optional<DisplayData> {
    const Picture clipped =
        ImageProcess::clipImage(picture, placed.sourceRect, placed.targetRect, background, flipX, flipY, placed.angle);
    if (clipped.frames.isEmpty()) {
      logWarning("Failed to clip image");
      return std::nullopt;
    }
    return ImageAssetsCodec::encodeDisplayData(clipped);
  };
  const std::optional<DisplayData> record = co_await onUi(zuvi::runtime::spawn(cut), this);
  if (!record) {
    logWarning("Failed to encode image");
    // This early exit has to undo both the count and the gate itself; with either left as it is,
    // Upload would stay disabled.
    --busy_;
    canWrite_.set(true);
    refreshUpload();
    co_return;
  }
  // Set once the record exists, before the store answers, so a refused upload shows its size too.
  encodedSize_ = int(record->len());
  refreshSize();
  // From here the store writes it, also once the page is gone.
  if (shown_ == uploadedPicture) uploading_ = sent;
  const std::optional<QString> failure = co_await onUi(onEditDone_(*record), this);
  // Over the canvas: the encoded size under it stays readable.
  if (failure) showShortMessage(area_, *failure, kUploadFailureMs, ShortMessageRole::error);
  // If picture 4 is uploading and picture 5 is opened meanwhile, shown_ no longer matches and the
  // baseline of picture 5 is left alone. If the same picture was edited meanwhile, kept_ becomes
  // what was sent, so the later edit still counts as not uploaded.
  if (shown_ == uploadedPicture) {
    // Stored, leaving loses nothing of it; refused, it is still the user's only copy.
    if (!failure) kept_ = sent;
    uploading_.reset();
  }
  --busy_;
  canWrite_.set(true);
  refreshUpload();
}
