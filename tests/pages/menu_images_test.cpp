// The configuration frame's menu images: a device listing API 43 with an
// empty menu asset store gets the file its packet names, fetched over https
// from a server on the loopback interface (trusting a certificate made for
// the test), written only when its CRC-32 matches, with progress and Cancel.
#include <zlib.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/menu_assets_updater.hpp"
#include "pages/firmware_server.hpp"
#include "pages/page_harness.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_firmware/addressable_stores.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "widgets/common/linear_progress.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::testing::Bytes;

constexpr std::uint8_t kMenuAssets = 0x2B;
// Larger than the biggest file used here (12000 bytes), so storeBytes can copy a whole file's
// length out of the slot.
constexpr std::size_t kStoreSize = 16384;

// crc32 called with a null buffer returns zlib's starting value, and the second call runs the
// bytes through it. The cast is needed because uLong can be 64 bits wide.
std::uint32_t crcOf(const QByteArray& bytes) {
  return std::uint32_t(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// Padding keeps leading zeros, so 0xABC becomes 00000ABC.bin. The suffix is added after toUpper
// and stays lower case.
QString fileName(std::uint32_t crc) { return QString::number(crc, 16).toUpper().rightJustified(8, '0') + ".bin"; }

// The seed shifts where the values step up, so neighbouring seeds give files of equal size that
// differ in about one byte in four. Seeds 2 and 3 first differ at i = 3: 95 >> 2 is 23, 96 >> 2 is
// 24.
QByteArray menuFile(int size, int seed) {
  QByteArray file(size, '\0');
  for (int i = 0; i < size; ++i) file[i] = char((i * 31 + seed) >> 2);
  return file;
}

class MenuImages : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AppSettings::devMode = false;
    server = std::make_unique<page_test::FirmwareServer>();
    show(new QWidget);
  }

  // A keypad whose firmware keeps menu images; its store reports itself
  // empty (address 0, check word 0xFFFFFFFF) and names the file of `crc`.
  ZuviDevice plugMenuDevice(std::uint32_t crc) {
    auto profile = zuvi::testing::small_keypad();
    profile.api_list.push_back(kMenuAssets);
    const ZuviDevice device = plugProfile(profile);
    // The index is used before it is incremented, so from here on firmware(plugged - 1) is this
    // device. Replacing stores also means that later checks see this device's store only.
    stores = std::make_unique<zuvi::testing::AddressableStores>(firmware(plugged++));
    // The check word comes first and the CRC second, both as 32-bit values; the rest of the slot
    // is filled with 0xFF.
    Bytes content = zuvi::testing::Layout().u32(0xFFFFFFFF).u32(crc).done();
    content.resize(kStoreSize, 0xFF);
    stores->set_slot(kMenuAssets, 0, content);
    return device;
  }

  QString filePath(std::uint32_t crc) const {
    return "/firmware/menu_img/" + QString::number(zuvi::testing::small_keypad().product_id) + "/" + fileName(crc);
  }

  ConfigurationFrame* open(const ZuviDevice& device) { return page_test::openFrame(device); }

  // The size must not exceed the slot's, as nothing here checks it. QByteArray makes its own copy,
  // so the local slot may go.
  QByteArray storeBytes(int size) const {
    const Bytes slot = stores->slot(kMenuAssets, 0);
    return QByteArray(reinterpret_cast<const char*>(slot.data()), size);
  }

  std::unique_ptr<page_test::FirmwareServer> server;
  // The store of the product plugged last.
  std::unique_ptr<zuvi::testing::AddressableStores> stores;
  // Counts the devices plugged by plugMenuDevice, and so is the index of the next one's firmware.
  std::size_t plugged = 0;

 private:
};

TEST_F(MenuImages, TheNamedFileIsFetchedAndWrittenWithProgress) {
  const QByteArray file = menuFile(10000, 1);
  const std::uint32_t crc = crcOf(file);
  server->serve(filePath(crc), {200, file});
  // Once per theme: the dialog takes the theme in force when it opens.
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    useTheme(dark);
    const ZuviDevice device = plugMenuDevice(crc);
    firmware(plugged - 1).delay_replies(std::chrono::milliseconds(2));  // time to see the dialog

    ConfigurationFrame* frame = open(device);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(processUntil([&] { return frame->menuAssets()->dialog() != nullptr; }, 10000));
    // The dialog may be deleted when it closes, so the wait below accepts a null pointer as well
    // as a hidden dialog.
    QPointer<QDialog> dialog(frame->menuAssets()->dialog());
    EXPECT_EQ(dialog->windowTitle(), "Updating Menu Assets");
    // Progress may have no value yet, which counts as 0 here. Waiting for more than 0.2 puts the
    // label check and the screenshot in the middle of the transfer.
    ASSERT_TRUE(processUntil([&] { return frame->menuAssets()->progress.value().value_or(0) > 0.2; }, 10000));
    EXPECT_TRUE(find<QLabel>(dialog.data(), "menuAssetsPercent")->text().endsWith('%'));
    grab(dialog, dark ? "menu_assets_dialog_dark" : "menu_assets_dialog_light");

    ASSERT_TRUE(processUntil([&] { return !dialog || !dialog->isVisible(); }, 20000));
    EXPECT_EQ(frame->menuAssets()->progress.value(), 1.0);
    EXPECT_EQ(storeBytes(file.size()), file);
    frame->leave();
    // The frame must be gone before the next pass opens its own.
    ASSERT_TRUE(processUntil([&] { return ConfigurationFrame::current() == nullptr; }));
  }
  // One request per pass: the second device's file is fetched again, not taken from the first
  // download.
  EXPECT_EQ(server->requests(), (QStringList{filePath(crc), filePath(crc)}));
}

TEST_F(MenuImages, NothingIsWrittenUnlessTheDownloadIsTheNamedFile) {
  const QByteArray file = menuFile(6000, 2);
  const std::uint32_t crc = crcOf(file);
  struct Case {
    const char* name;
    TlsTestServer::Response response;
  };
  // The first case has the right length but other bytes, so its size gives nothing away. The
  // second carries the right bytes, so its checksum cannot be what refuses it; 64 << 20 is
  // 67108864, far beyond the store.
  const Case cases[] = {
      {"another file under its name", {200, menuFile(6000, 3)}},
      {"a file too large for any device", {200, file, qint64(64) << 20, false}},
      {"no file", {404, "missing"}},
      {"an empty file", {200, {}}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    server->serve(filePath(crc), cases[i].response);
    const ZuviDevice device = plugMenuDevice(crc);
    ConfigurationFrame* frame = open(device);
    ASSERT_NE(frame, nullptr);
    // The server lives through all the cases and its request list keeps growing, so the third case
    // (i = 2) waits for 3 requests.
    ASSERT_TRUE(processUntil([&] { return server->requests().size() == int(i) + 1; }, 10000));
    // The condition is never true, so this handles events for the full 300 ms and gives an
    // unwanted write time to show up.
    processUntil([] { return false; }, 300);
    EXPECT_TRUE(stores->writes(kMenuAssets).empty());
    EXPECT_EQ(frame->menuAssets()->dialog(), nullptr);
    frame->leave();
    ASSERT_TRUE(processUntil([&] { return ConfigurationFrame::current() == nullptr; }));
    // Each pass plugs one device, so its index equals i.
    unplug(i);
  }
}

TEST_F(MenuImages, CancelStopsTheWrite) {
  const QByteArray file = menuFile(12000, 4);
  const std::uint32_t crc = crcOf(file);
  server->serve(filePath(crc), {200, file});
  const ZuviDevice device = plugMenuDevice(crc);
  firmware(0).delay_replies(std::chrono::milliseconds(5));

  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  // Waiting for the first write makes sure that Cancel lands in a transfer already under way; the
  // reply delay keeps it from finishing first.
  ASSERT_TRUE(processUntil([&] { return !stores->writes(kMenuAssets).empty(); }, 10000));
  QPointer<QDialog> dialog(frame->menuAssets()->dialog());
  ASSERT_FALSE(dialog.isNull());
  QTest::mouseClick(find<QAbstractButton>(dialog.data(), "cancel"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return !dialog || !dialog->isVisible(); }, 10000));
  // Counted once the dialog has closed, then compared after 300 ms more to show that no write
  // follows.
  const std::size_t written = stores->writes(kMenuAssets).size();
  processUntil([] { return false; }, 300);
  EXPECT_EQ(stores->writes(kMenuAssets).size(), written);
  // At 52 bytes a write, 230 writes make 11960 and pass, while 231 make 12012, enough for the
  // whole file, and fail.
  EXPECT_LT(written * 52, std::size_t(file.size()));
  EXPECT_NE(storeBytes(file.size()), file);
}

TEST_F(MenuImages, ClosingTheFrameStopsTheDownload) {
  // Any value will do, because the download never gets far enough for its checksum to matter.
  const std::uint32_t crc = 0x1234ABCD;
  server->serve(filePath(crc), {200, "part", qint64(100000), true});
  const ZuviDevice device = plugMenuDevice(crc);
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  // Both conditions are needed: the request has arrived and its connection is still open, so the
  // frame is left in mid-download.
  ASSERT_TRUE(processUntil([&] { return server->requests().size() == 1 && server->openConnections() == 1; }, 10000));
  frame->leave();
  ASSERT_TRUE(processUntil([&] { return server->openConnections() == 0; }, 10000));
  EXPECT_TRUE(stores->writes(kMenuAssets).empty());
}

TEST_F(MenuImages, DevicesWithoutMenuImagesAreNotAsked) {
  const ZuviDevice device = plug("keypad").front();
  ConfigurationFrame* frame = open(device);
  ASSERT_NE(frame, nullptr);
  processUntil([] { return false; }, 200);
  // Looks at every packet received, not just writes, so even reading the menu store would fail the
  // test.
  for (const auto& request : firmware(0).received()) EXPECT_NE(request.cmd, kMenuAssets);
  EXPECT_TRUE(server->requests().isEmpty());
}

}  // namespace
