// The image stores against the emulated device's image store: listing,
// adding and removing without losing a record, and failures that leave list
// and device as they were.
#include <gtest/gtest.h>

#include "codec_test_util.hpp"
#include "l10n/app_localizations.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/img_codec/image_assets_codec.hpp"
#include "logic/img_codec/image_list_data.hpp"
#include "program_core/ui_test_support.hpp"
#include "support/attached_device.hpp"
#include "support/emulated_firmware/addressable_stores.hpp"
#include "support/emulated_hid/descriptors.hpp"

using namespace codec_test;
using namespace std::chrono_literals;
using zuvi::testing::AddressableStores;
using zuvi::testing::AttachedDevice;
using zuvi::testing::EmulatedDevice;

namespace {

// kImages is the store id handed to each emulator call below, and kUserSlot picks the slot within
// it; the last test pins slot 1 to ImageListStorageIndex::user.
constexpr quint8 kImages = 0x20;
constexpr quint8 kUserSlot = 1;

// A still picture of one colour: a 172-byte record.
Bytes record172(quint16 color) {
  // 160 x 80 is 12,800 pixels, stored as one 2-byte table entry, 50 runs of 255, one run of 50 and
  // an end marker. That is 2 + 150 + 3 + 2 = 157 bytes, padded to 160, plus a 12-byte header.
  return ImageAssetsCodec::encodeDisplayData(Picture::fromImage(frameOf(160, 80, [=](int, int) { return color; })))
      ->into_vec();
}
// Noise is stored raw: 12 + 2 x width x height bytes.
Bytes rawRecord(int width, int height, int seed) {
  auto record = ImageAssetsCodec::encodeDisplayData(
      Picture::fromImage(frameOf(width, height, [=](int x, int y) { return noise(x, y, seed); })));
  // Guards the size formula: the offsets and free-space figures in the tests below hold only while
  // the encoder picks the raw type for noise.
  EXPECT_EQ(*record->data_type(), 2);
  return record->into_vec();
}
Bytes animatedRecord() {
  std::vector<std::pair<QImage, int>> frames;
  // Bands three pixels wide move one pixel per frame, so the frames differ, and durations of 100,
  // 101 and 102 let a test tell which frame it got.
  for (int f = 0; f < 3; ++f)
    frames.push_back({frameOf(30, 20, [f](int x, int) { return quint16(0x0841 * ((x + f) / 3)); }), 100 + f});
  return ImageAssetsCodec::encodeDisplayData(animation(frames))->into_vec();
}

Bytes concat(const std::vector<Bytes>& records) {
  Bytes all;
  for (const auto& r : records) all.insert(all.end(), r.begin(), r.end());
  return all;
}

// A store of `capacity` bytes holding `records` and erased (0xFF) after them.
Bytes storeOf(const std::vector<Bytes>& records, std::size_t capacity, quint8 fill = 0xFF) {
  Bytes store = concat(records);
  // The capacity has to be at least the length of the records, since resize would otherwise cut
  // the last one off.
  store.resize(capacity, fill);
  return store;
}

std::vector<Bytes> listed(const ImageListData& store) {
  std::vector<Bytes> records;
  for (const auto& pack : *store.images.value()) records.push_back(pack->displayData.into_vec());
  return records;
}

// Each TEST_P runs once per link, because the parameter sets the descriptor and with it the chunk
// size in which a store is read and written. Expectations about addresses inside a block must
// therefore go through chunk(), not fixed numbers.
class DeviceImageStores : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    app();
    zuvi::api::zuvi_device::device::set_timing({1000ms, 500ms, 2000ms});
    backend = zuvi::testing::start_library();
    EmulatedDevice::Config config;
    config.serial_number = "IMG";
    config.interfaces = {{"", GetParam() ? zuvi::testing::protocol_descriptor() : zuvi::testing::protocol_descriptor_64(), {}}};
    pad = zuvi::testing::plug_and_attach(*backend, std::make_shared<EmulatedDevice>(config));
    device = std::make_unique<AddressableStores>(*pad.firmware);
    stores = std::make_unique<ImageStores>(pad.device, [this] { ++writesStarted; });
  }

  // Step between the addresses of consecutive transfers. A 4,096-byte block takes 5 writes at
  // 1,012 bytes and 79 at 52.
  std::uint32_t chunk() const { return GetParam() ? 1012 : 52; }
  ImageListData& store() { return stores->store(ImageListStorageIndex::user); }

  // Lists the user store afresh from the emulated device.
  void list() {
    // markForRelisting has to come first and is refused while a listing runs, so list() is for a
    // store that is at rest.
    store().markForRelisting();
    program_test::await(store().init(), kTaskLimitMs);
    // done means that the listing has ended, not that it read the whole store: it also holds after
    // a broken-off transfer, where safelyWritable() is false. A failed ASSERT here leaves only
    // this helper, and the test goes on.
    ASSERT_EQ(store().status(), ImageListStatus::done);
  }
  std::optional<QString> add(const Bytes& record) {
    return program_test::await(store().add(recordOf(record), l10n), kTaskLimitMs);
  }
  bool remove(int index) { return program_test::await(store().remove(index), kTaskLimitMs); }

  // Writes since `before` (an index into the device's write log).
  std::vector<std::uint32_t> writesSince(std::size_t before) const {
    auto all = device->writes(kImages);
    return {all.begin() + std::ptrdiff_t(before), all.end()};
  }
  std::vector<std::uint32_t> blockChunks(std::uint32_t from, std::uint32_t to) const {
    std::vector<std::uint32_t> addresses;
    // With 1,012-byte chunks, 0 to 4,096 gives 0, 1012, 2024, 3036 and 4048; the last one has only
    // 48 bytes left to cover.
    for (std::uint32_t a = from; a < to; a += chunk()) addresses.push_back(a);
    return addresses;
  }
  Bytes deviceBytes() const { return device->slot(kImages, kUserSlot); }

  // The order of these members matters: device is built on pad's firmware and stores on pad's
  // device, and C++ destroys members in reverse, so stores and device go before what they were
  // built on.
  std::shared_ptr<zuvi::testing::EmulatedHidBackend> backend;
  AttachedDevice pad;
  std::unique_ptr<AddressableStores> device;
  std::unique_ptr<ImageStores> stores;
  int writesStarted = 0;  // how often the stores told their owner of a device write
  AppL10n l10n{AppLocalizations::forLanguage(u"en")};
};

INSTANTIATE_TEST_SUITE_P(Link, DeviceImageStores, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "HighSpeed" : "FullSpeed"; });

TEST_P(DeviceImageStores, AListingShowsEveryRecordWithItsPicture) {
  const std::vector<Bytes> records = {record172(0x1234), rawRecord(40, 32, 1), animatedRecord()};
  device->set_slot(kImages, kUserSlot, storeOf(records, 16384));
  std::vector<double> fractions;
  auto preview = store().loadingPreview.listen([&](const auto& value) {
    if (value) fractions.push_back(value->fraction);
  });
  list();
  store().loadingPreview.cancel(preview);

  EXPECT_EQ(store().capacity(), 16384u);
  EXPECT_EQ(listed(store()), records);
  EXPECT_EQ(store().usedLen(), concat(records).size());
  EXPECT_TRUE(store().safelyWritable());
  EXPECT_EQ(stores->canWrite.value(), true);
  EXPECT_FALSE(store().loadingPreview.value());
  const auto& packs = *store().images.value();
  EXPECT_EQ(packs[2]->image.frames.size(), 3);
  EXPECT_EQ(packs[2]->image.frames[1].durationMs, 101);
  EXPECT_TRUE(samePixels(packs[0]->image.frames[0].image, frameOf(160, 80, [](int, int) { return 0x1234; })));
  // The raw stream keeps the store's bytes from 0.
  const QByteArray raw = store().rawStream()->buffer();
  // The stream may hold bytes read beyond the records, hence a lower bound here and a comparison
  // of the prefix only.
  ASSERT_GE(std::size_t(raw.size()), concat(records).size());
  EXPECT_EQ(raw.left(qsizetype(concat(records).size())), qbytes(concat(records)));
  // Records arriving in several chunks were previewed on the way.
  if (!GetParam()) {
    // At 52 bytes a chunk even the 172-byte record needs four chunks, so there has to be a partial
    // state to report.
    EXPECT_FALSE(fractions.empty());
  }
  for (double f : fractions) EXPECT_TRUE(f >= 0 && f <= 1) << f;
}

TEST_P(DeviceImageStores, ErasedOrZeroedStorageListsAsEmpty) {
  // Both patterns occur in use: 0xFF is erased storage, and zeros are what a removal leaves behind
  // in the block it rewrites.
  for (quint8 fill : {0xFF, 0x00}) {
    SCOPED_TRACE(int(fill));
    device->set_slot(kImages, kUserSlot, Bytes(8192, fill));
    list();
    EXPECT_TRUE(store().images.value()->isEmpty());
    EXPECT_EQ(store().capacity(), 8192u);
    EXPECT_TRUE(store().safelyWritable());
  }
}

TEST_P(DeviceImageStores, AFullStoreEndsWithTheTransfer) {
  // 12 + 2 x 1021 x 2 = 4096: two records fill the store exactly.
  const std::vector<Bytes> records = {rawRecord(1021, 2, 1), rawRecord(1021, 2, 2)};
  device->set_slot(kImages, kUserSlot, concat(records));
  list();
  EXPECT_EQ(listed(store()), records);
  EXPECT_TRUE(store().safelyWritable());
  EXPECT_EQ(add(record172(1)), QString("Not enough space: need 172 bytes, but only 0 bytes left"));
}

// A listing is done only once the transfer has let go of the store: the write
// gate is open and a reload is no longer refused. The transfer's end reaches
// the store before the transfer has let go of it.
TEST_P(DeviceImageStores, AListingIsDoneOnlyOnceTheStoreCanBeWritten) {
  const std::pair<const char*, Bytes> cases[] = {
      {"erased after a record", storeOf({record172(1)}, 8192)},
      {"full", concat({rawRecord(1021, 2, 1), rawRecord(1021, 2, 2)})},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    device->set_slot(kImages, kUserSlot, bytes);
    int doneSeen = 0;
    // Called on each change of the preview or the gate. Whichever notice first finds the status at
    // done must already see the gate open, so an owner that reacts to either one can write at
    // once.
    auto check = [&] {
      if (store().status() != ImageListStatus::done) return;
      ++doneSeen;
      EXPECT_EQ(stores->canWrite.value(), true);
      EXPECT_TRUE(store().safelyWritable());
    };
    auto preview = store().loadingPreview.listen([&](const auto&) { check(); }, false);
    auto gate = stores->canWrite.listen([&](const auto&) { check(); }, false);
    list();
    store().loadingPreview.cancel(preview);
    stores->canWrite.cancel(gate);
    // Without this count the test would also pass if check() never met a done store.
    EXPECT_GT(doneSeen, 0);
  }
}

TEST_P(DeviceImageStores, RemovingAMiddleRecordRewritesFromItsBlock) {
  const std::vector<Bytes> records = {record172(0x1234), rawRecord(40, 32, 1), rawRecord(32, 16, 2)};
  // The offsets below rest on these sizes: 172 + 2,572 + 1,036 = 3,780 bytes used, and the record
  // to remove starts at 172, inside block 0.
  ASSERT_EQ(records[1].size(), 2572u);
  ASSERT_EQ(records[2].size(), 1036u);
  const Bytes original = storeOf(records, 16384);
  device->set_slot(kImages, kUserSlot, original);
  list();
  EXPECT_EQ(store().usedLen(), 3780u);
  const auto removed = store().images.value()->at(1);
  std::vector<double> progress;
  auto listener = removed->progress.listen([&](const auto& v) { progress.push_back(*v); }, false);

  const std::size_t before = device->writes(kImages).size();
  ASSERT_TRUE(remove(1));
  removed->progress.cancel(listener);
  // Block 0: the new image of 1,208 bytes from offset 172 on, then zeros.
  EXPECT_EQ(writesSince(before), blockChunks(0, 4096));
  // Only the first 4,096 bytes change. The zeros go in first and the image over them, so bytes
  // 1,208 to 4,095 are zero and everything from 4,096 on stays 0xFF.
  Bytes expected = original;
  const Bytes image = concat({records[0], records[2]});
  ASSERT_EQ(image.size(), 1208u);
  std::fill(expected.begin(), expected.begin() + 4096, 0);
  std::copy(image.begin(), image.end(), expected.begin());
  EXPECT_EQ(deviceBytes(), expected);
  EXPECT_EQ(listed(store()), (std::vector<Bytes>{records[0], records[2]}));
  ASSERT_FALSE(progress.empty());
  EXPECT_DOUBLE_EQ(progress.back(), 0.0);  // 1 - 1: the bar ran down
  // The owner heard of the write (it marks the device as having unsaved changes).
  EXPECT_EQ(writesStarted, 1);

  list();  // the device agrees
  EXPECT_EQ(listed(store()), (std::vector<Bytes>{records[0], records[2]}));
}

TEST_P(DeviceImageStores, AddingAppendsFromTheBlockOfTheUsedEnd) {
  const std::vector<Bytes> records = {rawRecord(1021, 2, 1), rawRecord(1021, 2, 2)};
  device->set_slot(kImages, kUserSlot, storeOf(records, 16384));
  list();
  // The used end falls exactly on a block start, 2 x 4,096, so the append touches neither old
  // record; its writes begin at 8,192.
  ASSERT_EQ(store().usedLen(), 8192u);
  const Bytes added = record172(0xABCD);
  const std::size_t before = device->writes(kImages).size();
  EXPECT_EQ(add(added), std::nullopt);
  EXPECT_EQ(writesSince(before), blockChunks(8192, 12288));  // block 2 onwards
  EXPECT_EQ(listed(store()), (std::vector<Bytes>{records[0], records[1], added}));
  // An add runs its progress up to 1, where a removal runs it down to 0.
  EXPECT_DOUBLE_EQ(*store().images.value()->back()->progress.value(), 1.0);
  EXPECT_EQ(stores->canWrite.value(), true);

  // Removing it again: its start is a block start, so a block of zeros.
  const std::size_t beforeRemove = device->writes(kImages).size();
  // No record follows index 2, so there is nothing to move up, yet the block is still written:
  // zeros at the old start are what ends the next listing.
  ASSERT_TRUE(remove(2));
  EXPECT_EQ(writesSince(beforeRemove), blockChunks(8192, 12288));
  const Bytes after = deviceBytes();
  EXPECT_EQ(Bytes(after.begin() + 8192, after.begin() + 12288), Bytes(4096, 0));
  list();
  EXPECT_EQ(listed(store()), records);
}

TEST_P(DeviceImageStores, RemovingTheOnlyRecordEmptiesTheStore) {
  device->set_slot(kImages, kUserSlot, storeOf({animatedRecord()}, 8192));
  list();
  ASSERT_EQ(store().images.value()->size(), 1);
  ASSERT_TRUE(remove(0));
  EXPECT_TRUE(store().images.value()->isEmpty());
  const Bytes after = deviceBytes();
  EXPECT_EQ(Bytes(after.begin(), after.begin() + 4096), Bytes(4096, 0));
  list();
  EXPECT_TRUE(store().images.value()->isEmpty());
  EXPECT_TRUE(store().safelyWritable());
  // And the emptied store takes a new record.
  EXPECT_EQ(add(record172(7)), std::nullopt);
  list();
  EXPECT_EQ(listed(store()), std::vector<Bytes>{record172(7)});
}

TEST_P(DeviceImageStores, IndexesOutsideTheListAreRefused) {
  device->set_slot(kImages, kUserSlot, storeOf({record172(1)}, 4096));
  list();
  const std::size_t before = device->writes(kImages).size();
  EXPECT_FALSE(remove(-1));
  EXPECT_FALSE(remove(1));
  EXPECT_EQ(device->writes(kImages).size(), before);
  EXPECT_EQ(store().images.value()->size(), 1);
  // A refusal must leave the gate open, or later changes would be blocked by one that did nothing.
  EXPECT_EQ(stores->canWrite.value(), true);
}

TEST_P(DeviceImageStores, NotEnoughSpaceWritesNothing) {
  // Before any listing the capacity is 1.
  EXPECT_EQ(add(record172(1)), QString("Not enough space: need 172 bytes, but only 1 bytes left"));
  EXPECT_TRUE(device->writes(kImages).empty());

  device->set_slot(kImages, kUserSlot, storeOf({rawRecord(1000, 2, 1)}, 4096));  // 4,012 bytes used
  list();
  std::size_t before = device->writes(kImages).size();
  EXPECT_EQ(add(record172(1)), QString("Not enough space: need 172 bytes, but only 84 bytes left"));
  EXPECT_EQ(device->writes(kImages).size(), before);
  // 12 + 2 x 18 x 2 = 84 fits with nothing to spare, which pins the check to refuse only what is
  // larger than the free space.
  EXPECT_EQ(add(rawRecord(18, 2, 3)), std::nullopt);  // 84 bytes: exactly what is left
  before = device->writes(kImages).size();
  EXPECT_EQ(add(record172(1)), QString("Not enough space: need 172 bytes, but only 0 bytes left"));
  EXPECT_EQ(device->writes(kImages).size(), before);
  EXPECT_EQ(store().images.value()->size(), 2);
  EXPECT_EQ(stores->canWrite.value(), true);
}

TEST_P(DeviceImageStores, AFailedAddLeavesListAndDeviceAsTheyWere) {
  const std::vector<Bytes> records = {rawRecord(1021, 2, 1), rawRecord(1021, 2, 2)};
  device->set_slot(kImages, kUserSlot, storeOf(records, 16384));
  list();
  // Three refusals use up the write itself and let the undo that follows go through; six, as in
  // AWriteThatCannotBeUndoneStopsFurtherWrites, defeat the undo as well.
  device->fault_at(kImages, 8192, {.refuse = 3});  // the new record's first chunk
  EXPECT_EQ(add(record172(5)), QString("Write failed"));
  EXPECT_EQ(listed(store()), records);
  EXPECT_EQ(stores->canWrite.value(), true);
  EXPECT_TRUE(store().safelyWritable());
  list();
  EXPECT_EQ(listed(store()), records);
  // The store still takes records.
  EXPECT_EQ(add(record172(5)), std::nullopt);
  list();
  EXPECT_EQ(listed(store()), (std::vector<Bytes>{records[0], records[1], record172(5)}));
}

TEST_P(DeviceImageStores, AFailedRemoveLeavesListAndDeviceAsTheyWere) {
  const std::vector<Bytes> records = {record172(1), rawRecord(40, 32, 1), rawRecord(32, 16, 2)};
  const Bytes original = storeOf(records, 16384);
  device->set_slot(kImages, kUserSlot, original);
  list();
  // The fault sits on the second chunk, so the first may already hold the shifted records when the
  // write fails, and must be put back.
  device->fault_at(kImages, chunk(), {.refuse = 3});
  const auto pack = store().images.value()->at(0);
  EXPECT_FALSE(remove(0));
  EXPECT_EQ(listed(store()), records);
  EXPECT_DOUBLE_EQ(*pack->progress.value(), 0.0);
  const Bytes after = deviceBytes();
  EXPECT_EQ(Bytes(after.begin(), after.begin() + 3780), concat(records));
  list();
  EXPECT_EQ(listed(store()), records);
}

TEST_P(DeviceImageStores, AWriteThatCannotBeUndoneStopsFurtherWrites) {
  const std::vector<Bytes> records = {rawRecord(1021, 2, 1), rawRecord(1021, 2, 2)};
  device->set_slot(kImages, kUserSlot, storeOf(records, 16384));
  list();
  device->fault_at(kImages, 8192, {.refuse = 6});  // the write and its undoing
  EXPECT_EQ(add(record172(5)), QString("Write failed"));
  // With neither the write nor its undo confirmed, the list may not match the device, so changes
  // are refused until a new listing.
  EXPECT_FALSE(store().safelyWritable());
  const std::size_t before = device->writes(kImages).size();
  EXPECT_EQ(add(record172(6)), QString("Image store not fully read"));
  EXPECT_FALSE(remove(0));
  EXPECT_EQ(device->writes(kImages).size(), before);
  list();  // a fresh listing makes it writable again
  EXPECT_EQ(listed(store()), records);
  EXPECT_TRUE(store().safelyWritable());
}

TEST_P(DeviceImageStores, AListingThatStopsEarlyKeepsTheStoreFromBeingWritten) {
  const Bytes dotMatrix = recordBytes(1, 1, 0, 8, 8, Bytes(8, 0x55));
  const std::vector<Bytes> records = {record172(1), rawRecord(40, 32, 1), rawRecord(32, 16, 2)};
  // 1,000 rounded up to a multiple of the chunk size, so that it is an address at which a chunk
  // starts: 1,012 or 1,040 (20 x 52), both between 172 and 2,744.
  const std::uint32_t breakAt = (1000 + chunk() - 1) / chunk() * chunk();  // inside the second record
  Bytes pastTheEnd = storeOf({record172(2)}, 4096);
  const Bytes tooLong = rawRecord(1000, 2, 5);  // 4,012 bytes from 172: past 4,096
  // Only 3,924 of the 4,012 bytes fit behind the first record, so this record's header promises 88
  // bytes more than the store has.
  std::copy(tooLong.begin(), tooLong.begin() + (4096 - 172), pastTheEnd.begin() + 172);

  // `listed` is what must be shown in spite of the damage, and `fault` is armed after the slot is
  // filled; a null one means that the bytes alone cause the stop.
  struct Case {
    const char* name;
    Bytes store;
    std::vector<Bytes> listed;
    std::function<void()> fault;
  };
  const Case cases[] = {
      {"a dot-matrix record", storeOf({records[0], dotMatrix, records[2]}, 8192), {records[0]}, nullptr},
      {"a damaged record", storeOf({records[0], recordBytes(6, 1, 1, 2, 1, {7, 0, 9, 9}), records[2]}, 8192),
       {records[0]}, nullptr},
      {"a transfer that breaks off", storeOf(records, 8192), {records[0]},
       [&] { device->fault_at(kImages, breakAt, {.no_data = 1}); }},
      {"a record past the store's end", pastTheEnd, {record172(2)}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    device->set_slot(kImages, kUserSlot, c.store);
    if (c.fault) c.fault();
    list();
    EXPECT_EQ(listed(store()), c.listed);
    // The list ends at 172 although more data follows. An add would take 172 as the used end and
    // overwrite those bytes, which is why a partial listing closes the store to changes.
    EXPECT_FALSE(store().safelyWritable());
    EXPECT_EQ(stores->canWrite.value(), true);
    const std::size_t before = device->writes(kImages).size();
    EXPECT_EQ(add(record172(9)), QString("Image store not fully read"));
    EXPECT_FALSE(remove(0));
    EXPECT_EQ(device->writes(kImages).size(), before);
    EXPECT_EQ(deviceBytes(), c.store);
  }
}

TEST_P(DeviceImageStores, OneChangeAtATime) {
  device->set_slot(kImages, kUserSlot, storeOf({record172(1)}, 8192));
  list();
  auto first = store().add(recordOf(record172(2)), l10n);
  // A second change would compute its offset from the list before the first.
  auto second = store().add(recordOf(record172(3)), l10n);
  // Refusals are ready on return, without the event loop having run.
  ASSERT_TRUE(second.is_ready());
  EXPECT_EQ(second.get(), QString("Image store busy"));
  auto removal = store().remove(0);
  ASSERT_TRUE(removal.is_ready());
  EXPECT_FALSE(removal.get());
  EXPECT_EQ(stores->canWrite.value(), false);  // the first still runs
  EXPECT_EQ(program_test::await(first, kTaskLimitMs), std::nullopt);
  list();
  EXPECT_EQ(listed(store()), (std::vector<Bytes>{record172(1), record172(2)}));
}

TEST_P(DeviceImageStores, ClearForgetsTheListing) {
  device->set_slot(kImages, kUserSlot, storeOf({record172(1)}, 4096));
  list();
  store().clear();
  EXPECT_EQ(store().status(), ImageListStatus::uninited);
  EXPECT_TRUE(store().images.value()->isEmpty());
  EXPECT_EQ(store().capacity(), 1u);
  EXPECT_EQ(stores->canWrite.value(), false);
  EXPECT_FALSE(store().safelyWritable());
  ASSERT_NE(store().rawStream(), nullptr);  // kept for a dump of the last listing
  EXPECT_EQ(store().rawStream()->buffer().left(172), qbytes(record172(1)));

  // A listing cleared while it runs adds nothing afterwards.
  auto running = store().init();
  // The status changes inside init() itself, before the event loop runs.
  EXPECT_EQ(store().status(), ImageListStatus::initing);
  EXPECT_FALSE(store().markForRelisting());
  store().clear();
  // The cleared listing's task must still complete, or its caller would wait for the whole limit.
  program_test::await(running, kTaskLimitMs);
  EXPECT_TRUE(store().images.value()->isEmpty());
  EXPECT_EQ(store().status(), ImageListStatus::uninited);
}

TEST(ImageStoreText, BytesToString) {
  // Units change at exact powers of 1,024, and the choice is made before rounding: 1,048,575 is
  // still KB, and 1,048,575 / 1,024 = 1,023.999 prints as 1024.00.
  const std::pair<qint64, const char*> cases[] = {
      {0, "0 bytes"},          {1023, "1023 bytes"},      {1024, "1.00 KB"},
      {1536, "1.50 KB"},       {1048575, "1024.00 KB"},   {1048576, "1.00 MB"},
      {3145728, "3.00 MB"},    {1073741823, "1024.00 MB"}, {1073741824, "1.00 GB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(ImageListData::bytesToString(bytes), text) << bytes;
}

TEST_P(DeviceImageStores, StoresThatGoAnswerTheTasksTheyHandedOut) {
  device->set_slot(kImages, kUserSlot, storeOf({record172(1), rawRecord(40, 32, 1), record172(2)}, 65536));
  auto running = store().init();
  // Waits for the first read, so that the stores are destroyed in the middle of a listing and not
  // before it began.
  ASSERT_TRUE(program_test::processUntil([&] { return !device->reads(kImages).empty(); }));
  stores.reset();  // the device's frame closed while the listing ran
  // The listing's task completes instead of waiting for ever, and the
  // chunks still arriving find no store.
  program_test::await(running, kTaskLimitMs);
  // The condition never holds, so the event loop runs for the full limit of 200 and late chunks
  // get the time to arrive.
  program_test::processUntil([] { return false; }, 200);
}

TEST(ImageStoreText, EachDeviceHasTwoStoresWithTheirSlots) {
  // The stores can be built from a bare device id and without a write callback, so no emulator is
  // needed here.
  ImageStores first(zuvi::api::zuvi_device::ZuviDevice{1}, nullptr);
  ImageStores second(zuvi::api::zuvi_device::ZuviDevice{2}, nullptr);
  EXPECT_EQ(first.store(ImageListStorageIndex::builtin).slot(), 0);
  EXPECT_EQ(first.store(ImageListStorageIndex::user).slot(), 1);
  EXPECT_NE(&first.store(ImageListStorageIndex::user), &second.store(ImageListStorageIndex::user));
  EXPECT_NE(&first.canWrite, &second.canWrite);
}

}  // namespace
