#pragma once
// A device's two image stores (built-in images and the user's images), each
// one addressable region of records back to back (command 0x20, slot 0 or
// 1). Each open device has its own pair (ImageStores), owned by its
// configuration: nothing of one device's stores is left for the next.
//
// A listing streams the region from the device and decodes record after
// record while the bytes arrive. Adding appends an encoded record, removing
// takes one out; both rewrite the store on the device from the 4096-byte
// block of the first changed record on, and change the list only when the
// device write succeeded. A failed write is undone on the device (the old
// records are written back) and reported.
//
// A store is written to only after a listing that reached the store's end:
// records the listing could not read (a dot-matrix record, a damaged record,
// a transfer that broke off) would be overwritten by offsets computed
// without them, so such a store refuses add and remove.
//
// Adds, removes and their transfers are registered on the device's line
// (DeviceWork::addWrite): Save, a profile picked, the frame opened again and
// the program's end wait for them. A store that is destroyed (its device's
// frame closed) stops its listing; a write already on its way to the device
// finishes there, still registered, and the tasks it handed out complete
// with a failure.
//
// UI thread only. Every Task here completes on the UI thread.
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "logic/img_codec/picture.hpp"
#include "logic/streams/memory_stream_async.hpp"
#include "services/state/state_data.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/api/zuvi_device/structures/display_data.hpp"
#include "zuvi/runtime/task.hpp"

class AppL10n;
class ImageDataStreamDecoder;

enum class ImageListStorageIndex { builtin = 0, user = 1 };

enum class ImageListStatus { uninited, initing, done };

// One record of a store with its picture and the progress of a write that
// changes it.
struct ImagePack {
  using DisplayData = zuvi::api::zuvi_device::structures::DisplayData;

  ImagePack(DisplayData record, Picture picture) : displayData(std::move(record)), image(std::move(picture)) {}

  DisplayData displayData;  // exactly as stored
  Picture image;
  StateData<double> progress{0.0};  // 0 to 1 while a write runs
};

using ImagePackList = QList<std::shared_ptr<ImagePack>>;

class ImageListData : public QObject {
 public:
  using ZuviDevice = zuvi::api::zuvi_device::ZuviDevice;
  using DisplayData = zuvi::api::zuvi_device::structures::DisplayData;

  // While a listing runs: the record being read, as far as it arrived.
  struct LoadingPreview {
    quint32 recordSize = 0;
    QImage image;
    double fraction = 0;
  };

  // The store `index` of `device`. `canWrite` is shared with the device's
  // other store (see ImageStores); `onDeviceWrite` runs when a write to the
  // device starts: the device then holds edits it has not stored yet.
  ImageListData(ZuviDevice device, ImageListStorageIndex index, StateData<bool>& canWrite,
                std::function<void()> onDeviceWrite);
  ~ImageListData() override;

  ImageListStorageIndex storageIndex() const { return storageIndex_; }
  // The slot sent to the device: 1 for the user store, else 0.
  quint8 slot() const { return storageIndex_ == ImageListStorageIndex::builtin ? 0 : 1; }
  // The store's size as the device reported it; 1 until then.
  quint32 capacity() const { return capacity_; }
  // Done once a listing has ended and opened the write gate.
  ImageListStatus status() const { return status_; }
  // False until a listing has read the store to its end (see above).
  bool safelyWritable() const { return safelyWritable_; }
  // Bytes in use: the records' lengths added up; records are appended here.
  quint32 usedLen() const;
  // The stream of the latest listing: every store byte received, from 0.
  const MemoryStreamAsync* rawStream() const { return rawStream_.get(); }

  StateData<ImagePackList> images{ImagePackList{}};
  StateData<LoadingPreview> loadingPreview;
  // The record an add is writing to the device, with the progress of its
  // write; nullptr while none is. It joins `images` once written.
  StateData<std::shared_ptr<ImagePack>> adding{nullptr};

  // Lists the store when the status is uninited; completes when the listing
  // has ended (at once otherwise).
  zuvi::runtime::Task<void> init();
  // Lets the next init list afresh; refused (false) while a listing runs.
  bool markForRelisting();
  // Back to the unlisted state. The running listing, if any, stops adding;
  // a change not yet sent to the device is not sent.
  void clear();

  // Appends an encoded record and writes it to the device. Nothing when done,
  // otherwise the text to show.
  zuvi::runtime::Task<std::optional<QString>> add(DisplayData record, const AppL10n& l10n);
  // Takes out the record at `index` and rewrites the store on the device;
  // false for an index outside the list or a failed write.
  zuvi::runtime::Task<bool> remove(int index);
  // Writes the store image of `packs` (the store's whole new content from 0)
  // from `offset` on. `onProgress` hears the fraction written.
  zuvi::runtime::Task<bool> writeToDeviceAt(quint32 offset, ImagePackList packs,
                                            std::function<void(double)> onProgress);

  // "1023 bytes", "1.50 KB", "3.00 MB", "1.00 GB".
  static QString bytesToString(qint64 bytes);

 private:
  struct Listing;

  UiFlow runListing(std::shared_ptr<Listing> listing, zuvi::runtime::Promise<void> done);
  bool onChunk(const std::shared_ptr<Listing>& listing, const std::vector<quint8>& chunk);
  void showPreview(const std::shared_ptr<Listing>& listing);
  bool listingReachedTheEnd(const Listing& listing) const;
  bool isCurrent(const Listing& listing) const;

  UiFlow runAdd(DisplayData record, quint32 used, zuvi::runtime::Promise<std::optional<QString>> answer);
  UiFlow runRemove(int index, zuvi::runtime::Promise<bool> answer);
  UiFlow runWrite(quint32 offset, ImagePackList packs, std::function<void(double)> onProgress,
                  zuvi::runtime::Promise<bool> answer);
  // After a failed write the old records are written back from its offset.
  void reportWriteFailed(quint32 offset) const;
  // Writing them back failed too: the store is not written again until listed.
  void restoreFailed();
  bool refuseUnsafe(const char* operation) const;
  bool refuseWhileChanging(const char* operation) const;
  // Ends an add or remove.
  void changeEnded();

  ZuviDevice device_;
  ImageListStorageIndex storageIndex_;
  StateData<bool>& canWrite_;
  std::function<void()> onDeviceWrite_;
  quint32 capacity_ = 1;
  ImageListStatus status_ = ImageListStatus::uninited;
  bool safelyWritable_ = false;
  bool changing_ = false;  // an add or remove is being written
  int generation_ = 0;  // raised by clear and init: older listings stop
  std::shared_ptr<MemoryStreamAsync> rawStream_;
};

// The image stores of one device, owned by its configuration.
class ImageStores {
 public:
  using ZuviDevice = zuvi::api::zuvi_device::ZuviDevice;

  ImageStores(ZuviDevice device, std::function<void()> onDeviceWrite);

  ImageListData& store(ImageListStorageIndex index);

  // True when a listing has finished and no add or remove runs, in either
  // store. The image pages enable upload and delete with it.
  StateData<bool> canWrite{false};

  // Both stores back to the unlisted state.
  void clear();

 private:
  // After canWrite: the stores refer to it and go first.
  std::array<std::unique_ptr<ImageListData>, 2> stores_;
};
