// The key page against the emulated keyboards: rebinding keys on every
// function layer (the records read back from the device), the start values
// of a mode change, edits of several keys, the write order when an edited
// key carried an advanced key, a refused write, reloads that keep the drawn
// keys, keys that take a new theme, and screenshots per product, light and
// dark, wide and narrow.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <map>
#include <ostream>
#include <string>

#include "device_context/device_configuration.hpp"
#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/frame_bar.hpp"
#include "widgets/common/icon_button.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/key_config/key_config.hpp"
#include "pages/key_config/key_option_list.hpp"
#include "pages/page_harness.hpp"
#include "services/device_list/device_list.hpp"
#include "services/settings/app_settings.hpp"
#include "themes/themes.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "widgets/common/dragbox_overlay.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/profile_button.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/key_options/keyboard_keys_dialog.hpp"
#include "widgets/keyboard/fn_layers.hpp"
#include "widgets/keyboard/fn_tab_bar.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/keyboard/keyboard_key_style.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::testing::Bytes;
namespace fw = zuvi::testing::fw_cmd;

constexpr std::size_t kKeyHead = 16;
constexpr std::size_t kBinding = 8;

class KeyPage : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AppSettings::devMode = false;
    show(new QWidget);
    window()->resize(1200, 800);
  }
  void TearDown() override {
    // Sync is on at every start of the program.
    FnLayers::fnSync = true;
    PageTest::TearDown();
  }

  KeyConfig* openKeyPage(const ZuviDevice& device) {
    frame = page_test::openFrame(device, ConfigPage::keyConfig);
    auto* page = page_test::loadedPage<KeyConfig>(frame);
    if (!page) return nullptr;
    EXPECT_EQ(page->state(), DevicePage::State::content);
    settle();
    return page;
  }

  static void tap(KeyConfig* page, std::size_t key, Qt::KeyboardModifiers modifiers = {}) {
    Keyboard* keyboard = page->keyboard();
    if (modifiers & Qt::ControlModifier) QTest::keyPress(keyboard, Qt::Key_Control);
    QTest::mouseClick(keyboard, Qt::LeftButton, {}, keyboard->keyBox(page->keyLayouts().at(key)).center().toPoint());
    if (modifiers & Qt::ControlModifier) QTest::keyRelease(keyboard, Qt::Key_Control);
    // Two taps on one key within the double-tap time would count as one.
    QTest::qWait(320);
  }

  // Chooses the first key, then adds the others as Ctrl-clicks do.
  static void chooseKeys(KeyConfig* page, std::initializer_list<std::size_t> keys) {
    for (std::size_t key : keys) tap(page, key, key == *keys.begin() ? Qt::NoModifier : Qt::ControlModifier);
  }

  static void chooseMode(KeyConfig* page, int mode) {
    auto* dropdown = find<DropDownSingleSelection>(page->optionList(), "keyModeDropdown");
    ASSERT_NE(dropdown, nullptr);
    const auto& options = dropdown->options();
    const auto at = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == mode; });
    ASSERT_NE(at, options.end()) << "mode " << mode << " is not offered";
    dropdown->comboBox()->activated(int(at - options.begin()));
  }

  // Chooses the layer's tab and, the strip following the device, waits until
  // the device is on that layer: a status the device sent before the switch
  // would otherwise take the strip back.
  void chooseLayer(KeyConfig* page, int layer) {
    ASSERT_NE(page->fnLayers(), nullptr);
    FnTabBar* tabs = page->fnLayers()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(layer).center());
    ASSERT_TRUE(processUntil([&] { return frame->configuration().fnLayer.value() == layer; }));
    settle();
    ASSERT_EQ(page->currentFnLayer(), layer);
  }

  // On the keyboard, `keys` given mode 3 with the device's replies held: the
  // first key's write on its way, the others waiting. `before`: how many key
  // writes the device had received until then.
  KeyConfig* giveKeysAModeWithRepliesHeld(std::initializer_list<std::size_t> keys, std::size_t& before) {
    timing.reply_limit = std::chrono::seconds(30);
    KeyConfig* page = openKeyPage(plug("keyboard").front());
    if (!page) return nullptr;
    chooseKeys(page, keys);
    before = keyWrites().size();
    firmware(0).hold_replies();
    chooseMode(page, 3);
    EXPECT_TRUE(processUntil([&] { return keyWrites().size() == before + 1; }));
    return page;
  }

  // The key records the device received, by index, oldest first.
  std::vector<int> keyWrites(std::size_t product = 0) {
    std::vector<int> indexes;
    for (const auto& request : firmware(product).received())
      if (request.cmd == fw::kKeys && !request.payload.empty()) indexes.push_back(request.index);
    return indexes;
  }

  std::vector<int> keyWritesSince(std::size_t first) {
    const std::vector<int> all = keyWrites();
    return std::vector<int>(all.begin() + std::ptrdiff_t(std::min(first, all.size())), all.end());
  }

  Bytes bindingOnDevice(std::size_t key, int layer, std::size_t product = 0) {
    const Bytes record = working(product, fw::kKeys, std::uint8_t(key));
    const auto at = record.begin() + std::ptrdiff_t(kKeyHead + kBinding * std::size_t(layer));
    return Bytes(at, at + std::ptrdiff_t(kBinding));
  }

  static Bytes binding(std::uint8_t mode, std::array<std::uint8_t, 4> value) {
    return {mode, 0, 0, 0, value[0], value[1], value[2], value[3]};
  }

  // Makes keys 31 and 33 (A and D) an SOCD in slot 2 on `layer`, as the
  // device holds it; the binding that points them at the slot.
  Bytes placeSocd(int layer) {
    const Bytes ownA = bindingOnDevice(31, layer);
    const Bytes ownD = bindingOnDevice(33, layer);
    const Bytes pointer = binding(31, {2, 0, 0, 0});
    for (std::uint8_t key : {31, 33}) {
      Bytes record = working(0, fw::kKeys, key);
      std::copy(pointer.begin(), pointer.end(), record.begin() + std::ptrdiff_t(kKeyHead + kBinding * std::size_t(layer)));
      model(0).set_record(fw::kKeys, key, record);
    }
    Bytes slot(48, 0);
    slot[0] = 3;
    slot[1] = 31 ^ 33;
    std::copy(ownA.begin(), ownA.end(), slot.begin() + 4);
    std::copy(ownD.begin(), ownD.end(), slot.begin() + 12);
    slot[36] = 3;
    model(0).set_record(fw::kAdvancedKeys, 2, slot);
    return pointer;
  }

  ConfigurationFrame* frame = nullptr;
};

TEST_F(KeyPage, RebindsAKeyOnEveryLayerAndShowsItOnceTheDeviceHasIt) {
  const ZuviDevice device = plug("keyboard").front();
  KeyConfig* page = openKeyPage(device);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(frame->configuration().fnLayerCount(), 4);
  constexpr std::size_t kKey = 20;
  for (int layer = 0; layer < 4; ++layer) {
    SCOPED_TRACE(layer);
    chooseLayer(page, layer);
    tap(page, kKey);
    ASSERT_NE(page->optionList(), nullptr);
    EXPECT_EQ(find<QLabel>(page->optionList(), "keyId")->text(), QStringLiteral("Key ID 20"));
    const std::size_t writesBefore = keyWrites().size();
    const QString before = page->keyLayouts()[kKey]->value()->label;
    chooseMode(page, 3);
    ASSERT_TRUE(processUntil([&] { return bindingOnDevice(kKey, layer) == binding(3, {0, 0, 0, 0}); }));
    EXPECT_TRUE(processUntil([&] { return page->keyLayouts()[kKey]->value()->label != before; }))
        << "the key shows its new binding";
    settle();
    EXPECT_EQ(keyWrites().size(), writesBefore + 1) << "one write per change";
    EXPECT_TRUE(unsaved(device));
  }
}

TEST_F(KeyPage, ADoubleTapOpensTheKeyDialogOfTheBindingShown) {
  KeyConfig* page = openKeyPage(plug("keyboard").front());
  ASSERT_NE(page, nullptr);
  tap(page, 5);
  QString title;
  dialogs.answerNext([&](QDialog* dialog) {
    title = dialog->windowTitle();
    dialog->reject();
  });
  Keyboard* keyboard = page->keyboard();
  const QPoint center = keyboard->keyBox(page->keyLayouts().at(5)).center().toPoint();
  QTest::mouseClick(keyboard, Qt::LeftButton, {}, center);
  QTest::mouseClick(keyboard, Qt::LeftButton, {}, center);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
  EXPECT_EQ(title, QStringLiteral("AB"));
  // Nothing was written.
  EXPECT_TRUE(writesOf(fw::kKeys).empty());
}

TEST_F(KeyPage, AModeChangeWritesTheModesStartValue) {
  KeyConfig* page = openKeyPage(plug("keyboard").front());
  ASSERT_NE(page, nullptr);
  const std::vector<std::pair<int, std::array<std::uint8_t, 4>>> cases = {
      {8, {0, 0, 2, 0}}, {10, {0, 0, 0, 10}}, {2, {0, 0, 0, 0}}};
  tap(page, 5);
  for (const auto& [mode, value] : cases) {
    SCOPED_TRACE(mode);
    chooseMode(page, mode);
    EXPECT_TRUE(processUntil([&] { return bindingOnDevice(5, 0) == binding(std::uint8_t(mode), value); }));
  }
}

TEST_F(KeyPage, AnEditOfSeveralKeysWritesEachInSelectionOrder) {
  KeyConfig* page = openKeyPage(plug("keyboard").front());
  ASSERT_NE(page, nullptr);
  chooseKeys(page, {22, 20, 21});
  ASSERT_EQ(page->optionList()->keys().size(), 3u);
  EXPECT_EQ(find<QLabel>(page->optionList(), "keyId")->text(), QStringLiteral("Key ID 22"));
  const std::size_t before = keyWrites().size();
  chooseMode(page, 3);
  ASSERT_TRUE(processUntil([&] { return keyWrites().size() == before + 3; }));
  EXPECT_EQ(keyWritesSince(before), (std::vector<int>{22, 20, 21}));
  for (std::size_t key : {20u, 21u, 22u}) EXPECT_EQ(bindingOnDevice(key, 0), binding(3, {0, 0, 0, 0})) << key;

  // Keys of different modes show no editor until one mode is chosen.
  tap(page, 23, Qt::ControlModifier);
  auto* dropdown = find<DropDownSingleSelection>(page->optionList(), "keyModeDropdown");
  ASSERT_NE(dropdown, nullptr);
  EXPECT_FALSE(dropdown->value().has_value());
  EXPECT_EQ(page->optionList()->editors().size(), 1);
}

// The keys of an edit still on their way when the page is left reach the
// device all the same, and a save pressed at once stores every one.
TEST_F(KeyPage, AnEditOfSeveralKeysLeftAtOnceReachesTheDeviceAndTheSave) {
  const ZuviDevice device = plug("keyboard").front();
  KeyConfig* page = openKeyPage(device);
  ASSERT_NE(page, nullptr);
  chooseKeys(page, {20, 21, 22});
  firmware(0).delay_replies(std::chrono::milliseconds(100));
  chooseMode(page, 3);
  QTest::mouseClick(frame->sideMenu()->entry(ConfigPage::deviceOption), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return !unsaved(device); }));
  for (std::size_t key : {20u, 21u, 22u}) {
    const Bytes record = stored(0, fw::kKeys, std::uint8_t(key));
    EXPECT_EQ(Bytes(record.begin() + kKeyHead, record.begin() + kKeyHead + kBinding), binding(3, {0, 0, 0, 0})) << key;
  }
}

TEST_F(KeyPage, EditingAnSocdKeyGivesThePairKeyItsFunctionBackFirst) {
  const ZuviDevice device = plug("keyboard").front();
  const Bytes ownD = bindingOnDevice(33, 0);
  placeSocd(0);

  KeyConfig* page = openKeyPage(device);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->advancedKeys().size(), 1u);
  tap(page, 31);
  const std::size_t before = keyWrites().size();
  chooseMode(page, 3);
  ASSERT_TRUE(processUntil([&] { return keyWrites().size() == before + 2; }));
  EXPECT_EQ(keyWritesSince(before), (std::vector<int>{33, 31}));
  EXPECT_EQ(bindingOnDevice(33, 0), ownD);
  EXPECT_EQ(bindingOnDevice(31, 0), binding(3, {0, 0, 0, 0}));
  EXPECT_TRUE(page->advancedKeys().empty());
  EXPECT_TRUE(page->freeSlots().contains(2));
  // The slot itself is not written.
  EXPECT_TRUE(writesOf(fw::kAdvancedKeys).empty());
}

// An edit made while another is being written waits for its turn and then
// goes out as it was made: on its own layer, whatever layer is shown by then.
TEST_F(KeyPage, AnEditWaitingForItsTurnKeepsTheLayerItWasMadeOn) {
  // The device's answers wait for the test, longer than a tap takes.
  timing.reply_limit = std::chrono::seconds(30);
  const ZuviDevice device = plug("keyboard").front();
  const Bytes pointer = placeSocd(1);
  KeyConfig* page = openKeyPage(device);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->advancedKeys().size(), 1u);
  // Without sync the strip shows a chosen layer at once.
  QTest::mouseClick(page->fnLayers()->syncButton(), Qt::LeftButton);
  ASSERT_FALSE(FnLayers::fnSync);

  tap(page, 20);
  const std::size_t before = keyWrites().size();
  firmware(0).hold_replies();
  chooseMode(page, 3);
  ASSERT_TRUE(processUntil([&] { return keyWrites().size() == before + 1; }));
  tap(page, 31);
  chooseMode(page, 3);
  FnTabBar* tabs = page->fnLayers()->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  ASSERT_EQ(page->currentFnLayer(), 1);
  firmware(0).release_replies();

  ASSERT_TRUE(processUntil([&] { return page->writesDone() && bindingOnDevice(31, 0) == binding(3, {0, 0, 0, 0}); }));
  EXPECT_EQ(keyWritesSince(before), (std::vector<int>{20, 31}));
  EXPECT_EQ(bindingOnDevice(20, 0), binding(3, {0, 0, 0, 0}));
  // The SOCD of layer 1 stays, on the device and on the page.
  EXPECT_EQ(bindingOnDevice(31, 1), pointer);
  EXPECT_EQ(bindingOnDevice(33, 1), pointer);
  EXPECT_EQ(page->advancedKeys().size(), 1u);
}

// The SOCD of keys 31 and 33 is undone by the edit of 31 as it is made: an
// edit of 33 made while that one waits for its turn is the last word.
TEST_F(KeyPage, AnEditWaitingForItsTurnUndoesItsAdvancedKeyBeforeTheNextEdit) {
  timing.reply_limit = std::chrono::seconds(30);
  const ZuviDevice device = plug("keyboard").front();
  placeSocd(0);
  KeyConfig* page = openKeyPage(device);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->advancedKeys().size(), 1u);

  tap(page, 20);
  const std::size_t before = keyWrites().size();
  firmware(0).hold_replies();
  chooseMode(page, 3);
  ASSERT_TRUE(processUntil([&] { return keyWrites().size() == before + 1; }));
  tap(page, 31);
  chooseMode(page, 3);
  tap(page, 33);
  chooseMode(page, 2);
  firmware(0).release_replies();

  ASSERT_TRUE(processUntil([&] { return page->writesDone() && keyWrites().size() == before + 4; }));
  EXPECT_EQ(keyWritesSince(before), (std::vector<int>{20, 33, 31, 33}));
  EXPECT_EQ(bindingOnDevice(31, 0), binding(3, {0, 0, 0, 0}));
  EXPECT_EQ(bindingOnDevice(33, 0), binding(2, {0, 0, 0, 0}));
  EXPECT_TRUE(page->advancedKeys().empty());
}

// The device switches profile by itself (its profile key) while an edit of
// several keys is being written: the keys not yet sent belong to the profile
// left, so none of them goes out, the page says so and shows the new
// profile's keys.
TEST_F(KeyPage, KeysWaitingWhenTheDeviceSwitchesProfileStayOutOfTheNewProfile) {
  timing.reply_limit = std::chrono::seconds(30);
  const ZuviDevice device = plug("keyboard").front();
  KeyConfig* page = openKeyPage(device);
  ASSERT_NE(page, nullptr);
  chooseKeys(page, {20, 21, 22});
  ASSERT_EQ(page->optionList()->keys().size(), 3u);
  std::map<int, Bytes> ownRecords;  // of profile 0, as the device held them
  for (int key : {21, 22}) ownRecords[key] = working(0, fw::kKeys, std::uint8_t(key));
  const std::size_t before = keyWrites().size();

  firmware(0).hold_replies();
  chooseMode(page, 3);
  ASSERT_TRUE(processUntil([&] { return keyWrites().size() == before + 1; }));
  model(0).switch_profile(1);
  ASSERT_TRUE(processUntil([&] { return frame->configuration().profile.value() == 1; }));
  firmware(0).release_replies();

  ASSERT_TRUE(page_test::toldOfDroppedEdits(frame));
  ASSERT_TRUE(processUntil([&] {
    return page->state() == DevicePage::State::content && page->writesDone() &&
           page->keyInfos().at(21).into_vec() == working(0, fw::kKeys, 21);
  }));
  EXPECT_EQ(keyWritesSince(before), (std::vector<int>{20}));
  const zuvi::testing::DeviceProfile factory = zuvi::testing::analog_keyboard();
  const auto& profileOne = factory.other_profiles.at(0).at(fw::kKeys).records;
  for (int key : {20, 21, 22}) EXPECT_EQ(working(0, fw::kKeys, std::uint8_t(key)), profileOne.at(std::size_t(key))) << key;

  model(0).switch_profile(0);
  EXPECT_EQ(bindingOnDevice(20, 0), binding(3, {0, 0, 0, 0})) << "sent before the change";
  for (int key : {21, 22}) EXPECT_EQ(working(0, fw::kKeys, std::uint8_t(key)), ownRecords[key]) << key;
}

// A profile picked in the frame while an edit of several keys is being
// written: the edit was made on the profile shown, so all its keys go out to
// it first, and then the device switches.
TEST_F(KeyPage, AProfilePickedInTheFrameTakesTheKeysEditedBeforeToTheirProfileFirst) {
  std::size_t before = 0;
  KeyConfig* page = giveKeysAModeWithRepliesHeld({20, 21, 22}, before);
  ASSERT_NE(page, nullptr);
  auto* profileButton = find<QAbstractButton>(frame, "profile1");
  ASSERT_NE(profileButton, nullptr);
  QTest::mouseClick(profileButton, Qt::LeftButton);
  firmware(0).release_replies();

  ASSERT_TRUE(processUntil([&] {
    return model(0).selected_profile() == 1 && frame->configuration().profile.value() == 1 &&
           page->state() == DevicePage::State::content && page->writesDone();
  }));
  settle();
  EXPECT_EQ(keyWritesSince(before), (std::vector<int>{20, 21, 22}));
  EXPECT_TRUE(page_test::shortMessage(frame).isEmpty()) << page_test::shortMessage(frame).toStdString();
  const zuvi::testing::DeviceProfile factory = zuvi::testing::analog_keyboard();
  const auto& profileOne = factory.other_profiles.at(0).at(fw::kKeys).records;
  for (int key : {20, 21, 22}) EXPECT_EQ(working(0, fw::kKeys, std::uint8_t(key)), profileOne.at(std::size_t(key))) << key;
  model(0).switch_profile(0);
  for (std::size_t key : {20u, 21u, 22u}) EXPECT_EQ(bindingOnDevice(key, 0), binding(3, {0, 0, 0, 0})) << key;
}

// The device's own profile key back to the profile it broadcast before a
// profile picked in the frame: the frame follows it, the page shows that
// profile's keys and an edit made then goes to it, and Save stores it there.
TEST_F(KeyPage, TheDevicesProfileKeyBackToTheProfileItBroadcastBeforeAPickIsFollowed) {
  const ZuviDevice device = plug("keyboard").front();
  KeyConfig* page = openKeyPage(device);
  ASSERT_NE(page, nullptr);
  const zuvi::testing::DeviceProfile factory = zuvi::testing::analog_keyboard();
  const auto& profileOne = factory.other_profiles.at(0).at(fw::kKeys).records;
  const auto showsProfile = [&](int profile) {
    return processUntil([&] {
      return frame->configuration().profile.value() == profile && page->state() == DevicePage::State::content &&
             page->writesDone();
    });
  };

  model(0).switch_profile(1);
  ASSERT_TRUE(showsProfile(1));
  QTest::mouseClick(find<QAbstractButton>(frame, "profile0"), Qt::LeftButton);
  ASSERT_TRUE(showsProfile(0));
  ASSERT_EQ(model(0).selected_profile(), 0);
  model(0).switch_profile(1);
  ASSERT_TRUE(showsProfile(1)) << "the frame stays on the profile it picked";
  ASSERT_TRUE(processUntil([&] { return page->keyInfos().at(20).into_vec() == profileOne.at(20); }));

  chooseKeys(page, {20});
  chooseMode(page, 3);
  ASSERT_TRUE(processUntil([&] { return bindingOnDevice(20, 0) == binding(3, {0, 0, 0, 0}); }));
  find<QAbstractButton>(frame, "saveButton")->click();
  ASSERT_TRUE(processUntil([&] { return !unsaved(device); }));
  EXPECT_EQ(stored(0, fw::kKeys, 20), working(0, fw::kKeys, 20));
  model(0).switch_profile(0);
  EXPECT_NE(bindingOnDevice(20, 0), binding(3, {0, 0, 0, 0})) << "profile 0 keeps its own key";
}

// Clicks on the key as the user's hand does, wherever the click lands.
void tapThroughTheWindow(KeyConfig* page, std::size_t key) {
  Keyboard* keyboard = page->keyboard();
  const QPoint local = keyboard->keyBox(page->keyLayouts().at(key)).center().toPoint();
  QWidget* hit = page_test::widgetUnder(keyboard, local);
  QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFromGlobal(keyboard->mapToGlobal(local)));
  QTest::qWait(320);
}

// A profile picked while edits are on their way is one step the user sees:
// from the click the profile picked shows as on its way and the page is
// covered and takes no edit until the new profile's keys show. The keys
// edited before the click reach their own profile, nothing is dropped, and
// the keys the user tried to edit meanwhile stay as they were in both
// profiles.
TEST_F(KeyPage, AProfilePickCoversThePageUntilTheNewProfileShows) {
  std::size_t before = 0;
  KeyConfig* page = giveKeysAModeWithRepliesHeld({20, 21, 22}, before);
  ASSERT_NE(page, nullptr);
  const std::map<int, Bytes> untouched{{30, working(0, fw::kKeys, 30)}, {31, working(0, fw::kKeys, 31)}};
  auto* profileButton = find<ProfileButton>(frame, "profile1");
  QTest::mouseClick(profileButton, Qt::LeftButton);
  EXPECT_TRUE(profileButton->onItsWay());
  EXPECT_FALSE(profileButton->selected());
  auto* cover = find<QWidget>(page, "busyCover");
  ASSERT_NE(cover, nullptr);
  EXPECT_TRUE(cover->isVisible());
  EXPECT_EQ(cover->geometry(), page->rect());
  tapThroughTheWindow(page, 30);
  EXPECT_EQ(page->optionList()->keys().size(), 3u) << "a click on a key under the cover chooses nothing";

  firmware(0).release_replies();
  ASSERT_TRUE(processUntil([&] {
    return model(0).selected_profile() == 1 && page->state() == DevicePage::State::content && page->writesDone() &&
           !find<QWidget>(page, "busyCover");
  }));
  settle();
  EXPECT_TRUE(profileButton->selected());
  EXPECT_FALSE(profileButton->onItsWay());
  EXPECT_EQ(keyWritesSince(before), (std::vector<int>{20, 21, 22}));
  EXPECT_TRUE(page_test::shortMessage(frame).isEmpty()) << page_test::shortMessage(frame).toStdString();
  model(0).switch_profile(0);
  for (std::size_t key : {20u, 21u, 22u}) EXPECT_EQ(bindingOnDevice(key, 0), binding(3, {0, 0, 0, 0})) << key;
  for (const auto& [key, record] : untouched) EXPECT_EQ(working(0, fw::kKeys, std::uint8_t(key)), record) << key;
}

// A pick the device refuses drops nothing: the edits asked before it reach
// the profile the device stays on, the user is told the switch failed, and
// the page takes edits again.
TEST_F(KeyPage, AProfilePickTheDeviceRefusesDropsNothing) {
  std::size_t before = 0;
  KeyConfig* page = giveKeysAModeWithRepliesHeld({20, 21, 22}, before);
  ASSERT_NE(page, nullptr);
  model(0).refuse_writes(fw::kSystemInfo, 1);
  QTest::mouseClick(find<QAbstractButton>(frame, "profile1"), Qt::LeftButton);
  firmware(0).release_replies();

  ASSERT_TRUE(processUntil([&] { return page_test::shortMessage(frame) == "Failed to communicate with device"; }));
  // The page reads its profile again: the stamps its edits carry went stale
  // with the switch.
  ASSERT_TRUE(processUntil([&] {
    return page->writesDone() && !find<QWidget>(page, "busyCover") && page->state() == DevicePage::State::content;
  }));
  EXPECT_EQ(model(0).selected_profile(), 0);
  EXPECT_EQ(frame->configuration().profile.value(), 0);
  EXPECT_EQ(keyWritesSince(before), (std::vector<int>{20, 21, 22}));
  for (std::size_t key : {20u, 21u, 22u}) EXPECT_EQ(bindingOnDevice(key, 0), binding(3, {0, 0, 0, 0})) << key;
  EXPECT_FALSE(find<ProfileButton>(frame, "profile1")->onItsWay());
  tapThroughTheWindow(page, 30);
  ASSERT_EQ(page->optionList()->keys().size(), 1u) << "the page takes edits again";
  EXPECT_EQ(page->optionList()->keys().front().index, 30);
}

// A second pick while the first waits ends on the one picked last, and a
// Save pressed right after the picks goes out once the switch is over.
TEST_F(KeyPage, PicksWhileOneWaitsEndOnTheLastAndSaveWaitsForThem) {
  std::size_t before = 0;
  KeyConfig* page = giveKeysAModeWithRepliesHeld({20, 21}, before);
  ASSERT_NE(page, nullptr);
  QTest::mouseClick(find<QAbstractButton>(frame, "profile2"), Qt::LeftButton);
  QTest::mouseClick(find<QAbstractButton>(frame, "profile1"), Qt::LeftButton);
  EXPECT_TRUE(find<ProfileButton>(frame, "profile1")->onItsWay());
  EXPECT_FALSE(find<ProfileButton>(frame, "profile2")->onItsWay());
  find<QAbstractButton>(frame, "saveButton")->click();
  firmware(0).release_replies();

  ASSERT_TRUE(processUntil([&] {
    return frame->configuration().profile.value() == 1 && !unsaved(frame->device()) &&
           !find<QWidget>(page, "busyCover");
  }));
  EXPECT_EQ(model(0).selected_profile(), 1);
  std::vector<std::uint8_t> order;  // the profile selections and the save, in turn
  for (const auto& request : firmware(0).received())
    if ((request.cmd == fw::kSystemInfo && !request.payload.empty()) || request.cmd == fw::kSave)
      order.push_back(request.cmd == fw::kSave ? 0xFF : std::uint8_t(request.payload[5] & 0x0F));
  EXPECT_EQ(order, (std::vector<std::uint8_t>{1, 0xFF})) << "picked while the edit went out: straight to the last";

  // Picked while the device switches: it goes on to the last one picked.
  const std::size_t asked = firmware(0).received().size();
  firmware(0).hold_replies();
  QTest::mouseClick(find<QAbstractButton>(frame, "profile2"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return firmware(0).received().size() > asked; }));
  QTest::mouseClick(find<QAbstractButton>(frame, "profile0"), Qt::LeftButton);
  firmware(0).release_replies();
  ASSERT_TRUE(processUntil([&] {
    return frame->configuration().profile.value() == 0 && model(0).selected_profile() == 0 &&
           !find<QWidget>(page, "busyCover");
  }));
  EXPECT_EQ(page_test::shortMessage(frame), "Save Succeeded") << "the save's, and nothing since";
  for (std::size_t key : {20u, 21u}) EXPECT_EQ(bindingOnDevice(key, 0), binding(3, {0, 0, 0, 0})) << key;
}

// A pick that the device's own profile key took back: the frame ends on the
// profile it showed, but the device was on the other one meanwhile, where a
// read of the page may have gone (a read is not on the device's line). So
// the page reads the device again and shows what it holds.
TEST_F(KeyPage, APageReadsAgainAfterAPickThatTheDevicesKeyTookBack) {
  timing.reply_limit = std::chrono::seconds(30);
  const ZuviDevice device = plug("keyboard").front();
  KeyConfig* page = openKeyPage(device);
  ASSERT_NE(page, nullptr);
  const auto requests = [&](std::uint8_t cmd, bool writes) {
    const auto received = firmware(0).received();
    return std::count_if(received.begin(), received.end(),
                         [&](const auto& r) { return r.cmd == cmd && r.payload.empty() != writes; });
  };
  const auto systemReads = requests(fw::kSystemInfo, false);

  firmware(0).hold_replies();
  QTest::mouseClick(find<QAbstractButton>(frame, "profile1"), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return requests(fw::kSystemInfo, false) > systemReads && firmware(0).replies_held() > 0; }));
  firmware(0).send_held_replies();
  ASSERT_TRUE(processUntil([&] { return model(0).selected_profile() == 1; }));
  const auto keyReads = requests(fw::kKeys, false);
  const auto reports = DeviceList::work(device)->profiles()->reports();
  model(0).switch_profile(0);
  ASSERT_TRUE(processUntil([&] { return DeviceList::work(device)->profiles()->reports() > reports; }));
  firmware(0).release_replies();

  ASSERT_TRUE(processUntil([&] {
    return !find<QWidget>(page, "busyCover") && page->state() == DevicePage::State::content && page->writesDone();
  }));
  settle();
  EXPECT_EQ(frame->configuration().profile.value(), 0);
  EXPECT_GT(requests(fw::kKeys, false), keyReads) << "the page read the device again";
  std::size_t differing = 0;
  for (std::size_t key = 0; key < page->keyInfos().size(); ++key)
    differing += page->keyInfos()[key].into_vec() != working(0, fw::kKeys, std::uint8_t(key));
  EXPECT_EQ(differing, 0u) << "keys shown otherwise than profile 0 holds them";
}

// The device's own profile key away and back while the page reads its keys:
// the keys read meanwhile came from the other profile, although the device
// is on the page's profile again by the time the program hears of it. The
// page reads again and shows what its profile holds.
TEST_F(KeyPage, TheDevicesKeyAwayAndBackDuringAReadMakesThePageReadAgain) {
  timing.reply_limit = std::chrono::seconds(30);
  const ZuviDevice device = plug("keyboard").front();
  KeyConfig* page = openKeyPage(device);
  ASSERT_NE(page, nullptr);
  const auto keyReads = [&] {
    const auto received = firmware(0).received();
    return std::count_if(received.begin(), received.end(),
                         [&](const auto& r) { return r.cmd == fw::kKeys && r.payload.empty(); });
  };

  firmware(0).hold_replies();
  const auto before = keyReads();
  ASSERT_TRUE(pressTheProfileKey(0, device, 1));
  // The page reads profile 1's keys, the first answer held.
  ASSERT_TRUE(processUntil([&] { return keyReads() > before && firmware(0).replies_held() > 0; }));
  ASSERT_EQ(page->state(), DevicePage::State::loading);
  // Away and back while the program's UI does not run: a few keys are read
  // from profile 0 meanwhile, on the library's threads.
  ASSERT_TRUE(pressTheProfileKey(0, device, 0));
  const auto readsOnProfile0 = keyReads();
  QDeadlineTimer answered(2000);
  while (keyReads() < readsOnProfile0 + 3 && !answered.hasExpired()) {
    firmware(0).send_held_replies();
    QThread::msleep(1);
  }
  ASSERT_GE(keyReads(), readsOnProfile0 + 3);
  ASSERT_TRUE(pressTheProfileKey(0, device, 1));
  firmware(0).release_replies();

  ASSERT_TRUE(processUntil([&] { return page->state() == DevicePage::State::content; }));
  settle();
  EXPECT_EQ(frame->configuration().profile.value(), 1);
  std::string differing;
  for (std::size_t key = 0; key < page->keyInfos().size(); ++key)
    if (page->keyInfos()[key].into_vec() != model(0).record_in(1, fw::kKeys, std::uint8_t(key)))
      differing += " " + std::to_string(key);
  EXPECT_TRUE(differing.empty()) << "keys shown otherwise than profile 1 holds them:" << differing;
}

// Keys edited while a Save waits for the edit asked before it: their writes
// would reach the device after the save, so the save waits for them too,
// and the device is marked saved only with every key stored.
TEST_F(KeyPage, KeysEditedWhileASaveWaitsAreStoredByIt) {
  timing.reply_limit = std::chrono::seconds(30);
  const ZuviDevice device = plug("keyboard").front();
  KeyConfig* page = openKeyPage(device);
  ASSERT_NE(page, nullptr);
  chooseKeys(page, {20});
  const std::size_t before = keyWrites().size();

  firmware(0).hold_replies();
  chooseMode(page, 3);
  ASSERT_TRUE(processUntil([&] { return keyWrites().size() == before + 1; }));
  QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
  chooseKeys(page, {30, 31});
  chooseMode(page, 2);
  firmware(0).release_replies();

  ASSERT_TRUE(processUntil([&] {
    return page->writesDone() && keyWrites().size() == before + 3 && DeviceList::work(device)->changesLeft() == 0;
  }));
  settle();
  EXPECT_FALSE(unsaved(device));
  for (std::uint8_t key : {20, 30, 31}) EXPECT_EQ(stored(0, fw::kKeys, key), working(0, fw::kKeys, key)) << int(key);
}

// Counts the short messages shown over a screen.
class MessagesShown : public QObject {
 public:
  explicit MessagesShown(QWidget* screen) { screen->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ChildPolished &&
        static_cast<QChildEvent*>(event)->child()->objectName() == QStringLiteral("shortMessage"))
      ++count;
    return false;
  }
};

// The keys of an edit still waiting when the frame is left (Back), and then
// the device switches profile by itself: they still belong to the profile
// left, so none goes into the new one; the window says so once, not once per
// key, and the page left is not read again.
TEST_F(KeyPage, KeysWaitingAfterBackStayOutOfTheProfileTheDeviceSwitchesToAndTheWindowSaysSoOnce) {
  timing.reply_limit = std::chrono::seconds(30);
  const ZuviDevice device = plug("keyboard").front();
  KeyConfig* page = openKeyPage(device);
  ASSERT_NE(page, nullptr);
  chooseKeys(page, {20, 21, 22, 23});
  const std::size_t before = keyWrites().size();
  firmware(0).hold_replies();
  chooseMode(page, 3);
  ASSERT_TRUE(processUntil([&] { return keyWrites().size() == before + 1; }));

  dialogs.answerNext([](QDialog* dialog) { find<QAbstractButton>(dialog, "confirm")->click(); });
  QTest::mouseClick(frame->bar()->backButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
  MessagesShown messages(window());
  model(0).switch_profile(1);
  ASSERT_TRUE(processUntil([&] { return DeviceList::work(device)->profiles()->profile() == 1; }));
  const auto keyReads = [&] {
    const auto received = firmware(0).received();
    return std::count_if(received.begin(), received.end(),
                         [](const auto& request) { return request.cmd == fw::kKeys && request.payload.empty(); });
  };
  const auto readsBefore = keyReads();
  firmware(0).release_replies();

  ASSERT_TRUE(processUntil([&] { return DeviceList::work(device)->earlierWorkDone().is_ready(); }));
  settle();
  EXPECT_EQ(keyWritesSince(before), (std::vector<int>{20}));
  EXPECT_EQ(messages.count, 1);
  EXPECT_TRUE(page_test::toldOfDroppedEdits(window()));
  EXPECT_EQ(keyReads(), readsBefore) << "the page left read the device again";
  const zuvi::testing::DeviceProfile factory = zuvi::testing::analog_keyboard();
  const auto& profileOne = factory.other_profiles.at(0).at(fw::kKeys).records;
  for (int key : {21, 22, 23}) EXPECT_EQ(working(0, fw::kKeys, std::uint8_t(key)), profileOne.at(std::size_t(key))) << key;
}

// The device refuses key writes (a read-only key table).
TEST_F(KeyPage, ARefusedWriteSaysSoAndShowsWhatTheDeviceHolds) {
  zuvi::testing::DeviceProfile profile = zuvi::testing::small_keypad();
  profile.tables[fw::kKeys].writable = false;
  for (auto& tables : profile.other_profiles)
    if (tables.contains(fw::kKeys)) tables[fw::kKeys].writable = false;
  KeyConfig* page = openKeyPage(plugProfile(profile));
  ASSERT_NE(page, nullptr);
  const Bytes before = bindingOnDevice(2, 0);
  const QString label = page->keyLayouts()[2]->value()->label;
  tap(page, 2);
  chooseMode(page, 3);
  ASSERT_TRUE(processUntil([&] { return page_test::shortMessage(frame) == "Failed to communicate with device"; }));
  ASSERT_TRUE(processUntil([&] { return page->state() == DevicePage::State::content; }));
  settle();
  EXPECT_EQ(bindingOnDevice(2, 0), before);
  EXPECT_EQ(page->keyLayouts()[2]->value()->label, label);
  ASSERT_FALSE(page->keyInfos().empty());
  EXPECT_EQ(page->keyInfos()[2].into_vec(), working(0, fw::kKeys, 2));
}

// Six layers: the layers past the fourth are reached through the record's
// own list of bindings.
TEST_F(KeyPage, ADeviceWithSixLayersRebindsItsSixthLayer) {
  zuvi::testing::DeviceProfile profile = zuvi::testing::small_keypad();
  constexpr int kLayers = 6;
  const auto addLayers = [](zuvi::testing::RecordTable& table) {
    for (Bytes& record : table.records)
      for (int layer = 2; layer < kLayers; ++layer) {
        const Bytes entry = binding(0, {0, std::uint8_t(0x1E + layer), 0, 0});
        record.insert(record.end(), entry.begin(), entry.end());
      }
  };
  profile.fn_layers = kLayers;
  addLayers(profile.tables[fw::kKeys]);
  for (auto& tables : profile.other_profiles)
    if (tables.contains(fw::kKeys)) addLayers(tables[fw::kKeys]);
  const ZuviDevice device = plugProfile(profile);
  KeyConfig* page = openKeyPage(device);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(frame->configuration().fnLayerCount(), kLayers);
  ASSERT_EQ(page->fnLayers()->tabBar()->count(), kLayers);
  chooseLayer(page, 5);
  tap(page, 1);
  chooseMode(page, 2);
  EXPECT_TRUE(processUntil([&] { return bindingOnDevice(1, 5) == binding(2, {0, 0, 0, 0}); }));
  EXPECT_EQ(bindingOnDevice(1, 4), binding(0, {0, 0x22, 0, 0}));
}

TEST_F(KeyPage, AProfileChangeReadsTheKeysAgainAndKeepsTheirTurn) {
  const ZuviDevice device = plug("keyboard").front();
  KeyConfig* page = openKeyPage(device);
  ASSERT_NE(page, nullptr);
  const KeyHolder first = page->keyLayouts().front();
  const QPointF center = first->value()->center;
  QTest::mouseClick(find<DragboxOverlay>(page, "keyboardArea")->rotateButton(), Qt::LeftButton);
  settle();
  const QPointF turned = first->value()->center;
  EXPECT_NE(turned, center);

  model(0).switch_profile(1);
  ASSERT_TRUE(processUntil([&] { return frame->configuration().profile.value() == 1; }));
  ASSERT_TRUE(processUntil([&] { return page->state() == DevicePage::State::content; }));
  ASSERT_TRUE(processUntil([&] { return page->keyInfos().front().into_vec() == working(0, fw::kKeys, 0); }));
  EXPECT_EQ(page->keyLayouts().front(), first) << "the drawn keys stay";
  EXPECT_EQ(first->value()->center, turned);
  EXPECT_EQ(frame->configuration().keyboardRotation(), 1);
}

// A profile without key records shows the placeholder; what the page showed
// before goes with it, and the keys come back with the next profile.
TEST_F(KeyPage, AProfileWithoutKeysShowsThePlaceholderAndTheNextBringsTheKeysBack) {
  zuvi::testing::DeviceProfile profile = zuvi::testing::small_keypad();
  ASSERT_FALSE(profile.other_profiles.empty());
  profile.other_profiles[0][fw::kKeys].records.clear();
  const ZuviDevice device = plugProfile(profile);
  KeyConfig* page = openKeyPage(device);
  ASSERT_NE(page, nullptr);
  tap(page, 1);

  model(0).switch_profile(1);
  ASSERT_TRUE(processUntil([&] { return page->keyLayouts().empty() && page->state() == DevicePage::State::content; }));
  settle();
  EXPECT_NE(page_test::find<Keyboard>(page, "placeholderKeyboard"), nullptr);
  EXPECT_EQ(page->keyboard(), nullptr);
  EXPECT_EQ(frame->configuration().fnLayerCount(), 0);
  // Texts change with nothing of the old content left to rebuild; the
  // placeholder's key speaks the new language.
  const auto placeholderLabel = [&] {
    for (auto* placeholder : page->findChildren<Keyboard*>("placeholderKeyboard"))
      if (placeholder->isVisible()) return placeholder->keys().at(0)->value()->label;
    return QString();
  };
  EXPECT_EQ(placeholderLabel(), "Please configure the keys with the previous software first");
  AppLocale::setLocate(QLocale("es"));
  settle();
  EXPECT_EQ(placeholderLabel(), QStringLiteral("Configura primero las teclas con el programa anterior"));
  AppLocale::setLocate(std::nullopt);
  frame->configuration().isNarrow.set(true);
  settle();

  model(0).switch_profile(0);
  ASSERT_TRUE(processUntil([&] { return page->keyboard() != nullptr && page->state() == DevicePage::State::content; }));
  settle();
  EXPECT_EQ(page->keyLayouts().size(), model(0).record_count(fw::kKeys));
  EXPECT_EQ(frame->configuration().fnLayerCount(), 2);
}

// The entry a drop-down shows, picked again through its list as the mouse
// does: the list opened with a click, the entry clicked.
void pickShownEntryAgain(DropDownSingleSelection* dropdown) {
  QComboBox* combo = dropdown->comboBox();
  QWindow* window = combo->window()->windowHandle();
  const QPoint at = combo->mapTo(combo->window(), combo->rect().center());
  QTest::mouseClick(window, Qt::LeftButton, {}, at);
  settle();
  // A pick may rebuild the drop-down, and its list with it.
  const QPointer<QAbstractItemView> list = combo->view();
  ASSERT_TRUE(list->isVisible());
  const QRect entry = list->visualRect(combo->model()->index(combo->currentIndex(), 0));
  QWidget* viewport = list->viewport();
  QTest::mouseClick(viewport->window()->windowHandle(), Qt::LeftButton, {},
                    viewport->mapTo(viewport->window(), entry.center()));
  settle();
  EXPECT_TRUE(!list || !list->isVisible());
}

// A mode picked again in its drop-down is the binding as it stands: the
// key keeps the values given to it (One Key Password's Input Interval 7),
// and nothing is written or marked unsaved.
TEST_F(KeyPage, TheKeysModePickedAgainKeepsItsValuesAndWritesNothing) {
  const ZuviDevice device = plug("keypad").front();
  KeyConfig* page = openKeyPage(device);
  ASSERT_NE(page, nullptr);
  tap(page, 0);
  chooseMode(page, 8);
  settle();
  NumberOptions* interval = nullptr;
  for (QWidget* w : page->optionList()->findChildren<QWidget*>())
    if (auto* field = dynamic_cast<NumberOptions*>(w);
        field && field->isVisible() && field->toString().startsWith(AppL10n::of().input_interval()))
      interval = field;
  ASSERT_NE(interval, nullptr);
  interval->lineEdit()->selectAll();
  QTest::keyClicks(interval->lineEdit(), QStringLiteral("7"));
  ASSERT_TRUE(processUntil([&] { return bindingOnDevice(0, 0) == binding(8, {0, 0, 7, 0}); }));
  QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return !unsaved(device); }));
  const std::size_t writes = keyWrites().size();

  // The editors the mode change replaced are gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* mode = find<DropDownSingleSelection>(page->optionList(), "keyModeDropdown");
  ASSERT_NE(mode, nullptr);
  ASSERT_EQ(mode->value(), 8);
  pickShownEntryAgain(mode);
  settle();
  program_test::await(device.get_device_info());
  EXPECT_EQ(bindingOnDevice(0, 0), binding(8, {0, 0, 7, 0}));
  const Bytes stored = this->stored(0, fw::kKeys, 0);
  EXPECT_EQ(Bytes(stored.begin() + kKeyHead, stored.begin() + kKeyHead + kBinding), binding(8, {0, 0, 7, 0}));
  EXPECT_EQ(keyWrites().size(), writes);
  EXPECT_FALSE(unsaved(device));
}

// The key chooser closed with OK on the keys it opened with writes
// nothing; another key chosen there is written.
TEST_F(KeyPage, TheKeyChooserConfirmedUnchangedWritesNothing) {
  const ZuviDevice device = plug("keypad").front();
  KeyConfig* page = openKeyPage(device);
  ASSERT_NE(page, nullptr);
  tap(page, 0);
  auto* field = find<QLineEdit>(page->optionList(), "keyboardKeysField");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), QStringLiteral("A"));
  const Bytes before = bindingOnDevice(0, 0);
  ASSERT_EQ(before, binding(0, {0, 0x04, 0, 0}));

  dialogs.answerNext([](QDialog* dialog) { QTest::mouseClick(find<QPushButton>(dialog, "ok"), Qt::LeftButton); });
  QTest::mouseClick(field, Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
  settle();
  program_test::await(device.get_device_info());
  EXPECT_TRUE(keyWrites().empty());
  EXPECT_EQ(bindingOnDevice(0, 0), before);
  EXPECT_FALSE(unsaved(device));

  // B picked in place of A is an edit.
  dialogs.answerNext([](QDialog* dialog) {
    auto* keys = static_cast<KeyboardKeysDialog*>(dialog);
    Keyboard* keyboard = keys->keyboard();
    for (const KeyHolder& key : keyboard->keys())
      if (key->value()->label == QStringLiteral("B")) QTest::mouseClick(keyboard, Qt::LeftButton, {}, keyboard->keyBox(key).center().toPoint());
    QTest::mouseClick(find<QPushButton>(dialog, "ok"), Qt::LeftButton);
  });
  QTest::mouseClick(field, Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
  EXPECT_TRUE(processUntil([&] { return bindingOnDevice(0, 0) == binding(0, {0, 0x05, 0, 0}); }));

  EXPECT_TRUE(unsaved(device));
}

// Until a key is chosen the panel's hint stands where its options will:
// beside the keyboard where the keyboard keeps its natural size there,
// else below it. Choosing a key then moves neither the keyboard nor the
// panel.
TEST_F(KeyPage, TheHintStandsWhereThePanelWillAndAChosenKeyMovesNothing) {
  const ZuviDevice device = plug("keyboard").front();
  KeyConfig* page = openKeyPage(device);
  ASSERT_NE(page, nullptr);
  auto* panel = find<QWidget>(page, "optionPanel");
  const auto place = [&](QWidget* w) { return QRect(w->mapTo(window(), QPoint(0, 0)), w->size()); };
  for (const int width : {1200, 1920}) {
    window()->resize(width, 800);
    settle();
    const QRect keys = place(page->keyboard());
    const bool beside = place(panel).top() < keys.bottom();
    EXPECT_EQ(beside, keys.width() >= page->keyboard()->sizeHint().width() && width == 1920) << width;
    ASSERT_NE(find<QWidget>(panel, "noKeyHint"), nullptr);
    EXPECT_TRUE(place(panel).contains(place(find<QWidget>(panel, "noKeyHint"))));
  }
  const QRect keys = place(page->keyboard());
  const QRect options = place(panel);
  tap(page, 1);
  settle();
  for (QWidget* hint : panel->findChildren<QWidget*>(QStringLiteral("noKeyHint"))) EXPECT_FALSE(hint->isVisible());
  EXPECT_EQ(place(page->keyboard()), keys);
  EXPECT_EQ(place(panel).topLeft(), options.topLeft());
}

// In a narrow window the layer tabs reach the keyboard area's right edge:
// a click where the last tab shows chooses that layer and turns nothing.
TEST_F(KeyPage, ATabAtTheRightEdgeTakesItsClickInANarrowWindow) {
  const ZuviDevice device = plug("keyboard").front();
  window()->resize(420, 800);
  KeyConfig* page = openKeyPage(device);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->fnLayers(), nullptr);
  FnTabBar* tabs = page->fnLayers()->tabBar();
  const int last = tabs->count() - 1;
  ASSERT_GT(last, 0);
  // The strip may scroll the tab in part out of view: the click goes to the
  // middle of what shows of it, to whatever lies topmost there, as on screen.
  const QRect shown = tabs->tabRect(last) & tabs->visibleRegion().boundingRect();
  ASSERT_FALSE(shown.isEmpty());
  const QPoint inWindow = tabs->mapTo(window(), shown.center());
  QWidget* hit = window()->childAt(inWindow);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit, tabs) << "the click lands on " << hit->objectName().toStdString();
  QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window(), inWindow));
  EXPECT_TRUE(processUntil([&] { return frame->configuration().fnLayer.value() == last; }));
  EXPECT_EQ(frame->configuration().keyboardRotation(), 0);
}

TEST_F(KeyPage, TheKeysTakeAThemeSwitchedWhileThePageIsOpen) {
  KeyConfig* page = openKeyPage(plug("keypad").front());
  ASSERT_NE(page, nullptr);
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    useTheme(dark);
    const KeyboardKeyStyle expected = KeyboardKeyStyle::fromTheme(Themes::active().colors);
    for (const KeyHolder& key : page->keyLayouts()) {
      ASSERT_TRUE(key->value()->style);
      EXPECT_EQ(*key->value()->style, expected) << key->value()->label.toStdString();
    }
  }
}

TEST_F(KeyPage, Screenshots) {
  const auto devices = plug("keypad,keyboard,lcd");
  const char* names[] = {"keypad", "keyboard", "lcd"};
  for (std::size_t product = 0; product < devices.size(); ++product) {
    KeyConfig* page = openKeyPage(devices[product]);
    ASSERT_NE(page, nullptr);
    tap(page, 0);
    tap(page, 1, Qt::ControlModifier);
    for (const auto& [width, layout] : {std::pair{1200, "wide"}, std::pair{900, "narrow"}}) {
      window()->resize(width, 800);
      settle();
      shoot(window(), QStringLiteral("key_config_%1_%2").arg(names[product], layout));
    }
    window()->resize(1200, 800);
  }
}

}  // namespace
