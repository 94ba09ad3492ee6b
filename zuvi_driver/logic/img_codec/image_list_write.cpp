// The image stores: adding, removing and writing records to the device.
//
// Lambdas handed to an operation inside a co_await are named first: GCC 12
// destroys a capturing lambda written within a co_await expression twice.
#include "l10n/l10n_wrap.hpp"
#include "logic/img_codec/image_assets_codec.hpp"
#include "logic/img_codec/image_list_data.hpp"
#include "services/device_list/device_list.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/answer_on_drop.hpp"
#include "zuvi/api/zuvi_device/structures/display_assets.hpp"
#include "zuvi/runtime/worker_pool.hpp"

using zuvi::api::zuvi_device::byte_converter::RwBytes;
using zuvi::api::zuvi_device::structures::DisplayAssets;
using zuvi::api::zuvi_device::structures::DisplayData;
using zuvi::runtime::Promise;
using zuvi::runtime::Task;

namespace {

const char* const kNotFullyListed = "Image store not fully read";
const char* const kBusy = "Image store busy";
const char* const kWriteFailed = "Write failed";

}  // namespace

// One change at a time: a second one would compute its offsets from a list
// that the first is about to change.
bool ImageListData::refuseWhileChanging(const char* operation) const {
  if (!changing_) return false;
  logWarning(QString("Image store %1: %2 refused, another change is being written").arg(slot()).arg(operation));
  return true;
}

bool ImageListData::refuseUnsafe(const char* operation) const {
  if (safelyWritable_) return false;
  logWarning(QString("Image store %1: %2 refused, the store was not read to its end").arg(slot()).arg(operation));
  return true;
}

void ImageListData::changeEnded() {
  changing_ = false;
  canWrite_.set(true);
}

Task<std::optional<QString>> ImageListData::add(DisplayData record, const AppL10n& l10n) {
  if (refuseWhileChanging("add")) return Task<std::optional<QString>>::ready(QString(kBusy));
  canWrite_.set(false);
  const quint32 used = usedLen();
  const quint64 need = record.len();
  if (quint64(capacity_) < used + need) {
    logWarning(QString("Not enough space: capacity %1, used %2, need %3").arg(capacity_).arg(used).arg(need));
    canWrite_.set(true);
    return Task<std::optional<QString>>::ready(
        l10n.notEnoughSpace(bytesToString(qint64(capacity_) - used), bytesToString(qint64(need))));
  }
  if (refuseUnsafe("add")) {
    canWrite_.set(true);
    return Task<std::optional<QString>>::ready(QString(kNotFullyListed));
  }
  Promise<std::optional<QString>> answer;
  auto task = answer.task();
  changing_ = true;
  runAdd(record, used, answer);
  // On the device's line with its write-back after a failure: Save, a
  // profile picked and the frame opened again wait for the store to be whole.
  return DeviceList::work(device_)->addWrite(task);
}

UiFlow ImageListData::runAdd(DisplayData record, quint32 used, Promise<std::optional<QString>> done) {
  AnswerOnDrop<std::optional<QString>> answer(done, QString(kWriteFailed));
  const int generation = generation_;
  auto decodeBack = [record] { return ImageAssetsCodec::decode(record); };
  auto picture = co_await onUi(zuvi::runtime::spawn(decodeBack), this);
  if (!picture) {
    changeEnded();
    answer.set(QString("Decode failed after encode"));
    co_return;
  }
  if (generation != generation_) {  // cleared meanwhile: the offsets are stale
    changeEnded();
    co_return;
  }
  auto pack = std::make_shared<ImagePack>(record, std::move(*picture));
  const ImagePackList before = *images.value();
  ImagePackList after = before;
  after.append(pack);
  auto showProgress = [pack](double fraction) { pack->progress.set(fraction); };
  adding.set(pack);
  const bool written = co_await onUi(writeToDeviceAt(used, after, showProgress), this);
  if (!written) {
    reportWriteFailed(used);
    adding.set(nullptr);
    if (!co_await onUi(writeToDeviceAt(used, before, nullptr), this)) restoreFailed();
  } else {
    adding.set(nullptr);
    if (generation == generation_) {  // not cleared meanwhile
      images.value()->append(pack);
      images.notify();
    }
  }
  changeEnded();
  answer.set(written ? std::nullopt : std::optional<QString>(kWriteFailed));
}

Task<bool> ImageListData::remove(int index) {
  if (refuseWhileChanging("remove")) return Task<bool>::ready(false);
  canWrite_.set(false);
  if (index < 0 || index >= images.value()->size() || refuseUnsafe("remove")) {
    canWrite_.set(true);
    return Task<bool>::ready(false);
  }
  Promise<bool> answer;
  auto task = answer.task();
  changing_ = true;
  runRemove(index, answer);
  return DeviceList::work(device_)->addWrite(task);
}

UiFlow ImageListData::runRemove(int index, Promise<bool> done) {
  AnswerOnDrop<bool> answer(done, false);
  const int generation = generation_;
  const ImagePackList before = *images.value();
  quint32 offset = 0;
  for (int i = 0; i < index; ++i) offset += quint32(before[i]->displayData.len());
  ImagePackList remaining = before;
  const auto removed = remaining.takeAt(index);
  auto runDown = [removed](double fraction) { removed->progress.set(1 - fraction); };
  const bool written = co_await onUi(writeToDeviceAt(offset, remaining, runDown), this);
  if (!written) {
    reportWriteFailed(offset);
    if (!co_await onUi(writeToDeviceAt(offset, before, nullptr), this)) restoreFailed();
    removed->progress.set(0.0);
  } else if (generation == generation_) {
    images.value()->removeOne(removed);
    images.notify();
  }
  changeEnded();
  answer.set(written);
}

Task<bool> ImageListData::writeToDeviceAt(quint32 offset, ImagePackList packs, std::function<void(double)> onProgress) {
  Promise<bool> answer;
  auto task = answer.task();
  runWrite(offset, std::move(packs), std::move(onProgress), answer);
  return task;
}

UiFlow ImageListData::runWrite(quint32 offset, ImagePackList packs, std::function<void(double)> onProgress,
                               Promise<bool> done) {
  AnswerOnDrop<bool> answer(done, false);
  std::vector<DisplayData> records;
  for (const auto& pack : packs) records.push_back(pack->displayData.deep_clone());
  DisplayAssets image = DisplayAssets::create(records);
  // An empty store is written as its end mark: zeros from the block's start.
  if (image.len() == 0) image = DisplayAssets::new_(RwBytes::new_({0, 0, 0, 0}));
  if (onDeviceWrite_) onDeviceWrite_();
  // A write once started finishes on the device: stopping half-way would
  // leave the store with a broken record.
  auto progress = [onProgress](float fraction) {
    if (onProgress) postToUi([onProgress, fraction] { onProgress(fraction); });
    return true;
  };
  // The transfer itself is on the device's line too: it goes on once the
  // store is gone (its frame closed), and what follows waits for it.
  auto transfer = DeviceList::work(device_)->addTransfer(
      [device = device_, slot = slot(), image, offset](auto counted) {
        return device.set_display_assets(slot, image, offset, std::move(counted));
      },
      progress);
  // Completes after the progress calls posted before it.
  answer.set(co_await onUi(std::move(transfer), this));
}

void ImageListData::reportWriteFailed(quint32 offset) const {
  logWarning(
      QString("Image store %1: write failed, writing the previous records back from %2").arg(slot()).arg(offset));
}

void ImageListData::restoreFailed() {
  // Device and list may now differ: no offsets are computed from the list
  // until the store is listed again.
  safelyWritable_ = false;
  logError(QString("Image store %1: the previous records could not be written back").arg(slot()));
}
