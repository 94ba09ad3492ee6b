/*
 * Builds a wrapping row of tools and passes their clicks and choices on to callbacks given by its
 * creator, keeping no picture state of its own. The target size goes another way: the two fields
 * write it to a shared state, and a listener on that state brings changes back into the fields,
 * whoever made them. Texts are set while building and again after a language change, when the
 * buttons are found by their object names.
 */
#include "pages/image_assets/image_editor_tool_bar.hpp"

#include <QFileDialog>
#include <QToolButton>
#include <cstdint>
#include <utility>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/color_picker/color_picker.hpp"
#include "widgets/common/flow_layout.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/icons.hpp"
#include "widgets/common/number_options.hpp"

namespace {

constexpr int kToolIcon = 24;
constexpr int kSizeFieldWidth = 150;
constexpr int kColorFieldWidth = 200;

// The name is more than a label for lookups from outside: retext() finds the button by it.
QToolButton* toolButton(AppIcon icon, const char* name, const QString& tip) {
  auto* button = new IconButton(icon, kToolIcon);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(tip);
  return button;
}

}  // namespace

ImageEditorToolBar::ImageEditorToolBar(QSize lcd, StateData<QSize>& targetSize, Actions actions, QWidget* parent)
    : QWidget(parent), targetSize_(targetSize), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("imageToolBar"));
  const AppL10n texts = AppL10n::of();
  auto* flow = new FlowLayout(ui::kSpaceS, this);
  flow->setContentsMargins(0, 0, 0, 0);

  QToolButton* open = toolButton(AppIcon::folderOpen, "imageOpen", texts.image_open_picture());
  connect(open, &QToolButton::clicked, this, [this] {
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed.
    // Cancelling emits no fileSelected, and nothing happens.
    auto* dialog = new QFileDialog(this, AppL10n::of().image_open_picture(), QString(),
                                   QStringLiteral("Images (*.bmp *.gif *.jpeg *.jpg *.png)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { actions_.onFilePicked(path); });
    dialog->open();
  });
  flow->addWidget(open);

  // Each field replaces its own side and takes the other from the shared size: at 160 by 80,
  // entering a width of 100 publishes 100 by 80. The shared size must therefore hold a value
  // whenever a field is edited.
  width_ = new NumberOptions(lcd.width(), texts.width(), [this](std::int64_t width) {
    targetSize_.set(QSize(int(width), targetSize_.value()->height()));
  }, {1, lcd.width()});
  width_->setObjectName(QStringLiteral("imageTargetWidth"));
  width_->setFixedWidth(kSizeFieldWidth);
  flow->addWidget(width_);
  height_ = new NumberOptions(lcd.height(), texts.height(), [this](std::int64_t height) {
    targetSize_.set(QSize(targetSize_.value()->width(), int(height)));
  }, {1, lcd.height()});
  height_->setObjectName(QStringLiteral("imageTargetHeight"));
  height_->setFixedWidth(kSizeFieldWidth);
  flow->addWidget(height_);

  // Starts black like the editor's own background; if the two defaults differed, the field would
  // show a colour the picture does not have.
  background_ = new ColorPicker(texts.background_color(), Qt::black, false,
                                [this](const QColor& color) { actions_.onBackgroundColorChanged(color); });
  background_->setObjectName(QStringLiteral("imageBackground"));
  background_->setFixedWidth(kColorFieldWidth);
  flow->addWidget(background_);

  QToolButton* mirrorX = toolButton(AppIcon::flip, "imageMirrorHorizontal", texts.image_mirror_horizontal());
  // The click carries no state. The receiver turns its own flag over, so one click must lead to
  // exactly one call.
  connect(mirrorX, &QToolButton::clicked, this, [this] { actions_.onFlipHorizontal(); });
  flow->addWidget(mirrorX);
  QToolButton* mirrorY = toolButton(AppIcon::flipVertical, "imageMirrorVertical", texts.image_mirror_vertical());
  connect(mirrorY, &QToolButton::clicked, this, [this] { actions_.onFlipVertical(); });
  flow->addWidget(mirrorY);

  if (actions_.onDownload) {
    QToolButton* download = toolButton(AppIcon::download, "imageDownload", texts.image_save_store());
    connect(download, &QToolButton::clicked, this, [this] { actions_.onDownload(); });
    flow->addWidget(download);
  }

  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, &ImageEditorToolBar::retext);

  // Set up after both fields exist, since the callback writes to them. A size without a value
  // leaves the fields as they are.
  targetSizeListener_ = targetSize_.listen([this](const std::optional<QSize>& size) {
    if (!size) return;
    width_->setValue(size->width());
    height_->setValue(size->height());
  });
}

// The shared size is not owned here and its callback captures this, so it has to be cancelled.
ImageEditorToolBar::~ImageEditorToolBar() { targetSizeListener_->cancel(); }

void ImageEditorToolBar::retext() {
  const AppL10n texts = AppL10n::of();
  width_->setLabel(texts.width());
  height_->setLabel(texts.height());
  background_->setLabel(texts.background_color());
  // The names must match those given in the constructor; a new button needs an entry here, or its
  // tool tip stays in the old language.
  const std::pair<const char*, QString> tips[] = {{"imageOpen", texts.image_open_picture()},
                                                  {"imageMirrorHorizontal", texts.image_mirror_horizontal()},
                                                  {"imageMirrorVertical", texts.image_mirror_vertical()},
                                                  {"imageDownload", texts.image_save_store()}};
  // The download button may not have been built; its entry then finds nothing and is skipped.
  for (const auto& [name, tip] : tips)
    if (auto* button = findChild<QToolButton*>(QString::fromLatin1(name))) button->setToolTip(tip);
}
