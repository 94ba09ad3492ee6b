// The image stores: instances, listing and bookkeeping.
#include "logic/img_codec/image_list_data.hpp"

#include <QPointer>

#include "logic/img_codec/image_data_stream_decoder.hpp"
#include "services/log/log.hpp"
#include "services/ui_thread/answer_on_drop.hpp"
#include "zuvi/api/utility/safe_callback.hpp"
#include "zuvi/api/zuvi_device/byte_converter.hpp"
#include "zuvi/api/zuvi_device/structures/display_data.hpp"

using namespace zuvi::api::zuvi_device::structures;
using zuvi::runtime::Promise;
using zuvi::runtime::Task;

// One run of the listing: its stream and decoder, and what the transfer has
// told so far. Shared by the decoding flow and the data sink.
struct ImageListData::Listing {
  int generation;
  std::shared_ptr<MemoryStreamAsync> stream;
  std::unique_ptr<ImageDataStreamDecoder> decoder;
  std::optional<Task<void>> transfer;
  bool sizeSeen = false;  // the transfer's first call has come
  bool capacityKnown = false;
  quint32 capacity = 0;
  bool decodingEnded = false;  // the rest of the region is not needed
  bool previewQueued = false;  // a showPreview waits on the UI thread
};

ImageListData::ImageListData(ZuviDevice device, ImageListStorageIndex index, StateData<bool>& canWrite,
                             std::function<void()> onDeviceWrite)
    : device_(device), storageIndex_(index), canWrite_(canWrite), onDeviceWrite_(std::move(onDeviceWrite)) {}

ImageListData::~ImageListData() {
  // A listing still decoding is waiting for bytes: it ends now.
  if (rawStream_) rawStream_->destroy();
}

ImageStores::ImageStores(ZuviDevice device, std::function<void()> onDeviceWrite) {
  for (auto index : {ImageListStorageIndex::builtin, ImageListStorageIndex::user})
    stores_[std::size_t(index)] = std::make_unique<ImageListData>(device, index, canWrite, onDeviceWrite);
}

ImageListData& ImageStores::store(ImageListStorageIndex index) { return *stores_[std::size_t(index)]; }

void ImageStores::clear() {
  for (auto& store : stores_) store->clear();
}

quint32 ImageListData::usedLen() const {
  quint64 used = 0;
  for (const auto& pack : *images.value()) used += pack->displayData.len();
  return quint32(used);
}

QString ImageListData::bytesToString(qint64 bytes) {
  if (bytes < 1024) return QString("%1 bytes").arg(bytes);
  if (bytes < 1024 * 1024) return QString::number(double(bytes) / 1024, 'f', 2) + " KB";
  if (bytes > 1073741823) return QString::number(double(bytes) / 1073741824, 'f', 2) + " GB";
  return QString::number(double(bytes) / 1048576, 'f', 2) + " MB";
}

void ImageListData::clear() {
  ++generation_;
  images.value()->clear();
  images.notify();
  loadingPreview.set(std::nullopt);
  canWrite_.set(false);
  status_ = ImageListStatus::uninited;
  capacity_ = 1;
  safelyWritable_ = false;
}

bool ImageListData::markForRelisting() {
  if (status_ == ImageListStatus::initing) return false;
  status_ = ImageListStatus::uninited;
  return true;
}

bool ImageListData::isCurrent(const Listing& listing) const { return listing.generation == generation_; }

Task<void> ImageListData::init() {
  if (status_ != ImageListStatus::uninited) return Task<void>::ready();
  clear();
  status_ = ImageListStatus::initing;

  auto listing = std::make_shared<Listing>();
  listing->generation = generation_;
  // The stream asks for nothing: the device sends the store unasked. Its
  // calls only show how far the record being read has come.
  std::weak_ptr<Listing> weak = listing;
  QPointer<ImageListData> self(this);
  // A slow link makes the decoder wait thousands of times per record; one
  // queued preview, which shows the latest state when it runs, covers them.
  listing->stream = std::make_shared<MemoryStreamAsync>(QByteArray(), [self, weak] {
    auto current = weak.lock();
    if (!self || !current || current->previewQueued) return;
    current->previewQueued = postToUi([self, weak] {
      auto alive = weak.lock();
      if (!self || !alive) return;
      alive->previewQueued = false;
      self->showPreview(alive);
    });
  });
  listing->decoder = std::make_unique<ImageDataStreamDecoder>(*listing->stream);
  rawStream_ = listing->stream;

  // A store that is gone stops the transfer at its next chunk.
  auto sink = zuvi::api::utility::create_safe_callback_vecu8(answerOnUi<std::vector<quint8>>(
      [self, listing](std::vector<quint8> chunk) { return self && self->onChunk(listing, chunk); }));
  listing->transfer = device_.get_display_assets_data_stream(slot(), sink);

  Promise<void> done;
  auto task = done.task();
  runListing(listing, done);
  return task;
}

UiFlow ImageListData::runListing(std::shared_ptr<Listing> listing, Promise<void> done) {
  AnswerOnDrop<void> answer(done);
  for (;;) {
    auto decoded = co_await onUi(listing->decoder->decode(), this);
    if (!decoded || !isCurrent(*listing)) break;
    images.value()->append(std::make_shared<ImagePack>(decoded->displayData, decoded->picture));
    images.notify();
  }
  listing->decodingEnded = true;
  const bool reachedTheEnd = listingReachedTheEnd(*listing);
  // Writes wait until the transfer has let go of the store.
  co_await onUi(*listing->transfer, this);
  if (isCurrent(*listing)) {
    safelyWritable_ = reachedTheEnd;
    if (!reachedTheEnd)
      logWarning(QString("Image store %1: listing ended at %2 before the store's end; adding and removing are off "
                         "until it is listed again")
                    .arg(slot())
                    .arg(listing->decoder->recordStart()));
    canWrite_.set(true);
    status_ = ImageListStatus::done;
    loadingPreview.set(std::nullopt);
  }
  answer.set();
}

// The store ends where its bytes run out or where a byte begins no record
// (erased or zero-filled storage). Anything else the decoder stopped at is
// a record it could not read.
bool ImageListData::listingReachedTheEnd(const Listing& listing) const {
  if (!listing.capacityKnown) return false;
  const qsizetype at = listing.decoder->recordStart();
  if (at >= qsizetype(listing.capacity)) return true;
  const QByteArray& bytes = listing.stream->buffer();
  if (at >= bytes.size()) return false;  // the transfer broke off
  const auto type = quint8(bytes[at]);
  return type != kDisplayDotMatrix && type != kDisplayRawFrames && type != kDisplayColorTableFrames;
}

bool ImageListData::onChunk(const std::shared_ptr<Listing>& listing, const std::vector<quint8>& chunk) {
  if (!isCurrent(*listing)) {
    listing->stream->destroy();
    return false;
  }
  // The end of the transfer. The listing is done only when the transfer has
  // let go of the store and the gate opens (runListing).
  if (chunk.empty()) {
    loadingPreview.set(std::nullopt);
    listing->stream->destroy();
    return false;
  }
  // The transfer's first call carries the store's size as a u32; every later
  // one is data, whatever its length.
  if (!listing->sizeSeen) {
    listing->sizeSeen = true;
    if (chunk.size() != 4) {
      logWarning(QString("Image store %1: no size before the data").arg(slot()));
      return false;
    }
    listing->capacityKnown = true;
    listing->capacity = zuvi::api::zuvi_device::byte_converter::load_le<std::uint32_t>(chunk);
    capacity_ = listing->capacity;
    logDebug(QString("maxLen: %1").arg(capacity_));
    return true;
  }
  // The last chunk may run past the store; those bytes belong to no record.
  const qsizetype room = qsizetype(listing->capacity) - listing->stream->buffer().size();
  const qsizetype take = qBound<qsizetype>(0, qsizetype(chunk.size()), room);
  listing->stream->join(QByteArray(reinterpret_cast<const char*>(chunk.data()), take));
  return !listing->decodingEnded;
}

void ImageListData::showPreview(const std::shared_ptr<Listing>& listing) {
  if (!isCurrent(*listing) || listing->decodingEnded || status_ == ImageListStatus::done) return;
  const ImageDataStreamDecoder& decoder = *listing->decoder;
  if (decoder.workingBuffer().isEmpty()) return;
  const auto& h = decoder.header();
  const qsizetype read = listing->stream->position() - decoder.recordStart();
  const double fraction = h.dataLength == 0 ? 0 : double(read) / h.dataLength;
  loadingPreview.set(LoadingPreview{h.dataLength + quint32(DisplayData::kHeadSize),
                                    rgbaImage(decoder.workingBuffer(), h.width, h.height), fraction});
}
