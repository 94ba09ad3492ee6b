// The whole firmware upgrade against an upgradable emulated product, with the
// firmware served by an https server on the loopback interface: a good run
// from the application or from the bootloader, and the faults of the server,
// of the description and image, of the device at each step, time-outs and
// cancelling. Every failure leaves the device in its bootloader, where a
// second run flashes it.
#include <map>

#include "pages/firmware_server.hpp"
#include "pages/page_harness.hpp"
#include "services/device_list/device_list.hpp"
#include "services/firmware/firmware_upgrade_run.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_bootloader/firmware_image.hpp"

namespace {

using page_test::processUntil;
using page_test::settle;
using page_test::ZuviDevice;
using zuvi::testing::BootloaderStep;
using zuvi::testing::EmulatedBootloader;
using zuvi::testing::make_firmware_image;
using zuvi::testing::UpgradableProduct;

// Exercises FirmwareUpgradeRun without a screen: the fixture serves a description and an image,
// upgrade() starts a run and pumps events until its callback reports, and the observer here keeps
// what the run told it. The tests then set those records against the emulated bootloader's request
// counts and flash, so a claimed success or failure is checked from both sides. Two tables feed
// the fault tests, one changing the server's answers before the run and one making the bootloader
// fail at a chosen request. The run reports into the fixture's observer, which therefore has to
// outlive it.
class RecordingObserver : public UpgradeObserver {
 public:
  void log(const QString& line) override { lines.push_back(line); }
  // Replaces the newest line, as a progress line does to itself; with no line yet it simply adds
  // one.
  void logOverwrite(const QString& line) override {
    if (!lines.isEmpty()) lines.pop_back();
    lines.push_back(line);
  }
  void stepState(UpgradeStep step, UpgradeStepState state) override { states[step] = state; }
  // A report without a fraction leaves no entry, so a non-empty list proves that real progress
  // values arrived.
  void stepProgress(UpgradeStep step, std::optional<double> fraction) override {
    if (fraction) progress[step].push_back(*fraction);
  }
  void eraseVisible(bool visible) override { erase = visible; }
  // Reports may be partial: a field left out keeps the value from an earlier report instead of
  // clearing it.
  void deviceFields(const UpgradeDeviceFields& fields) override {
    if (fields.modelCode) modelCode = fields.modelCode;
    if (fields.pid) pid = fields.pid;
  }
  void upgrading(bool running) override { upgradingNow = running; }

  // A step the run never mentioned reads as pending. Looking it up with find() keeps the method
  // const and adds no entry to the map.
  UpgradeStepState state(UpgradeStep step) const {
    auto it = states.find(step);
    return it == states.end() ? UpgradeStepState::pending : it->second;
  }
  bool logged(const QString& part) const {
    for (const auto& line : lines)
      if (line.contains(part)) return true;
    return false;
  }

  QStringList lines;
  std::map<UpgradeStep, UpgradeStepState> states;
  std::map<UpgradeStep, std::vector<double>> progress;
  std::optional<bool> erase;
  std::optional<int> modelCode, pid;
  bool upgradingNow = false;
};

// The QByteArray constructor copies the bytes, so the source may be changed or destroyed
// afterwards.
QByteArray bytesOf(const zuvi::testing::Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// The members are public because the lambdas in the server fault table call them from outside the
// class.
class FirmwareUpgradeRunTest : public page_test::PageTest {
 public:
  void SetUp() override {
    PageTest::SetUp();
    AppSettings::devMode = false;
    // Its constructor installs the trust and the server address, so it has to exist before a run
    // starts.
    server = std::make_unique<page_test::FirmwareServer>();
    profile = zuvi::testing::small_keypad();
    image = make_firmware_image(8192, 3);
    serveDescription(description());
    serveImage({200, bytesOf(image)});
  }
  void TearDown() override {
    // The run goes first, so that none is still active while the base class tears down the rest.
    run.reset();
    PageTest::TearDown();
  }

  QString folder() const { return "/firmware/update/" + QString::number(profile.product_id) + "/"; }
  // The arguments fill the markers in order: extra fields after erase_flash, then the model code,
  // then the file path. Several tests edit the result by replacing exact text such as "addr_len":
  // 4, with its spacing, so a change of layout here would turn those replacements into no-ops.
  QByteArray description(const QString& filePath = "pad_v310.bin", const QString& extra = {}) const {
    return QStringLiteral(R"({"addr_len": 4, "erase_flash": 1%1, "data": [{"model": "Pad", "model_code": %2,
                          "version": 310, "file_path": "%3"}]})")
        .arg(extra)
        .arg(profile.model_code)
        .arg(filePath)
        .toUtf8();
  }
  void serveDescription(const QByteArray& body, int status = 200) {
    server->serve(folder() + "config.json", {status, body});
  }
  // Serves the path that description() names by default; the two spellings of pad_v310.bin must
  // agree. Serving again replaces the answer given in SetUp.
  void serveImage(TlsTestServer::Response response) { server->serve(folder() + "pad_v310.bin", response); }

  // Runs an upgrade of `device` (or any bootloader) to its end; whether it
  // succeeded.
  bool upgrade(std::optional<ZuviDevice> device = std::nullopt, int limitMs = 30000) {
    // Created on first use and then kept, so a second call also checks that a finished run can be
    // started again. Changes to limits have to be made before the first call.
    if (!run) run = std::make_unique<FirmwareUpgradeRun>(observer, texts, limits);
    std::optional<bool> result;
    UpgradeOptions options;
    options.device = device;
    options.productId = profile.product_id;
    run->start(options, [&result](bool ok) { result = ok; });
    // A run that never reports is recorded as a test failure here, so a test expecting upgrade()
    // to return false cannot pass merely because the run hung.
    EXPECT_TRUE(processUntil([&] { return result.has_value(); }, limitMs)) << observer.lines.join("\n").toStdString();
    return result.value_or(false);
  }

  // The product's flash holds the image, and it was started.
  void expectUpgraded(UpgradableProduct& product, int upgrades = 1) {
    EXPECT_TRUE(product.wait_in_bootloader(false));
    EXPECT_EQ(product.upgrades(), upgrades);
    EXPECT_EQ(observer.state(UpgradeStep::complete), UpgradeStepState::success);
  }

  std::unique_ptr<page_test::FirmwareServer> server;
  zuvi::testing::DeviceProfile profile;
  zuvi::testing::Bytes image;
  RecordingObserver observer;
  // Stand-alone words the tests compare with the log; "complete" and "failed" are expected as the
  // whole last line.
  UpgradeTexts texts{"tip", "complete", "failed", "no bootloader"};
  // Three seconds each, so that stalled answers and a missing bootloader end on their own well
  // within the 30 seconds upgrade() waits.
  UpgradeLimits limits{3000, 3000, 3000};
  std::unique_ptr<FirmwareUpgradeRun> run;
};

TEST_F(FirmwareUpgradeRunTest, ChosenApplicationDeviceIsRestartedFlashedAndComesBack) {
  auto& product = plugUpgradable(profile);
  // The product plugged in just above is the newest entry of the device list.
  const ZuviDevice device = DeviceList::devices.value()->back();
  bool flashedImage = false;
  // The product still runs its application, so the hook is handed over in advance and attached
  // once the bootloader comes up during the run.
  product.prepare_bootloader([this, &flashedImage](EmulatedBootloader& bootloader) {
    // What it holds when it is told to start.
    bootloader.on_request([&bootloader, this, &flashedImage](BootloaderStep step, int) {
      if (step != BootloaderStep::execute) return;
      const auto flash = bootloader.flash();
      // Compares the image's length only; what the flash holds beyond it does not matter.
      flashedImage = std::equal(image.begin(), image.end(), flash.begin());
    });
  });
  EXPECT_TRUE(upgrade(device)) << observer.lines.join("\n").toStdString();
  EXPECT_TRUE(flashedImage);
  EXPECT_EQ(observer.modelCode, profile.model_code);
  EXPECT_EQ(observer.erase, true);
  for (auto step : {UpgradeStep::getDeviceInfo, UpgradeStep::fetchFirmwareInfo, UpgradeStep::downloadFirmware,
                    UpgradeStep::eraseFlash, UpgradeStep::writeFlash, UpgradeStep::verify, UpgradeStep::complete})
    EXPECT_EQ(observer.state(step), UpgradeStepState::success) << int(step);
  EXPECT_FALSE(observer.progress[UpgradeStep::writeFlash].empty());
  EXPECT_EQ(observer.lines.back(), "complete");
  EXPECT_FALSE(observer.upgradingNow);
  expectUpgraded(product);
}

TEST_F(FirmwareUpgradeRunTest, DescriptionWithoutEraseSkipsTheEraseStep) {
  // Edits the served text instead of building another description; the product is set up to match
  // with erase_first off, since this run writes without erasing.
  serveDescription(description("pad_v310.bin", "").replace("\"erase_flash\": 1", "\"erase_flash\": 0"));
  auto& product = plugUpgradable(profile, {.erase_first = false}, true);
  EXPECT_TRUE(upgrade()) << observer.lines.join("\n").toStdString();
  // The record is optional, so this also proves that the run reported the choice: no report at all
  // would not equal false.
  EXPECT_EQ(observer.erase, false);
  expectUpgraded(product);
}

// One row of the server table: arrange replaces an answer that SetUp put in place, failed is the
// step that must break, and logged is a part of the message expected in the log.
struct ServerFault {
  const char* what;
  std::function<void(FirmwareUpgradeRunTest&)> arrange;
  UpgradeStep failed;
  const char* logged;
};

// The parameter is an index into serverFaults(), not the row itself; SCOPED_TRACE in the test
// supplies the row's name.
class ServerFaults : public FirmwareUpgradeRunTest, public ::testing::WithParamInterface<int> {};

const std::vector<ServerFault>& serverFaults() {
  // Built once on the first call, so the row count and the lookups use the same table. Some rows
  // sit right at a limit: an image of 4095 bytes is too small, and one of 4 MiB plus one byte is
  // too large. The row for a missing model puts a 1 before the digits, turning a code such as 4660
  // into 14660.
  static const std::vector<ServerFault> faults = {
      {"error page instead of the description", [](auto& t) { t.serveDescription("<html>oops</html>", 500); },
       UpgradeStep::fetchFirmwareInfo, "HTTP 500"},
      {"description that is no JSON", [](auto& t) { t.serveDescription("<html>maintenance</html>"); },
       UpgradeStep::fetchFirmwareInfo, "Failed to parse firmware info"},
      {"description without rows", [](auto& t) { t.serveDescription(R"({"addr_len": 4, "erase_flash": 1})"); },
       UpgradeStep::fetchFirmwareInfo, "No firmware data found"},
      {"description without addr_len",
       [](auto& t) { t.serveDescription(t.description().replace("\"addr_len\": 4,", "")); },
       UpgradeStep::fetchFirmwareInfo, "Invalid firmware config"},
      {"address wider than a report holds",
       [](auto& t) { t.serveDescription(t.description().replace("\"addr_len\": 4", "\"addr_len\": 40")); },
       UpgradeStep::fetchFirmwareInfo, "Invalid firmware config"},
      {"file path leaving the product's folder",
       [](auto& t) { t.serveDescription(t.description("../1/pad_v310.bin")); }, UpgradeStep::fetchFirmwareInfo,
       "Invalid firmware file path"},
      {"absolute file path", [](auto& t) { t.serveDescription(t.description("https://elsewhere/x.bin")); },
       UpgradeStep::fetchFirmwareInfo, "Invalid firmware file path"},
      {"no row for the model",
       [](auto& t) { t.serveDescription(t.description().replace("\"model_code\": ", "\"model_code\": 1")); },
       UpgradeStep::fetchFirmwareInfo, "No firmware data found for model code"},
      {"image missing", [](auto& t) { t.serveImage({404, "not found"}); }, UpgradeStep::downloadFirmware,
       "HTTP 404"},
      {"image too small", [](auto& t) { t.serveImage({200, QByteArray(4095, 'x')}); },
       UpgradeStep::downloadFirmware, "Firmware size not correct"},
      {"image larger than any flash",
       [](auto& t) { t.serveImage({200, QByteArray(4 * 1024 * 1024 + 1, 'x')}); }, UpgradeStep::downloadFirmware,
       "larger than"},
      {"image that never ends", [](auto& t) { t.serveImage({200, QByteArray(8192, 'x'), std::nullopt, true}); },
       UpgradeStep::downloadFirmware, "no answer from"},
      {"description that never ends", [](auto& t) {
         // Goes to the server directly because serveDescription() passes only a status and a body,
         // and this row also needs the flag for an answer that never ends.
         t.server->serve(t.folder() + "config.json", {200, t.description(), std::nullopt, true});
       }, UpgradeStep::fetchFirmwareInfo, "no answer from"},
  };
  return faults;
}

TEST_P(ServerFaults, FailTheirStepAndLeaveTheDeviceInItsBootloader) {
  const auto& fault = serverFaults().at(std::size_t(GetParam()));
  SCOPED_TRACE(fault.what);
  auto& product = plugUpgradable(profile, {}, true);
  // Has to come before upgrade(), which fetches the answers being replaced here.
  fault.arrange(*this);
  EXPECT_FALSE(upgrade());
  EXPECT_EQ(observer.state(fault.failed), UpgradeStepState::failure);
  EXPECT_TRUE(observer.logged(fault.logged)) << observer.lines.join("\n").toStdString();
  EXPECT_EQ(observer.lines.back(), "failed");
  EXPECT_TRUE(product.in_bootloader());
  // All the server's faults must come to light before the flash is touched: an erase sent first
  // would leave the device without firmware.
  EXPECT_EQ(product.bootloader()->requests(BootloaderStep::erase), 0);
  EXPECT_EQ(product.bootloader()->requests(BootloaderStep::write), 0);
  EXPECT_EQ(product.bootloader()->requests(BootloaderStep::execute), 0);
}

// The end of the range is exclusive: 13 rows give the indexes 0 to 12, and a new row is picked up
// without a change here.
INSTANTIATE_TEST_SUITE_P(FirmwareUpgradeRun, ServerFaults,
                         ::testing::Range(0, int(serverFaults().size())));

// One row of the device table. A fault of nullopt means no answer and a byte means a refusal with
// that status; nth picks the request of that step which fails, so 77 lets 76 writes through first.
struct DeviceFault {
  const char* what;
  BootloaderStep step;
  EmulatedBootloader::Fault fault;
  int nth;
  UpgradeStep failed;
};

class DeviceFaults : public FirmwareUpgradeRunTest, public ::testing::WithParamInterface<DeviceFault> {};

TEST_P(DeviceFaults, FailTheirStepAndASecondRunRecovers) {
  const auto& fault = GetParam();
  auto& product = plugUpgradable(profile, {}, true);
  // The fault hits one request and is then spent, so the second run below meets a healthy
  // bootloader.
  product.bootloader()->fail(fault.step, fault.fault, fault.nth);
  EXPECT_FALSE(upgrade());
  EXPECT_EQ(observer.state(fault.failed), UpgradeStepState::failure);
  EXPECT_NE(observer.state(UpgradeStep::complete), UpgradeStepState::success);
  // Execute is what starts the new firmware, so it must not be sent after a failed step.
  EXPECT_EQ(product.bootloader()->requests(BootloaderStep::execute), 0);
  EXPECT_TRUE(product.in_bootloader());
  // Retry.
  observer = RecordingObserver();
  // Uses the same run object, which goes on reporting into the observer just reset by assignment.
  EXPECT_TRUE(upgrade()) << observer.lines.join("\n").toStdString();
  expectUpgraded(product);
}

INSTANTIATE_TEST_SUITE_P(
    FirmwareUpgradeRun, DeviceFaults,
    ::testing::Values(DeviceFault{"no bootloader info", BootloaderStep::boot_info, {std::nullopt}, 1,
                                  UpgradeStep::getDeviceInfo},
                      DeviceFault{"erase refused", BootloaderStep::erase, {std::uint8_t{3}}, 1, UpgradeStep::eraseFlash},
                      DeviceFault{"write unanswered", BootloaderStep::write, {std::nullopt}, 77, UpgradeStep::writeFlash},
                      DeviceFault{"write refused", BootloaderStep::write, {std::uint8_t{2}}, 3, UpgradeStep::writeFlash},
                      DeviceFault{"verify fails", BootloaderStep::verify, {std::uint8_t{4}}, 1, UpgradeStep::verify}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "erase refused"
      // becomes "erase_refused". The names must also differ from row to row.
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST_F(FirmwareUpgradeRunTest, DamagedImageFailsVerifyAndIsNeverStarted) {
  zuvi::testing::Bytes damaged = image;
  // Flips one bit and keeps the size, so the download is accepted and the damage shows up only
  // when the bootloader verifies.
  damaged[1000] ^= 0x40;
  serveImage({200, bytesOf(damaged)});
  auto& product = plugUpgradable(profile, {}, true);
  EXPECT_FALSE(upgrade());
  EXPECT_EQ(observer.state(UpgradeStep::verify), UpgradeStepState::failure);
  EXPECT_TRUE(observer.logged("Failed to verify firmware"));
  EXPECT_EQ(product.bootloader()->requests(BootloaderStep::execute), 0);
  EXPECT_TRUE(product.in_bootloader());
}

TEST_F(FirmwareUpgradeRunTest, UnplugAtEachFlashStepFailsAndTheReturningBootloaderIsFlashed) {
  auto& product = plugUpgradable(profile, {}, true);
  // The rounds share one product: each starts from the bootloader that the round before plugged
  // back in.
  for (const auto& [at, failed] : std::vector<std::pair<BootloaderStep, UpgradeStep>>{
           {BootloaderStep::boot_info, UpgradeStep::getDeviceInfo},
           {BootloaderStep::erase, UpgradeStep::eraseFlash},
           {BootloaderStep::write, UpgradeStep::writeFlash},
           {BootloaderStep::verify, UpgradeStep::verify}}) {
    SCOPED_TRACE(int(at));
    // The hook is set anew for the round's step. The capture is written at = at because a
    // structured binding cannot be captured by plain name before C++20.
    product.bootloader()->on_request([&product, at = at](BootloaderStep step, int) {
      if (step == at) product.unplug();
    });
    observer = RecordingObserver();
    EXPECT_FALSE(upgrade());
    EXPECT_EQ(observer.state(failed), UpgradeStepState::failure);
    EXPECT_EQ(product.bootloader()->requests(BootloaderStep::execute), 0);
    // Plugged in again, it comes back in its bootloader.
    const auto before = DeviceList::devices.value()->size();
    product.plug_in_bootloader();
    // Without this wait the next run could begin before the device list shows the returned
    // bootloader.
    ASSERT_TRUE(processUntil([&] { return DeviceList::devices.value()->size() == before + 1; }));
  }
  observer = RecordingObserver();
  EXPECT_TRUE(upgrade()) << observer.lines.join("\n").toStdString();
  expectUpgraded(product);
}

TEST_F(FirmwareUpgradeRunTest, NoBootloaderIsWaitedForOnlySoLong) {
  plugUpgradable(profile);  // running its application, not chosen
  EXPECT_FALSE(upgrade());
  EXPECT_TRUE(observer.logged("no bootloader"));
  EXPECT_EQ(observer.state(UpgradeStep::getDeviceInfo), UpgradeStepState::failure);
}

TEST_F(FirmwareUpgradeRunTest, TwoBootloadersOfTheProductAreNotGuessedBetween) {
  plugUpgradable(profile, {}, true);
  // The same product with another serial number, so it counts as a second device and not as the
  // first one again.
  profile.serial += "-second";
  plugUpgradable(profile, {}, true);
  EXPECT_FALSE(upgrade());
  EXPECT_TRUE(observer.logged("Several devices are in their bootloader"));
}

TEST_F(FirmwareUpgradeRunTest, CancelStopsAStalledDownload) {
  serveImage({200, QByteArray(8192, 'x'), std::nullopt, true});
  // Raised so that the time-out cannot end the download within the five seconds waited below; the
  // cancel has to do it.
  limits.imageMs = 60000;
  auto& product = plugUpgradable(profile, {}, true);
  // Made here and not through upgrade(), which would block until the end and leave no chance to
  // cancel.
  run = std::make_unique<FirmwareUpgradeRun>(observer, texts, limits);
  std::optional<bool> result;
  UpgradeOptions options;
  run->start(options, [&result](bool ok) { result = ok; });
  // Cancelling before the download is under way would test a different step.
  ASSERT_TRUE(processUntil([&] { return observer.state(UpgradeStep::downloadFirmware) == UpgradeStepState::running; },
                           10000));
  run->cancel();
  // A cancelled run still calls back, with false.
  ASSERT_TRUE(processUntil([&] { return result.has_value(); }, 5000));
  EXPECT_FALSE(*result);
  EXPECT_EQ(observer.state(UpgradeStep::downloadFirmware), UpgradeStepState::failure);
  EXPECT_EQ(product.bootloader()->requests(BootloaderStep::erase), 0);
}

TEST_F(FirmwareUpgradeRunTest, ClosingTheRunWhileWritingSendsNothingMore) {
  auto& product = plugUpgradable(profile, {}, true);
  run = std::make_unique<FirmwareUpgradeRun>(observer, texts, limits);
  UpgradeOptions options;
  run->start(options, [](bool) {});
  ASSERT_TRUE(processUntil([&] { return product.bootloader()->requests(BootloaderStep::write) > 10; }, 15000));
  // Destroys the run in the middle of a write; there is no cancel() before it.
  run.reset();
  const int writes = product.bootloader()->requests(BootloaderStep::write);
  settle();
  // One more write is allowed for, as a request may already have been on its way when the run was
  // destroyed.
  EXPECT_LE(product.bootloader()->requests(BootloaderStep::write), writes + 1);
  EXPECT_EQ(product.bootloader()->requests(BootloaderStep::verify), 0);
  EXPECT_TRUE(product.in_bootloader());
}

}  // namespace
