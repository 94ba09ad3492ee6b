/*
 * Shows an image store as a wrapping flow of items and keeps it in step by listening to the
 * store's values. A change of the stored images or of the width rebuilds the stored items; the
 * picture being read and the one being added each have an item of their own, replaced separately
 * and placed after the stored ones. Every item comes from buildItem, which ties its progress bar
 * to the pack's progress when there is a pack. Clicks and deletes leave through the owner's
 * callbacks, and the items change only once the store reports new values.
 */
#include "widgets/image_list/image_list.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "l10n/l10n_scope.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/image_list/image_list_layout.hpp"
#include "themes/themes.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/flow_layout.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/icons.hpp"
#include "widgets/common/linear_progress.hpp"
#include "widgets/image_list/picture_view.hpp"

namespace {

// Room an item takes around its picture: the header row and margins.
constexpr int kItemChrome = 44;
constexpr int kDeleteSide = 20;

// One picture of the list; a click on it calls `onClick`.
class ImageListItem : public QFrame {
 public:
  // Without a callback the item keeps the plain cursor and ignores clicks.
  ImageListItem(bool selected, std::function<void()> onClick) : selected_(selected), onClick_(std::move(onClick)) {
    setObjectName(QStringLiteral("imageItem"));
    setAutoFillBackground(true);
    recolour();
    if (onClick_) setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Recolouring sets the palette, which itself sends a PaletteChange here at once; the
  // recolouring_ flag stops that from recursing without end.
  void changeEvent(QEvent* event) override {
    QFrame::changeEvent(event);
    // A new theme reaches the item as a palette from its parent.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange) {
      if (!recolouring_) recolour();
    }
  }
  // A click counts on release and only inside the item, so dragging off it before letting go
  // cancels the click.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_) onClick_();
  }

 private:
  void recolour() {
    recolouring_ = true;
    const ColorScheme& colors = Themes::active().colors;
    QPalette p = palette();
    // The chosen item takes the primary colour and its matching text colour; WindowText reaches
    // the labels inside through the inherited palette.
    p.setColor(QPalette::Window, selected_ ? colors.primary : colors.surfaceContainerHigh);
    p.setColor(QPalette::WindowText, selected_ ? colors.onPrimary : colors.onSurface);
    setPalette(p);
    recolouring_ = false;
  }

  bool selected_;
  bool recolouring_ = false;
  std::function<void()> onClick_;
};

// The progress of a write over a picture: "37%" above a bar. Over a picture
// being added it shows from the start of the write.
class WriteProgress : public QWidget {
 public:
  // A child of the picture's view but in no layout there, so show() has to set its geometry
  // itself. It starts hidden.
  WriteProgress(QWidget* over, bool fromTheStart)
      : QWidget(over), fromTheStart_(fromTheStart), label_(new QLabel), bar_(new LinearProgress) {
    setObjectName(QStringLiteral("imageProgress"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ui::kSpaceXs, 0, ui::kSpaceXs, ui::kSpaceXs);
    column->addStretch();
    label_->setObjectName(QStringLiteral("imageProgressText"));
    label_->setAlignment(Qt::AlignCenter);
    QPalette white = label_->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    label_->setPalette(white);
    column->addWidget(label_);
    column->addWidget(bar_);
    hide();
  }
  // Visible only while a write runs: 0 hides it unless fromTheStart_ is set, and 1 hides it again.
  // The percentage is cut, not rounded, so 0.376 reads "37%". This hides QWidget::show(), hence
  // setVisible() inside.
  void show(double progress) {
    const bool running = (progress > 0 || fromTheStart_) && progress < 1;
    setVisible(running);
    if (!running) return;
    label_->setText(QString::number(int(progress * 100)) + QLatin1Char('%'));
    bar_->setValue(progress);
    // Fitted to the picture on each step, since no layout keeps it at the view's size.
    setGeometry(parentWidget()->rect());
    raise();
  }

 private:
  bool fromTheStart_;
  QLabel* label_;
  LinearProgress* bar_;
};

}  // namespace

ImageList::ImageList(ImageListData& store, StateData<bool>& canWrite, bool showStorageInfo, OnRemove onRemove,
                     OnTap onTap, int selectedIndex, QWidget* parent)
    : QWidget(parent),
      store_(store),
      canWrite_(canWrite),
      onRemove_(std::move(onRemove)),
      onTap_(std::move(onTap)),
      selectedIndex_(selectedIndex),
      itemsBox_(new QWidget),
      flow_(new FlowLayout(ui::kSpaceS, itemsBox_)) {
  setObjectName(QStringLiteral("imageList"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(ui::kSpaceS);
  // Built before the listeners below, so that refreshHeader finds its labels; without a header
  // usage_ stays null and refreshHeader does nothing.
  if (showStorageInfo) column->addWidget(buildHeader());
  itemsBox_->setObjectName(QStringLiteral("imageItems"));
  flow_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(itemsBox_);
  column->addStretch();

  imagesListener_ = store_.images.listen([this](const auto&) {
    rebuildItems();
    refreshHeader();
  });
  // The capacity comes with the listing, which also ends with the gate.
  previewListener_ = store_.loadingPreview.listen([this](const auto&) {
    refreshPreview();
    refreshHeader();
  });
  addingListener_ = store_.adding.listen([this](const auto&) {
    refreshAdding();
    refreshHeader();
  });
  // An unset gate counts as closed. The hidden button of a picture being added has no object name,
  // so this search passes it by.
  canWriteListener_ = canWrite_.listen([this](const auto&) {
    refreshHeader();
    const bool writable = canWrite_.value().value_or(false);
    for (QToolButton* remove : findChildren<QToolButton*>(QStringLiteral("imageDelete"))) remove->setEnabled(writable);
  });
  // The tool tips follow the language.
  if (auto* scope = L10nScope::current()) connect(scope, &L10nScope::changed, this, [this] {
    if (auto* reload = findChild<QToolButton*>(QStringLiteral("imageStoreReload")))
      reload->setToolTip(AppL10n::of().reload());
    for (QToolButton* remove : findChildren<QToolButton*>(QStringLiteral("imageDelete")))
      remove->setToolTip(AppL10n::of().delete_());
  });
  // Started last, with the listeners in place, so that what the listing reports reaches the items
  // and the header.
  store_.init();
}

// The callbacks hold this list, while the store and the gate are only referenced and belong to
// others, so each listener is cancelled here. The one for added progress exists only while a
// picture is being added.
ImageList::~ImageList() {
  imagesListener_->cancel();
  previewListener_->cancel();
  addingListener_->cancel();
  if (addedSoFarListener_) addedSoFarListener_->cancel();
  canWriteListener_->cancel();
}

// Sets usage_, bar_ and share_ together; refreshHeader tests only usage_ and relies on the other
// two being there with it.
QWidget* ImageList::buildHeader() {
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("imageStoreUsage"));
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(ui::kSpaceXs);
  auto* line = new QHBoxLayout;
  auto* reload = new IconButton(AppIcon::storage, 24);
  reload->setObjectName(QStringLiteral("imageStoreReload"));
  reload->setToolTip(AppL10n::of().reload());
  connect(reload, &QToolButton::clicked, this, [this] {
    // A listing that runs is not started again.
    if (store_.markForRelisting()) store_.init();
  });
  usage_ = new QLabel;
  usage_->setObjectName(QStringLiteral("imageStoreBytes"));
  line->addWidget(reload);
  line->addWidget(usage_, 1);
  column->addLayout(line);
  auto* barLine = new QHBoxLayout;
  bar_ = new LinearProgress;
  share_ = new QLabel;
  share_->setObjectName(QStringLiteral("imageStoreShare"));
  barLine->addWidget(bar_, 1);
  barLine->addWidget(share_);
  column->addLayout(barLine);
  return header;
}

// Used bytes are the stored pictures' plus the written part of one being added: with 4000 stored
// and a 1000-byte picture half written, the text begins with 4500. Unknown progress counts as 0.
void ImageList::refreshHeader() {
  if (!usage_) return;
  qint64 used = store_.usedLen();
  // A picture being added counts as far as it has reached the device.
  if (const auto& adding = store_.adding.value(); adding && *adding)
    used += qint64(double((*adding)->displayData.len()) * (*adding)->progress.value().value_or(0));
  const qint64 capacity = store_.capacity();
  usage_->setText(QStringLiteral("%1/%2").arg(used).arg(capacity));
  bar_->setValue(image_list_layout::fillLevel(used, capacity));
  share_->setText(image_list_layout::shareOf(used, capacity));
}

// Never less than the minimum item width, so a list not yet laid out, or a very narrow one, still
// gives usable sizes.
int ImageList::available() const { return std::max(width(), image_list_layout::kMinItemWidth); }

// Only a changed width rebuilds. New items can change the list's height and bring another resize,
// which must not start the work again. The stored items come first, because the other two take
// their number from itemCount().
void ImageList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Item sizes follow the list's width.
  if (width() != laidOutFor_) {
    rebuildItems();
    refreshPreview();
    refreshAdding();
  }
}

// Replaces all stored items instead of patching them, so the index held by each item's click and
// delete callbacks matches its place in the store. An unset list counts as empty.
void ImageList::rebuildItems() {
  for (QWidget* item : items_) {
    flow_->removeWidget(item);
    delete item;
  }
  items_.clear();
  // Noted on every rebuild, also one caused by the store, so the next resize to the same width
  // does nothing.
  laidOutFor_ = width();
  const ImagePackList packs = store_.images.value().value_or(ImagePackList{});
  for (int index = 0; index < packs.size(); ++index) {
    const auto& pack = packs[index];
    QWidget* item =
        buildItem(index, QImage(), &pack->image, quint32(pack->displayData.len()), pack, ItemOf::stored);
    flow_->addWidget(item);
    items_.push_back(item);
  }
  placeUnstored();
}

void ImageList::placeUnstored() {
  // The picture being added, then the one being read, after the stored ones.
  for (QWidget* item : {adding_, preview_}) {
    if (!item) continue;
    flow_->removeWidget(item);
    flow_->addWidget(item);
  }
}

// Drops the old item and its progress listener before looking at the store, so an ended or
// replaced write leaves neither behind.
void ImageList::refreshAdding() {
  if (addedSoFarListener_) addedSoFarListener_->cancel();
  addedSoFarListener_.reset();
  if (adding_) {
    flow_->removeWidget(adding_);
    delete adding_;
    adding_ = nullptr;
  }
  const auto& adding = store_.adding.value();
  if (!adding || !*adding) return;
  // A copy of the shared pointer keeps the pack alive while its item is built, whatever happens to
  // the store's value.
  const std::shared_ptr<ImagePack> pack = *adding;
  // The number shown is the count of stored items, the index after the last one: with three stored
  // (#0 to #2) it reads #3.
  adding_ = buildItem(itemCount(), QImage(), &pack->image, quint32(pack->displayData.len()), pack, ItemOf::adding);
  adding_->setObjectName(QStringLiteral("imageAddingItem"));
  addedSoFarListener_ = pack->progress.listen([this](const auto&) { refreshHeader(); }, false);
  flow_->addWidget(adding_);
  // Puts a picture being read back behind the one just added to the flow.
  placeUnstored();
}

// Each step of the listing replaces the whole item. No value, or an image still null, leaves the
// list without one.
void ImageList::refreshPreview() {
  if (preview_) {
    flow_->removeWidget(preview_);
    delete preview_;
    preview_ = nullptr;
  }
  const auto& loading = store_.loadingPreview.value();
  if (!loading || loading->image.isNull()) return;
  preview_ = buildItem(itemCount(), loading->image, nullptr, loading->recordSize, nullptr, ItemOf::listing);
  preview_->setObjectName(QStringLiteral("imageLoadingItem"));
  // The class has no meta-object: it is found by its name.
  if (auto* progress = preview_->findChild<QWidget*>(QStringLiteral("imageProgress")))
    static_cast<WriteProgress*>(progress)->show(loading->fraction);
  flow_->addWidget(preview_);
}

// Takes its pixels from `picture` when given, else from `still`. The pack is null for a picture
// being listed, whose progress refreshPreview sets by hand.
QWidget* ImageList::buildItem(int index, const QImage& still, const Picture* picture, quint32 bytes,
                              std::shared_ptr<ImagePack> pack, ItemOf of) {
  const bool stored = of == ItemOf::stored;
  const QSize pixels = picture ? picture->size : still.size();
  const int room = available();
  const QSize shown = image_list_layout::shownSize(pixels, room);
  std::function<void()> onClick;
  // Holding the pack in the callback keeps it alive as long as the item, so a tap can pass it by
  // reference.
  if (stored && onTap_) onClick = [this, index, pack] { onTap_(index, *pack); };
  auto* item = new ImageListItem(index == selectedIndex_, std::move(onClick));
  // The height is fixed to the scaled picture plus the chrome: a picture shown 100 high gives an
  // item of 144.
  item->setFixedSize(image_list_layout::itemWidth(pixels.width(), room), shown.height() + kItemChrome);
  item->setToolTip(QStringLiteral("%1 bytes").arg(bytes));

  auto* column = new QVBoxLayout(item);
  column->setContentsMargins(ui::kSpaceXs, ui::kSpaceXs, ui::kSpaceXs, ui::kSpaceXs);
  column->setSpacing(ui::kSpaceXs);
  auto* header = new QHBoxLayout;
  auto* number = new QLabel(QStringLiteral(" #%1 ").arg(index));
  number->setObjectName(QStringLiteral("imageNumber"));
  auto* share = new QLabel(image_list_layout::shareOf(bytes, store_.capacity()));
  share->setObjectName(QStringLiteral("imageShare"));
  header->addWidget(number);
  header->addWidget(share, 1);
  if (onRemove_ && of != ItemOf::listing) {
    auto* remove = new QToolButton;
    remove->setAutoRaise(true);
    remove->setIcon(appIcon(AppIcon::remove, Themes::active().colors.error));
    remove->setIconSize(QSize(kDeleteSide, kDeleteSide));
    if (stored) {
      remove->setObjectName(QStringLiteral("imageDelete"));
      remove->setToolTip(AppL10n::of().delete_());
      // Set here as well as in the gate's listener, because a rebuild makes new buttons between
      // changes of the gate.
      remove->setEnabled(canWrite_.value().value_or(false));
      connect(remove, &QToolButton::clicked, this, [this, index] { onRemove_(index); });
    } else {
      // A picture being added keeps the room of the button it gets once
      // stored: its item does not change its height then.
      QSizePolicy keeps = remove->sizePolicy();
      keeps.setRetainSizeWhenHidden(true);
      remove->setSizePolicy(keeps);
      remove->hide();
    }
    header->addWidget(remove);
  }
  column->addLayout(header);

  auto* view = new PictureView;
  view->setObjectName(QStringLiteral("imagePicture"));
  view->setFixedSize(shown);
  if (picture)
    view->setPicture(*picture);
  else
    view->setPicture(Picture::fromImage(still));
  column->addWidget(view, 0, Qt::AlignHCenter);
  column->addStretch();

  auto* progress = new WriteProgress(view, of == ItemOf::adding);
  if (pack) {
    // The item goes with the list's next rebuild; its listener with it.
    auto listener = pack->progress.listen([progress](const std::optional<double>& value) {
      progress->show(value.value_or(0));
    });
    // The pack can outlive the item, and the callback holds a bare pointer to the progress widget;
    // without the cancel, a later step would reach a deleted widget.
    connect(item, &QObject::destroyed, [listener] { listener->cancel(); });
  }
  return item;
}
