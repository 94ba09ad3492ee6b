#pragma once
// The pictures of one image store: a usage header (reload, bytes used of the
// store's capacity, a bar with the share), then one item per stored picture
// in store order (its number, its share of the store, a delete button, the
// picture playing), and while a listing runs the picture being read as far
// as it has arrived. While a write changes a picture its item shows the
// progress; a picture being added shows after the stored ones with the
// progress of its write, and the usage counts it as far as it is written.
// The delete buttons follow the stores' write gate.
//
// The list starts its store's listing when the store has not been listed.
// Its items are sized for the width it is given: its owner fixes it.
#include <QWidget>
#include <functional>
#include <vector>

#include "logic/img_codec/image_list_data.hpp"
#include "services/state/state_data.hpp"

class FlowLayout;
class LinearProgress;
class QLabel;

class ImageList : public QWidget {
 public:
  using OnRemove = std::function<void(int index)>;
  using OnTap = std::function<void(int index, const ImagePack& pack)>;

  // Without `onRemove` the items have no delete button. `selectedIndex`:
  // the item drawn as chosen, -1 for none.
  ImageList(ImageListData& store, StateData<bool>& canWrite, bool showStorageInfo, OnRemove onRemove, OnTap onTap,
            int selectedIndex = -1, QWidget* parent = nullptr);
  ~ImageList() override;

  // The items of the stored pictures, in store order.
  int itemCount() const { return int(items_.size()); }
  QWidget* item(int index) const { return items_.at(std::size_t(index)); }
  // The item of the picture being read; nullptr when none is.
  QWidget* previewItem() const { return preview_; }
  // The item of the picture being added; nullptr when none is.
  QWidget* addingItem() const { return adding_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildHeader();
  void refreshHeader();
  void rebuildItems();
  void refreshPreview();
  void refreshAdding();
  // Moves the items of pictures not stored yet after the stored ones.
  void placeUnstored();
  // A stored picture's item has its pack (for its taps and its delete); one
  // being added has its pack for the progress only.
  enum class ItemOf { stored, adding, listing };
  QWidget* buildItem(int index, const QImage& still, const Picture* picture, quint32 bytes,
                     std::shared_ptr<ImagePack> pack, ItemOf of);
  int available() const;

  ImageListData& store_;
  StateData<bool>& canWrite_;
  OnRemove onRemove_;
  OnTap onTap_;
  int selectedIndex_;
  QLabel* usage_ = nullptr;
  QLabel* share_ = nullptr;
  LinearProgress* bar_ = nullptr;
  QWidget* itemsBox_;
  FlowLayout* flow_;
  std::vector<QWidget*> items_;
  QWidget* preview_ = nullptr;
  QWidget* adding_ = nullptr;
  int laidOutFor_ = -1;  // the width the items were sized for
  StateData<ImagePackList>::Listener imagesListener_;
  StateData<ImageListData::LoadingPreview>::Listener previewListener_;
  StateData<std::shared_ptr<ImagePack>>::Listener addingListener_;
  // The progress of the picture being added, for the usage.
  StateData<double>::Listener addedSoFarListener_;
  StateData<bool>::Listener canWriteListener_;
};
