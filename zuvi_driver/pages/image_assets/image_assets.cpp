/*
 * Builds the page that lists the device's stored pictures beside an editor for new ones. Loading
 * first asks the device for its system info, because the editor needs the LCD size, and only then
 * creates the widgets. A picture picked in the list reaches the editor through the page's selected
 * state, after a question if an edit would be lost. The editor and the list work on the same image
 * store, so additions and removals meet there.
 */
#include "pages/image_assets/image_assets.hpp"

#include <QPointer>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include "device_context/device_configuration.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/image_assets/image_assets_model.hpp"
#include "pages/image_assets/image_editor.hpp"
#include "services/files/file_save.hpp"
#include "services/log/log.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/confirm_dialog.hpp"
#include "widgets/image_list/image_list.hpp"
#include "widgets/page/page_scroll_area.hpp"
#include "zuvi/runtime/worker_pool.hpp"

namespace {

// The list column, scroll bar included.
constexpr int kListWidth = 200;

}  // namespace

ImageAssets::ImageAssets(DeviceConfiguration& config, QWidget* parent)
    : DevicePage(config, ConfigPage::images, Reload::never, parent), lcdSize_(image_assets::kDefaultLcd) {
  start();
}

ImageAssets::~ImageAssets() = default;

ImageListData& ImageAssets::store() const {
  return config().imageStores().store(ImageListStorageIndex::user);
}

UiFlow ImageAssets::load(int generation) {
  const auto info = co_await onUi(config().device().get_system_info(), this);
  // The page may have begun another load while this one waited; an outdated answer must not
  // replace its content.
  if (!isCurrent(generation)) co_return;
  if (!info) co_return showFailure();
  lcdSize_ = image_assets::lcdSizeOf(*info);
  showContent(buildContent());
}

QWidget* ImageAssets::buildContent() {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("imageAssetsContent"));
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, ui::kPageMargin);
  row->setSpacing(ui::kSpaceM);

  StateData<bool>& canWrite = config().imageStores().canWrite;
  // Stays empty outside developer mode, so the editor receives no download action.
  std::function<void()> onDownload;
  if (config().devMode()) onDownload = [this] { saveStore(); };
  editor_ = new ImageEditor(
      config().device(), canWrite, lcdSize_, selected,
      [this](ImageEditor::DisplayData record) { return store().add(std::move(record), AppL10n::of()); },
      std::move(onDownload));
  // Another picture in the editor drops the one edited: the page asks as
  // it asks before it goes.
  editor_->setAskBeforeReplacing([this](std::function<void()> replace) { askBeforeLeaving(std::move(replace)); });
  row->addWidget(editor_, 1);

  list_ = new ImageList(
      store(), canWrite, /*showStorageInfo=*/true, [this](int index) { removePicture(index); },
      [this](int, const ImagePack& pack) {
        // The question may be answered after the page is gone and after the pack reference has
        // ended, so the page is held by a QPointer and the image by value.
        askBeforeLeaving([page = QPointer(this), image = pack.image] {
          if (page) page->selected.set(image);
        });
      });
  auto* scroll = newPageScrollArea();
  scroll->setObjectName(QStringLiteral("imageListScroll"));
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(list_);
  scroll->setFixedWidth(kListWidth);
  // Leaves room for the vertical scroll bar; with horizontal scrolling off, a wider list would be
  // cut at its right edge.
  list_->setFixedWidth(kListWidth - scroll->verticalScrollBar()->sizeHint().width());
  row->addWidget(scroll);
  return content;
}

void ImageAssets::askBeforeLeaving(std::function<void()> go, std::function<void()> stay) {
  // Goes ahead at once while the content is not built yet or nothing would be lost; stay plays no
  // part then.
  if (!editor_ || !editor_->holdsUnuploadedEdit()) return go();
  askToDropEdit(this, "unuploadedPictureQuestion", AppL10n::of().image_unuploaded_lost(), std::move(go),
                std::move(stay));
}

UiFlow ImageAssets::removePicture(int index) {
  // The list and its progress show how it went.
  co_await onUi(store().remove(index), this);
}

UiFlow ImageAssets::saveStore() {
  const auto device = config().device();
  // The name is fetched on the worker pool, and the lambda holds its own copy of the device handle
  // for that time.
  auto askName = [device] { return device.get_product_name(); };
  const std::optional<std::string> product = co_await onUi(zuvi::runtime::spawn(askName), this);
  const MemoryStreamAsync* stream = store().rawStream();
  // Taken as a byte array before the next wait, so the stream pointer is not used after the flow
  // has been suspended. Without a stream the dump is empty.
  const QByteArray bytes = stream ? stream->buffer() : QByteArray();
  // A missing product name does not stop the save; the file name is then made without it.
  const QString name = image_assets::dumpFileName(product ? std::optional(QString::fromStdString(*product))
                                                          : std::nullopt);
  const auto saved = co_await onUi(FileSave::save(name, bytes, this), this);
  if (!saved) logWarning(QStringLiteral("Image store not saved: %1").arg(saved.error()));
}
