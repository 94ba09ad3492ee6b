#include "pages/image_assets/image_editor.hpp"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "l10n/l10n_wrap.hpp"
#include "logic/img_codec/image_assets_codec.hpp"
#include "logic/img_codec/image_process.hpp"
#include "pages/image_assets/image_canvas.hpp"
#include "services/log/log.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/centred_text.hpp"
#include "widgets/common/color_picker/color_picker.hpp"
#include "widgets/common/flow_layout.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/icons.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/common/short_message.hpp"
#include "widgets/common/themed_button.hpp"
#include "widgets/image_list/picture_view.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace {

constexpr int kToolIcon = 24;
constexpr int kSizeFieldWidth = 150;
constexpr int kColorFieldWidth = 200;
constexpr int kUploadFailureMs = 3000;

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

QToolButton* toolButton(AppIcon icon, const char* name, const QString& tip) {
  auto* button = new IconButton(icon, kToolIcon);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(tip);
  return button;
}

}  // namespace

ImageEditor::ImageEditor(StateData<bool>& canWrite, QSize lcd, StateData<Picture>& selected, OnEditDone onEditDone,
                         std::function<void()> onDownload, QWidget* parent)
    : QWidget(parent),
      canWrite_(canWrite),
      lcd_(lcd),
      selected_(selected),
      onEditDone_(std::move(onEditDone)),
      onDownload_(std::move(onDownload)),
      targetSize_(lcd),
      area_(new QStackedWidget),
      canvas_(new ImageCanvas(lcd, targetSize_)),
      sizeText_(new QLabel),
      upload_(new ThemedButton(AppL10n::of().upload(), ButtonVariant::filled)) {
  setObjectName(QStringLiteral("imageEditor"));
  const AppL10n texts = AppL10n::of();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(ui::kSpaceS);
  column->addWidget(buildToolBar(bool(onDownload_)));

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
  area_->addWidget(empty);
  area_->addWidget(framed);
  column->addWidget(area_, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  sizeText_->setObjectName(QStringLiteral("imageEncodedSize"));
  bottom->addWidget(sizeText_);
  upload_->setObjectName(QStringLiteral("imageUpload"));
  upload_->setIcon(appIcon(AppIcon::save, Themes::active().colors.onPrimary));
  connect(upload_, &QPushButton::clicked, this, [this] { upload(); });
  bottom->addWidget(upload_);
  column->addLayout(bottom);
  refreshSize();

  canWriteListener_ = canWrite_.listen([this](const auto&) { refreshUpload(); });
  targetSizeListener_ = targetSize_.listen([this](const std::optional<QSize>& size) {
    if (!size) return;
    if (width_) width_->setValue(size->width());
    if (height_) height_->setValue(size->height());
  });
  selectedListener_ = selected_.listen([this](const std::optional<Picture>& picture) { showPicture(picture); });
}

ImageEditor::~ImageEditor() {
  canWriteListener_->cancel();
  targetSizeListener_->cancel();
  selectedListener_->cancel();
}

QWidget* ImageEditor::buildToolBar(bool withDownload) {
  const AppL10n texts = AppL10n::of();
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("imageToolBar"));
  auto* flow = new FlowLayout(ui::kSpaceS, bar);
  flow->setContentsMargins(0, 0, 0, 0);

  QToolButton* open = toolButton(AppIcon::folderOpen, "imageOpen", texts.image_open_picture());
  connect(open, &QToolButton::clicked, this, [this, texts] {
    auto* dialog = new QFileDialog(this, texts.image_open_picture(), QString(),
                                   QStringLiteral("Images (*.bmp *.gif *.jpeg *.jpg *.png)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { openFile(path); });
    dialog->open();
  });
  flow->addWidget(open);

  width_ = new NumberOptions(lcd_.width(), texts.width(), [this](std::int64_t width) {
    targetSize_.set(QSize(int(width), targetSize_.value()->height()));
  }, {1, lcd_.width()});
  width_->setObjectName(QStringLiteral("imageTargetWidth"));
  width_->setFixedWidth(kSizeFieldWidth);
  flow->addWidget(width_);
  height_ = new NumberOptions(lcd_.height(), texts.height(), [this](std::int64_t height) {
    targetSize_.set(QSize(targetSize_.value()->width(), int(height)));
  }, {1, lcd_.height()});
  height_->setObjectName(QStringLiteral("imageTargetHeight"));
  height_->setFixedWidth(kSizeFieldWidth);
  flow->addWidget(height_);

  auto* background = new ColorPicker(texts.background_color(), background_, false, [this](const QColor& color) {
    background_ = color;
    canvas_->setBackground(color);
  });
  background->setObjectName(QStringLiteral("imageBackground"));
  background->setFixedWidth(kColorFieldWidth);
  flow->addWidget(background);

  QToolButton* mirrorX = toolButton(AppIcon::flip, "imageMirrorHorizontal", texts.image_mirror_horizontal());
  connect(mirrorX, &QToolButton::clicked, this, [this] {
    flipHorizontal_ = !flipHorizontal_;
    canvas_->setFlips(flipHorizontal_, flipVertical_);
  });
  flow->addWidget(mirrorX);
  QToolButton* mirrorY = toolButton(AppIcon::flipVertical, "imageMirrorVertical", texts.image_mirror_vertical());
  connect(mirrorY, &QToolButton::clicked, this, [this] {
    flipVertical_ = !flipVertical_;
    canvas_->setFlips(flipHorizontal_, flipVertical_);
  });
  flow->addWidget(mirrorY);

  if (withDownload) {
    QToolButton* download = toolButton(AppIcon::download, "imageDownload", texts.image_save_store());
    connect(download, &QToolButton::clicked, this, [this] { onDownload_(); });
    flow->addWidget(download);
  }
  return bar;
}

UiFlow ImageEditor::openFile(QString path) {
  ++busy_;
  logInfo(QStringLiteral("Picture file: %1 (%2 bytes)").arg(QFileInfo(path).fileName()).arg(QFileInfo(path).size()));
  auto read = [path] { return readPicture(path); };
  const std::optional<Picture> picture = co_await onUi(zuvi::runtime::spawn(read), this);
  --busy_;
  refreshUpload();
  if (!picture) {
    logWarning("Failed to decode image");
    co_return;
  }
  selected_.set(*picture);
}

void ImageEditor::showPicture(const std::optional<Picture>& picture) {
  picture_ = picture && !picture->frames.isEmpty() ? picture : std::nullopt;
  if (picture_) canvas_->setPicture(*picture_);
  area_->setCurrentIndex(picture_ ? 1 : 0);
  refreshUpload();
}

void ImageEditor::refreshUpload() { upload_->setEnabled(canWrite_.value().value_or(false) && picture_ && !busy()); }

void ImageEditor::refreshSize() {
  sizeText_->setText(AppL10n::of().image_size_in_device() + QStringLiteral(" %1 bytes").arg(encodedSize_));
}

UiFlow ImageEditor::upload() {
  if (!picture_) {
    logWarning("Failed to clip image");
    co_return;
  }
  canWrite_.set(false);
  ++busy_;
  refreshUpload();
  const ImageEditResult placed = canvas_->editResult();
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
  --busy_;
  if (!record) {
    logWarning("Failed to encode image");
    canWrite_.set(true);
    co_return;
  }
  encodedSize_ = int(record->len());
  refreshSize();
  const std::optional<QString> failure = co_await onUi(onEditDone_(*record), this);
  if (failure) showShortMessage(this, *failure, kUploadFailureMs);
  canWrite_.set(true);
}
