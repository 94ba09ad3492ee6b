/*
 * Exercises the static DeviceList: the published device list, the listeners per device, the set of
 * devices with unsaved changes, and the cache of connection infos with its retry pauses. Registry
 * tests call the change handler directly. Caches tests add a FakeService whose promises the test
 * answers when it chooses, which fixes the order in which lookups overlap. EmulatedLibrary tests
 * run the real library on an emulated HID backend, so changes arrive as callbacks and the test
 * processes events until they show. All of them share one static state, so the Registry destructor
 * disposes it and restores the time limits after each test.
 */
#include "services/device_list/device_list.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "program_core/ui_test_support.hpp"
#include "services/settings/app_settings.hpp"
#include "support/attached_device.hpp"
#include "support/emulated_firmware/firmware_model.hpp"
#include "support/emulated_hid/descriptors.hpp"

namespace {

using program_test::await;
using program_test::processUntil;
using program_test::settle;
using zuvi::u128;
using ZuviDevice = DeviceList::ZuviDevice;
using Event = std::pair<u128, bool>;

struct Registry : ::testing::Test {
  int argc = 0;
  QCoreApplication app{argc, nullptr};

  // Runs before the members are destroyed, so app still exists while the list is disposed. The
  // time limits are static and would otherwise carry a test's zero pause into the next test.
  ~Registry() override {
    DeviceList::dispose();
    DeviceList::failureMemory = savedFailureMemory;
    DeviceList::firstRemoteRetry = savedFirstRemoteRetry;
  }
  // Saved while the fixture is built, before a test body can change them.
  const std::chrono::milliseconds savedFailureMemory = DeviceList::failureMemory;
  const std::chrono::milliseconds savedFirstRemoteRetry = DeviceList::firstRemoteRetry;

  // Gives the uuids in list order. A list without a value and an empty list both come back as an
  // empty vector, so a test that cares about the difference looks at devices.value() itself.
  static std::vector<u128> listed() {
    std::vector<u128> uuids;
    for (const auto& d : DeviceList::devices.value().value_or(std::vector<ZuviDevice>{})) uuids.push_back(d.uuid);
    return uuids;
  }
  // The listener keeps a reference to `events`, so the vector must outlive the listener's last
  // call.
  static DeviceList::ConnectionListenerHandle recorder(std::vector<Event>& events) {
    return std::make_shared<DeviceList::ConnectionListener>(
        [&events](ZuviDevice d, bool connected) { events.emplace_back(d.uuid, connected); });
  }
};

TEST(FormatUuid, GroupsThirtyTwoDigits) {
  EXPECT_EQ(DeviceList::formatUuid(0), "00000000-0000-0000-0000-000000000000");
  EXPECT_EQ(DeviceList::formatUuid(1), "00000000-0000-0000-0000-000000000001");
  EXPECT_EQ(DeviceList::formatUuid(~u128(0)), "ffffffff-ffff-ffff-ffff-ffffffffffff");
  // The upper half comes first: 0x0123456789ABCDEF fills the first sixteen digits and
  // 0xFEDCBA9876543210 the rest, in groups of 8, 4, 4, 4 and 12.
  EXPECT_EQ(DeviceList::formatUuid(zuvi::make_u128(0x0123456789ABCDEFull, 0xFEDCBA9876543210ull)),
            "01234567-89ab-cdef-fedc-ba9876543210");
}

TEST_F(Registry, DevicesHaveNoValueUntilTheFirstChange) {
  // No value means that nothing has been reported yet. dispose leaves an empty list instead, and
  // each fixture test ends with dispose, so this expectation relies on running ahead of the other
  // fixture tests in the process.
  EXPECT_FALSE(DeviceList::devices.value().has_value());
}

TEST_F(Registry, AppearancesAndLossesKeepTheListAndAlwaysPublishAFreshCopy) {
  int published = 0;
  // With false the callback is not run for the current value: the count is 1 after the first step,
  // not 2.
  auto counting = DeviceList::devices.listen([&](const auto&) { ++published; }, false);
  struct Step {
    u128 uuid;
    bool connected;
    std::vector<u128> expected;
  };
  // From {1, 2} the loss of 1 leaves {2}, and its return gives {2, 1}, since a device is appended
  // and does not get its old place back.
  const std::vector<Step> steps = {
      {1, true, {1}},     {2, true, {1, 2}}, {1, true, {1, 2}},  // already listed: unchanged
      {9, false, {1, 2}},                                      // never listed: unchanged
      {1, false, {2}},    {1, true, {2, 1}},                   // back at the end
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_TRUE(DeviceList::onDeviceConnectonChanged(steps[i].uuid, steps[i].connected));
    EXPECT_EQ(listed(), steps[i].expected) << "step " << i;
    // One publication per step, also for the two steps that leave the list as it was.
    EXPECT_EQ(published, int(i + 1));
  }
  // The callback writes to a local variable, which is gone when the fixture's destructor disposes
  // the list, so it is cancelled here.
  counting->cancel();
}

TEST_F(Registry, ListenersHearTheirDeviceBeforeTheListChangesAndAreForgottenOnLoss) {
  std::vector<Event> events;
  // Holds the list as it stood during each call, to tell whether the listeners run before or after
  // the update.
  std::vector<std::vector<u128>> listedWhenCalled;
  auto listener = std::make_shared<DeviceList::ConnectionListener>([&](ZuviDevice d, bool connected) {
    events.emplace_back(d.uuid, connected);
    listedWhenCalled.push_back(listed());
  });
  DeviceList::onDeviceConnectonChanged(4, true);
  DeviceList::addDeviceConnectionListener(ZuviDevice{4}, listener);
  DeviceList::addDeviceConnectionListener(ZuviDevice{4}, listener);  // kept once
  // The device is already listed, yet its listeners are called for a repeated appearance too.
  DeviceList::onDeviceConnectonChanged(4, true);
  DeviceList::onDeviceConnectonChanged(4, false);
  DeviceList::onDeviceConnectonChanged(4, true);  // forgotten with the loss
  // The handle was added twice but each change is heard once. The last appearance is missing
  // because the loss dropped the listener.
  EXPECT_EQ(events, (std::vector<Event>{{4, true}, {4, false}}));
  // The second entry was taken during the loss and still holds 4, so the listener ran before the
  // device was removed.
  EXPECT_EQ(listedWhenCalled, (std::vector<std::vector<u128>>{{4}, {4}}));
}

TEST_F(Registry, AThrowingListenerDoesNotStopTheOthersNorTheUpdate) {
  std::vector<Event> events;
  auto throwing = std::make_shared<DeviceList::ConnectionListener>(
      [](ZuviDevice, bool) { throw std::runtime_error("listener broke"); });
  DeviceList::addDeviceConnectionListener(ZuviDevice{3}, throwing);
  DeviceList::addDeviceConnectionListener(ZuviDevice{3}, recorder(events));
  ::testing::internal::CaptureStdout();
  // The exception does not reach the caller: its text is printed, the recorder still gets its
  // event and the list still gains the device.
  EXPECT_TRUE(DeviceList::onDeviceConnectonChanged(3, true));
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("Error in device connection listener: listener broke"), std::string::npos);
  EXPECT_EQ(events, (std::vector<Event>{{3, true}}));
  EXPECT_EQ(listed(), (std::vector<u128>{3}));
}

TEST_F(Registry, AListenerAddedWhileListenersRunIsFirstCalledForTheNextChange) {
  std::vector<Event> later;
  auto lateOne = recorder(later);
  // Created empty and filled afterwards, because the function needs its own handle to remove
  // itself. It captures that handle by reference; a copy would make the listener own itself and
  // never be freed.
  auto adding = std::make_shared<DeviceList::ConnectionListener>();
  *adding = [&](ZuviDevice d, bool) {
    DeviceList::addDeviceConnectionListener(d, lateOne);
    DeviceList::removeDeviceConnectionListener(d, adding);
  };
  DeviceList::addDeviceConnectionListener(ZuviDevice{6}, adding);
  // Only `adding` runs here. It registers lateOne and removes itself while the listeners are being
  // called, so the second change reaches lateOne alone.
  DeviceList::onDeviceConnectonChanged(6, true);
  EXPECT_TRUE(later.empty());
  DeviceList::onDeviceConnectonChanged(6, true);
  EXPECT_EQ(later, (std::vector<Event>{{6, true}}));
}

TEST_F(Registry, ALossTakesTheDeviceOutOfTheUnsavedSetAndAlwaysNotifies) {
  int notified = 0;
  auto counting = DeviceList::hasUnsavedChanges.listen([&](const auto&) { ++notified; }, false);
  DeviceList::onDeviceConnectonChanged(1, true);
  DeviceList::onDeviceConnectonChanged(2, true);
  // Edits the set in place and does not notify, so the count below comes from the changes of the
  // list alone.
  DeviceList::hasUnsavedChanges.value()->insert({1, 2});
  DeviceList::onDeviceConnectonChanged(1, false);
  EXPECT_EQ(*DeviceList::hasUnsavedChanges.value(), (std::set<u128>{2}));
  DeviceList::onDeviceConnectonChanged(7, false);  // not marked: still notified
  // One for the loss of 1 and one for the loss of 7; the two appearances do not notify.
  EXPECT_EQ(notified, 2);
  counting->cancel();
}

// A connection-info service under the test's control.
class FakeService : public ConnectionInfoService {
 public:
  // Counts calls, held and failed ones included, so a test can tell a cached answer from a new
  // probe.
  int gathered = 0;
  int remoteLookups = 0;
  bool failGathering = false;
  bool holdGathering = false;
  std::vector<zuvi::runtime::Promise<Answer>> pendingGather;
  std::vector<zuvi::runtime::Promise<Answer>> pendingRemote;
  bool cacheCleared = false;

  // Answers in one of three ways: a held call returns a task that stays open until the test sets
  // its promise, a failing one an error at once, and otherwise an info at once. Holding is checked
  // first and wins over failing.
  zuvi::runtime::Task<Answer> getDeviceConnectionInfo(ZuviDevice device) override {
    ++gathered;
    if (holdGathering) {
      pendingGather.emplace_back();
      return pendingGather.back().task();
    }
    if (failGathering) return zuvi::runtime::Task<Answer>::ready(zuvi::err(QString("device went quiet")));
    DeviceConnectionInfo info;
    info.supported = true;
    // The code names both the device and the mode it was gathered in: device 2 gives 20, or 21 in
    // developer mode.
    info.modelCode = int(device.uuid) * 10 + (AppSettings::devMode ? 1 : 0);
    return zuvi::runtime::Task<Answer>::ready(info);
  }
  // Stays open until the test sets the promise. Promises are kept in call order, so front() is the
  // oldest lookup and back() the newest.
  zuvi::runtime::Task<Answer> loadRemoteFirmwareInfo(DeviceConnectionInfo) override {
    ++remoteLookups;
    pendingRemote.emplace_back();
    return pendingRemote.back().task();
  }
  void clearFirmwareConfigCache() override { cacheCleared = true; }
};

struct Caches : Registry {
  std::shared_ptr<FakeService> service = std::make_shared<FakeService>();
  Caches() {
    // Infos are cached under the device and the developer mode, so each test has to start from a
    // known mode.
    AppSettings::devMode = false;
    DeviceList::setConnectionInfoService(service);
  }
};

TEST_F(Caches, ConnectionInfoIsCachedPerDeveloperMode) {
  EXPECT_EQ(await(DeviceList::getConnectionInfo(ZuviDevice{2})).modelCode, 20);
  EXPECT_EQ(await(DeviceList::getConnectionInfo(ZuviDevice{2})).modelCode, 20);
  EXPECT_EQ(service->gathered, 1);
  AppSettings::devMode = true;
  EXPECT_EQ(await(DeviceList::getConnectionInfo(ZuviDevice{2})).modelCode, 21);
  AppSettings::devMode = false;
  // Back in normal mode the first entry is still there: four calls so far, but only two
  // gatherings, one for each mode.
  EXPECT_EQ(await(DeviceList::getConnectionInfo(ZuviDevice{2})).modelCode, 20);
  EXPECT_EQ(service->gathered, 2);

  DeviceList::onDeviceConnectonChanged(2, true);
  DeviceList::onDeviceConnectonChanged(2, false);  // both modes forgotten
  EXPECT_TRUE(DeviceList::deviceConnectionInfos.empty());
  await(DeviceList::getConnectionInfo(ZuviDevice{2}));
  EXPECT_EQ(service->gathered, 3);
}

TEST_F(Caches, AFailedGatheringAnswersTheDefaultAndIsAskedAgainNextTime) {
  service->failGathering = true;
  ::testing::internal::CaptureStdout();
  const DeviceConnectionInfo info = await(DeviceList::getConnectionInfo(ZuviDevice{5}));
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("Error in getConnectionInfo: device went quiet"), std::string::npos);
  EXPECT_FALSE(info.supported);
  EXPECT_FALSE(info.isBootloader);
  EXPECT_FALSE(info.remoteLoaded);
  EXPECT_EQ(info.modelCode, 0);
  EXPECT_FALSE(info.deviceInfo.has_value());
  EXPECT_TRUE(info.fallback) << "the caller can tell the stand-in from an answer";
  EXPECT_TRUE(DeviceList::deviceConnectionInfos.empty());

  // Remembered for a moment: a quiet device is not asked on every card build.
  service->failGathering = false;
  // The service would succeed by now, but the remembered failure answers and the count stays at 1.
  EXPECT_TRUE(await(DeviceList::getConnectionInfo(ZuviDevice{5})).fallback);
  EXPECT_EQ(service->gathered, 1);
  // With no time to remember, the earlier failure has already expired and the next call asks the
  // service again.
  DeviceList::failureMemory = std::chrono::milliseconds(0);
  EXPECT_TRUE(await(DeviceList::getConnectionInfo(ZuviDevice{5})).supported);
  EXPECT_EQ(service->gathered, 2);
}

TEST_F(Caches, ConcurrentGatheringsOfOneKeyShareOneProbe) {
  service->holdGathering = true;
  auto first = DeviceList::getConnectionInfo(ZuviDevice{4});
  auto second = DeviceList::getConnectionInfo(ZuviDevice{4});
  // Lets work that is already queued run, so a second probe would have shown up in the count.
  settle();
  ASSERT_EQ(service->gathered, 1) << "a device is never probed twice at once";
  DeviceConnectionInfo info;
  // The fake would give 40 for device 4 by itself, so 44 can only come from the promise set below.
  // Setting it once completes both callers.
  info.modelCode = 44;
  service->pendingGather.front().set(info);
  EXPECT_EQ(await(first).modelCode, 44);
  EXPECT_EQ(await(second).modelCode, 44);
}

TEST_F(Caches, ConcurrentRemoteLookupsOfOneKeyShareOneLookup) {
  DeviceConnectionInfo local;
  local.modelCode = 3;
  auto first = DeviceList::loadRemoteFirmwareInfo(ZuviDevice{8}, local);
  // The second call passes a different info and still joins the first lookup: the device and the
  // mode decide, not the info handed in.
  auto second = DeviceList::loadRemoteFirmwareInfo(ZuviDevice{8}, DeviceConnectionInfo{});
  settle();
  ASSERT_EQ(service->remoteLookups, 1);
  DeviceConnectionInfo remote = local;
  remote.remoteLoaded = true;
  remote.hasFirmware = 0x0841;
  service->pendingRemote.front().set(remote);
  EXPECT_EQ(await(first).hasFirmware, 0x0841);
  EXPECT_EQ(await(second).hasFirmware, 0x0841);
  // The key is the uuid and the developer mode. The shared answer is cached under it.
  EXPECT_TRUE(DeviceList::deviceConnectionInfos.at({8, false}).remoteLoaded);

  // Already remote-loaded: answered as it is, nothing asked.
  EXPECT_EQ(await(DeviceList::loadRemoteFirmwareInfo(ZuviDevice{8}, remote)).hasFirmware, 0x0841);
  EXPECT_EQ(service->remoteLookups, 1);
}

TEST_F(Caches, AFailedRemoteLookupCachesTheDevicesOwnInfoAndTriesAgainLater) {
  DeviceConnectionInfo local;
  local.modelCode = 3;
  auto answer = DeviceList::loadRemoteFirmwareInfo(ZuviDevice{8}, local);
  settle();
  ::testing::internal::CaptureStdout();
  service->pendingRemote.front().set(zuvi::err(QString("server unreachable")));
  const DeviceConnectionInfo got = await(answer);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("Error in loadRemoteFirmwareInfo: server unreachable"), std::string::npos);
  // The caller gets back the info it passed in, with remoteFailed set, so what the device said
  // about itself is not lost when the server cannot be reached.
  EXPECT_EQ(got.modelCode, 3);
  EXPECT_FALSE(got.remoteLoaded);
  EXPECT_TRUE(got.remoteFailed);
  EXPECT_EQ(DeviceList::deviceConnectionInfos.at({8, false}).modelCode, 3);
  // Remembered for a while, then asked again.
  const DeviceConnectionInfo remembered = await(DeviceList::loadRemoteFirmwareInfo(ZuviDevice{8}, local));
  EXPECT_FALSE(remembered.remoteLoaded);
  EXPECT_TRUE(remembered.remoteFailed);
  EXPECT_EQ(service->remoteLookups, 1);
  DeviceList::firstRemoteRetry = std::chrono::milliseconds(0);
  auto again = DeviceList::loadRemoteFirmwareInfo(ZuviDevice{8}, got);
  settle();
  EXPECT_EQ(service->remoteLookups, 2);
  service->pendingRemote.back().set(zuvi::err(QString("server unreachable")));  // the flow ends
  await(again);
}

TEST(RemoteRetries, ThePauseDoublesWithEachFailureInARowUpToAMinute) {
  using std::chrono::seconds;
  // The pause is 5 s times two for each further failure: 5, 10, 20, 40, and then 80 is cut to 60.
  // The row of 40 checks that the limit also holds where plain doubling would give 5 * 2^39
  // seconds, far beyond 32 bits.
  const std::vector<std::pair<int, seconds>> pauses{{1, seconds(5)},  {2, seconds(10)}, {3, seconds(20)},
                                                    {4, seconds(40)}, {5, seconds(60)}, {40, seconds(60)}};
  for (const auto& [inARow, pause] : pauses) EXPECT_EQ(DeviceList::remoteRetryPause(inARow), pause) << inARow;
}

// The second failure in a row is remembered twice as long as the first; a
// lookup that succeeds ends the row.
TEST_F(Caches, EachFailureInARowKeepsTheServerAloneLongerAndASuccessEndsTheRow) {
  // Runs one lookup to its failure. The pause must be over when it is called: within the pause no
  // new lookup starts, and back() would be a promise that has already been set.
  const auto fail = [&] {
    auto answer = DeviceList::loadRemoteFirmwareInfo(ZuviDevice{8}, DeviceConnectionInfo{});
    settle();
    service->pendingRemote.back().set(zuvi::err(QString("server unreachable")));
    return await(answer);
  };
  const auto remembered = [] { return DeviceList::untilRemoteRetry(ZuviDevice{8}); };
  ::testing::internal::CaptureStdout();
  DeviceList::firstRemoteRetry = std::chrono::minutes(1);
  EXPECT_TRUE(fail().remoteFailed);
  // Bounds instead of an exact value, because some of the minute has passed by the time it is
  // read.
  EXPECT_GT(remembered(), std::chrono::seconds(30));
  EXPECT_LE(remembered(), std::chrono::minutes(1));
  // The pause has passed (the test shortens it): asked again, failed again.
  DeviceList::firstRemoteRetry = std::chrono::milliseconds(0);
  EXPECT_EQ(remembered().count(), 0);
  fail();
  // The remaining time follows the current firstRemoteRetry, even for a failure that has already
  // happened. Two failures in a row make it nearly 40 s here, which a single pause of 20 s could
  // not reach.
  DeviceList::firstRemoteRetry = std::chrono::seconds(20);
  EXPECT_GT(remembered(), std::chrono::seconds(30)) << "twice the first pause";
  EXPECT_EQ(service->remoteLookups, 2);

  DeviceList::firstRemoteRetry = std::chrono::milliseconds(0);
  auto answer = DeviceList::loadRemoteFirmwareInfo(ZuviDevice{8}, DeviceConnectionInfo{});
  settle();
  DeviceConnectionInfo remote;
  remote.remoteLoaded = true;
  service->pendingRemote.back().set(remote);
  EXPECT_FALSE(await(answer).remoteFailed);
  DeviceList::firstRemoteRetry = std::chrono::seconds(20);
  // The first pause is 20 s again, yet nothing is left to wait for: the success cleared the
  // earlier failures.
  EXPECT_EQ(remembered().count(), 0);
  fail();
  EXPECT_LE(remembered(), std::chrono::seconds(20)) << "a new row starts at the first pause";
  ::testing::internal::GetCapturedStdout();
}

TEST_F(Caches, AnAnswerArrivingAfterTheDeviceLeftIsNotCached) {
  auto answer = DeviceList::loadRemoteFirmwareInfo(ZuviDevice{8}, DeviceConnectionInfo{});
  settle();
  // The device leaves while its lookup is open. It was never listed in this test, and the loss
  // still counts.
  DeviceList::onDeviceConnectonChanged(8, false);
  DeviceConnectionInfo remote;
  remote.remoteLoaded = true;
  service->pendingRemote.front().set(remote);
  // The caller still hears the answer it waited for; only the cache ignores it.
  EXPECT_TRUE(await(answer).remoteLoaded);
  EXPECT_TRUE(DeviceList::deviceConnectionInfos.empty());
}

TEST_F(Caches, ALookupFromBeforeAForgetIsNeitherJoinedNorCached) {
  DeviceConnectionInfo before;
  before.modelCode = 1;
  auto old = DeviceList::loadRemoteFirmwareInfo(ZuviDevice{8}, before);
  settle();
  // Unlike a loss, this drops what is known of a device that stays connected. The open lookup goes
  // on but no longer belongs to the cache.
  DeviceList::forgetConnectionInfo(ZuviDevice{8});
  DeviceConnectionInfo after;
  after.modelCode = 2;
  auto fresh = DeviceList::loadRemoteFirmwareInfo(ZuviDevice{8}, after);
  settle();
  ASSERT_EQ(service->remoteLookups, 2) << "the call after the forget starts a lookup of its own";

  DeviceConnectionInfo freshAnswer = after;
  freshAnswer.remoteLoaded = true;
  // The newer lookup is answered first, so that the older answer would overwrite it if it were
  // still accepted.
  service->pendingRemote.at(1).set(freshAnswer);
  EXPECT_EQ(await(fresh).modelCode, 2);
  // The older lookup answers late: its caller hears it, the cache does not.
  DeviceConnectionInfo staleAnswer = before;
  staleAnswer.remoteLoaded = true;
  service->pendingRemote.at(0).set(staleAnswer);
  EXPECT_EQ(await(old).modelCode, 1);
  EXPECT_EQ(DeviceList::deviceConnectionInfos.at({8, false}).modelCode, 2);

  // Both developer modes are forgotten.
  DeviceList::deviceConnectionInfos[{8, true}] = staleAnswer;
  DeviceList::forgetConnectionInfo(ZuviDevice{8});
  EXPECT_TRUE(DeviceList::deviceConnectionInfos.empty());
}

TEST_F(Caches, AnotherDevicesLossKeepsAnAnswerInFlightCached) {
  DeviceList::onDeviceConnectonChanged(8, true);
  DeviceList::onDeviceConnectonChanged(9, true);
  auto answer = DeviceList::loadRemoteFirmwareInfo(ZuviDevice{8}, DeviceConnectionInfo{});
  settle();
  // The loss of 9 must affect 9 alone. If a loss made all open lookups stale, the answer for 8
  // would be missing from the cache below.
  DeviceList::onDeviceConnectonChanged(9, false);
  DeviceConnectionInfo remote;
  remote.remoteLoaded = true;
  service->pendingRemote.front().set(remote);
  EXPECT_TRUE(await(answer).remoteLoaded);
  // Checked with ASSERT, because at() throws on a missing key.
  ASSERT_EQ(DeviceList::deviceConnectionInfos.count({8, false}), 1u);
  EXPECT_TRUE(DeviceList::deviceConnectionInfos.at({8, false}).remoteLoaded);
}

TEST_F(Caches, DisposeForgetsEverythingButTheSubscription) {
  std::vector<Event> events;
  DeviceList::onDeviceConnectonChanged(1, true);
  DeviceList::addDeviceConnectionListener(ZuviDevice{1}, recorder(events));
  DeviceList::hasUnsavedChanges.value()->insert(1);
  await(DeviceList::getConnectionInfo(ZuviDevice{1}));
  DeviceList::dispose();
  // An empty list, not the missing value from before the first change.
  EXPECT_EQ(DeviceList::devices.value(), std::vector<ZuviDevice>{});
  EXPECT_TRUE(DeviceList::hasUnsavedChanges.value()->empty());
  EXPECT_TRUE(DeviceList::deviceConnectionInfos.empty());
  EXPECT_TRUE(service->cacheCleared);
  EXPECT_FALSE(DeviceList::initialized());
  // A loss would call the listeners of device 1, so the empty events show that dispose dropped
  // them.
  DeviceList::onDeviceConnectonChanged(1, false);
  EXPECT_TRUE(events.empty());
}

// The real library with the emulated backend underneath.
struct EmulatedLibrary : Registry {
  // The Registry base is built first, so the QCoreApplication exists before the library starts.
  std::shared_ptr<zuvi::testing::EmulatedHidBackend> backend = zuvi::testing::start_library();
};

TEST_F(EmulatedLibrary, DevicesComeAndGoFromTheLibrarysCallbacks) {
  auto early = zuvi::testing::make_device("SN-EARLY");
  // Bound to the device before it is plugged in, so there is something to answer the library's
  // first requests.
  zuvi::testing::EmulatedFirmware earlyFirmware(early);
  backend->plug(early);
  backend->wait_passes(2);

  await(DeviceList::init());
  EXPECT_TRUE(DeviceList::initialized());
  // The device present before the subscription is reported by it.
  ASSERT_TRUE(processUntil([] { return listed().size() == 1; }));
  const u128 earlyUuid = listed().front();

  std::vector<Event> events;
  DeviceList::addDeviceConnectionListener(ZuviDevice{earlyUuid}, recorder(events));
  DeviceList::hasUnsavedChanges.value()->insert(earlyUuid);
  // The insert above changes the set in place, so listeners learn of it only through this call.
  DeviceList::hasUnsavedChanges.notify();

  auto late = zuvi::testing::make_device("SN-LATE", 0x0002);
  zuvi::testing::EmulatedFirmware lateFirmware(late);
  backend->plug(late);
  ASSERT_TRUE(processUntil([] { return listed().size() == 2; }));
  EXPECT_EQ(listed().front(), earlyUuid);

  backend->unplug(early);
  ASSERT_TRUE(processUntil([&] { return listed().size() == 1; }));
  EXPECT_NE(listed().front(), earlyUuid);
  // The recorder was added after the device had appeared and for that device only, so it hears
  // neither that appearance nor the later device.
  EXPECT_EQ(events, (std::vector<Event>{{earlyUuid, false}}));
  EXPECT_TRUE(DeviceList::hasUnsavedChanges.value()->empty());

  // Subscribing once per run.
  EXPECT_TRUE(DeviceList::init().is_ready());
}

// A device plugged in and listed by the device list; its uuid.
u128 plugListed(zuvi::testing::EmulatedHidBackend& backend, const std::shared_ptr<zuvi::testing::EmulatedDevice>& hid) {
  // Taken before plugging in, so the wait ends when exactly one more device is listed. New devices
  // are appended, which makes back() the new one.
  const std::size_t before = Registry::listed().size();
  backend.plug(hid);
  // Throws because the ASSERT macros can only be used in functions that return void.
  if (!processUntil([&] { return Registry::listed().size() == before + 1; })) throw std::runtime_error("not listed");
  const u128 uuid = Registry::listed().back();
  // Being listed does not mean that the protocol has attached the device yet, so this is waited
  // for separately.
  zuvi::testing::wait_attached(ZuviDevice{uuid});
  return uuid;
}

TEST_F(EmulatedLibrary, TheBuiltInServiceAsksProtocolDevicesAndProbesTheOthers) {
  // The service is static, and a Caches test may have left its fake in place.
  DeviceList::setConnectionInfoService(std::make_shared<HidConnectionInfoService>());
  zuvi::api::zuvi_device::device::set_timing(
      {std::chrono::milliseconds(200), std::chrono::milliseconds(300), std::chrono::milliseconds(2000)});
  await(DeviceList::init());

  // A keyboard whose system information names another product id than USB.
  zuvi::testing::DeviceProfile profile = zuvi::testing::analog_keyboard();
  // The product id is stored with its low byte first: 0x99 and 0x01 are read as 0x0199, the value
  // expected below.
  profile.system_info[14] = 0x99;
  profile.system_info[15] = 0x01;
  auto keyboard = zuvi::testing::make_product_device(profile);
  zuvi::testing::EmulatedFirmware firmware(keyboard);
  zuvi::testing::FirmwareModel model(profile);
  model.install(firmware);
  const u128 keyboardUuid = plugListed(*backend, keyboard);
  const DeviceConnectionInfo info = await(DeviceList::getConnectionInfo(ZuviDevice{keyboardUuid}));
  EXPECT_TRUE(info.supported);
  EXPECT_FALSE(info.isBootloader);
  EXPECT_FALSE(info.fallback);
  ASSERT_TRUE(info.deviceInfo);
  EXPECT_EQ(info.deviceInfo->api_list(), profile.api_list);
  EXPECT_EQ(info.version, profile.firmware_version);
  EXPECT_EQ(info.modelCode, profile.model_code);
  EXPECT_EQ(info.pid, 0x0199) << "the product id the device names";
  EXPECT_TRUE(await(DeviceList::loadRemoteFirmwareInfo(ZuviDevice{keyboardUuid}, info)).remoteLoaded);

  // A device on the protocol reports that does not answer: supported, but
  // nothing known of it.
  auto silent = zuvi::testing::make_device("SN-SILENT", 0x0042);
  const u128 silentUuid = plugListed(*backend, silent);
  const DeviceConnectionInfo quiet = await(DeviceList::getConnectionInfo(ZuviDevice{silentUuid}));
  EXPECT_TRUE(quiet.supported);
  EXPECT_FALSE(quiet.deviceInfo);
  EXPECT_EQ(quiet.modelCode, 0);
  // With no answer to name another one, the product id is the one the device was made with.
  EXPECT_EQ(quiet.pid, 0x0042);

  // A device with the bootloader report only that does not answer its probe
  // is not one the program can talk to; the protocol is not used on it.
  zuvi::testing::EmulatedDevice::Config config;
  config.product_id = 0x0777;
  config.serial_number = "SN-BOOT";
  // The bootloader interface is the only one, so the device offers no protocol reports.
  config.interfaces.push_back({"", zuvi::testing::bootloader_descriptor(), {}});
  auto bootloader = std::make_shared<zuvi::testing::EmulatedDevice>(config);
  const u128 bootUuid = plugListed(*backend, bootloader);
  // Counts what the keyboard's firmware has received so far; asking about the bootloader device
  // must not add to it.
  const int requestsBefore = int(firmware.received().size());
  // Each of its two probe requests waits out the reply time limit.
  const DeviceConnectionInfo boot = await(DeviceList::getConnectionInfo(ZuviDevice{bootUuid}), 15000);
  EXPECT_FALSE(boot.supported);
  EXPECT_FALSE(boot.isBootloader);
  EXPECT_FALSE(boot.deviceInfo);
  EXPECT_EQ(boot.pid, 0x0777);
  EXPECT_EQ(int(firmware.received().size()), requestsBefore);
}

TEST_F(EmulatedLibrary, ADeviceTheProtocolHasNotAttachedIsAskedAgainLater) {
  DeviceList::setConnectionInfoService(std::make_shared<HidConnectionInfoService>());
  await(DeviceList::init());
  auto device = zuvi::testing::make_device("SN-DETACHED", 0x0042);
  zuvi::testing::EmulatedFirmware firmware(device);
  const u128 uuid = plugListed(*backend, device);
  // Takes the device off the protocol while it stays plugged in and listed.
  await(ZuviDevice{uuid}.passiv_mode());
  const DeviceConnectionInfo info = await(DeviceList::getConnectionInfo(ZuviDevice{uuid}));
  EXPECT_TRUE(info.fallback);
  EXPECT_TRUE(DeviceList::deviceConnectionInfos.empty());
  await(ZuviDevice{uuid}.active_mode());
  DeviceList::failureMemory = std::chrono::milliseconds(0);  // the moment has passed
  EXPECT_TRUE(await(DeviceList::getConnectionInfo(ZuviDevice{uuid})).supported);
}

}  // namespace
