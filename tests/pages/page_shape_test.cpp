// The page shape on every device page, one row per page: a device that
// fails the page's first read shows the failure with Retry and no content,
// and Retry on the restored device shows what it holds; a page of profile
// records reads them again when the profile changes, through the frame or
// on the device itself, and shows the new profile's.
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "l10n/l10n_wrap.hpp"
#include "pages/advanced_key/advanced_key_page.hpp"
#include "pages/ambient_light/ambient_light_config.hpp"
#include "pages/analog_key/analog_key_config.hpp"
#include "pages/color_table/color_table_assets.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/profile_selector.hpp"
#include "pages/device_options/device_options.hpp"
#include "pages/device_testing/device_testing.hpp"
#include "pages/gamepad/gamepad_config.hpp"
#include "pages/image_assets/image_assets.hpp"
#include "pages/device_testing/device_testing_model.hpp"
#include "pages/key_config/key_config.hpp"
#include "pages/lcd_screen/screen_config.hpp"
#include "pages/light_config/light_config.hpp"
#include "pages/meter/meter.hpp"
#include "pages/passwd_assets/passwd_assets.hpp"
#include "pages/page_harness.hpp"
#include "pages/rf_options/rf_options.hpp"
#include "pages/script_assets/editor/script_editor.hpp"
#include "pages/script_assets/script_assets.hpp"
#include "pages/string_assets/string_assets.hpp"
#include "pages/touch_sensitivity/touch_sensitivity.hpp"
#include "services/settings/app_settings.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/profile_button.hpp"
#include "widgets/page/page_state_view.hpp"
#include "widgets/text_slots/text_slot_list.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::api::zuvi_device::structures::KeyInfo;
using zuvi::api::zuvi_device::structures::RwBytes;
namespace fw = zuvi::testing::fw_cmd;

class PageShape;

// A page that reads the device when it opens.
struct FirstRead {
  ConfigPage page;
  const char* product;
  std::uint8_t command;  // the page's first read
  bool developer;        // a developer page
  // Checks that the page holds what the device holds.
  void (*holdsDevice)(PageShape& test, DevicePage* page);
  // What the failure says; the device communication failure when none.
  QString (*failureText)(const AppL10n& texts) = nullptr;
};

// A page that shows records of the selected profile.
struct ProfileRecords {
  ConfigPage page;
  const char* product;     // one with three profiles or more
  std::uint8_t command;    // the profile's records it reads
  // Whether the page shows the records of the device's selected profile.
  bool (*showsDevice)(PageShape& test, DevicePage* page);
};

// Rows print as their page, so that the test names stay the same.
void PrintTo(const FirstRead& row, std::ostream* out) { *out << pageClassName(row.page).toStdString(); }
void PrintTo(const ProfileRecords& row, std::ostream* out) { *out << pageClassName(row.page).toStdString(); }

class PageShape : public page_test::PageTest {
 public:
  static std::vector<FirstRead> firstReads();
  static std::vector<ProfileRecords> profileRecords();

 protected:
  void SetUp() override {
    PageTest::SetUp();
    show(new QWidget);
    window()->resize(1200, 800);
  }
  void TearDown() override {
    AppSettings::devMode = false;
    PageTest::TearDown();
  }

  // The reads of `command` the device received.
  std::size_t readsOf(std::uint8_t command) {
    std::size_t reads = 0;
    for (const auto& request : firmware(0).received()) reads += request.cmd == command && request.payload.empty();
    return reads;
  }

  // Whether the Test Device page names its keys as the key records of the
  // device's selected profile do.
  bool showsDeviceKeys(DevicePage* page) {
    auto* testing = dynamic_cast<DeviceTesting*>(page);
    if (!testing) return false;
    std::vector<KeyInfo> records;
    for (std::size_t i = 0; i < model(0).record_count(fw::kKeys); ++i)
      records.push_back(KeyInfo::new_(RwBytes::new_(working(0, fw::kKeys, std::uint8_t(i)))));
    QStringList shown;
    for (const KeyHolder& key : testing->keys()) shown.append(key->value()->label);
    return shown == device_testing::keyLabels(AppL10n::of(), records, testing->fnLayer(),
                                              frame->configuration().profileCount());
  }

  // Whether the key page holds the key records of the device's selected
  // profile.
  bool holdsDeviceKeyRecords(const KeyConfig* page) { return holdsDeviceKeyRecords(page->keyInfos()); }
  bool holdsDeviceKeyRecords(const std::vector<KeyInfo>& records) {
    if (records.size() != model(0).record_count(fw::kKeys)) return false;
    for (std::size_t i = 0; i < records.size(); ++i)
      if (records[i].into_vec() != working(0, fw::kKeys, std::uint8_t(i))) return false;
    return true;
  }

  // Whether the gamepad page holds the gamepad record the device holds.
  bool holdsDeviceGamepad(const GamepadConfig* page) {
    return page->record() && page->record()->into_vec() == working(0, fw::kGamepad);
  }

  // Whether the lighting page holds the LED records of the device's selected
  // profile, each as the device lists it at its index.
  bool holdsDeviceLeds(const LightConfig* page) {
    if (!page || page->leds().size() != model(0).record_count(fw::kLeds)) return false;
    for (const auto& led : page->leds())
      if (led.record.into_vec() != working(0, fw::kLeds, std::uint8_t(led.deviceIndex))) return false;
    return true;
  }

  // Whether a page's records are those the device holds, in its order.
  template <typename Record>
  bool holdsDeviceList(const std::vector<Record>& records, std::uint8_t command) {
    if (records.size() != model(0).record_count(command)) return false;
    for (std::size_t i = 0; i < records.size(); ++i)
      if (records[i].into_vec() != working(0, command, std::uint8_t(i))) return false;
    return true;
  }

  // Whether the analog page holds the analog records the device holds.
  bool holdsDeviceAnalogRecords(DevicePage* page) {
    auto* analog = dynamic_cast<AnalogKeyConfig*>(page);
    if (!analog || analog->records().size() != model(0).record_count(fw::kAnalogV2)) return false;
    for (std::size_t i = 0; i < analog->records().size(); ++i)
      if (analog->records()[i].into_vec() != working(0, fw::kAnalogV2, std::uint8_t(i))) return false;
    return true;
  }

  // Whether the texts or passwords page holds every slot of `command` as
  // the device does, one row each.
  void holdsDeviceSlots(DevicePage* page, std::uint8_t command) {
    auto* slotPage = dynamic_cast<TextSlotsPage*>(page);
    ASSERT_NE(slotPage, nullptr);
    ASSERT_EQ(slotPage->slotRecords().size(), model(0).record_count(command));
    EXPECT_EQ(slotPage->list()->rowCount(), int(slotPage->slotRecords().size()));
    for (std::size_t i = 0; i < slotPage->slotRecords().size(); ++i) {
      EXPECT_EQ(slotPage->slotRecords()[i].into_vec(), working(0, command, std::uint8_t(i)));
      EXPECT_EQ(slotPage->slotRecords()[i].encoding_byte(), model(0).text_encoding(command, std::uint8_t(i)));
    }
  }

  ConfigurationFrame* frame = nullptr;
};

// The content the page's states show, when it has one and shows it.
bool contentShown(DevicePage* page) {
  auto* states = page->findChild<PageStateView*>();
  return states && states->content() && states->content()->isVisible();
}

std::vector<FirstRead> PageShape::firstReads() {
  return {
      {ConfigPage::deviceOption, "lcd", fw::kOptions, false,
       [](PageShape& test, DevicePage* page) {
         auto* options = dynamic_cast<DeviceOptions*>(page);
         ASSERT_NE(options, nullptr);
         ASSERT_TRUE(options->optionalBytes().has_value());
         const auto record = test.working(0, fw::kOptions);
         EXPECT_EQ(options->optionalBytes()->into_vec(), record);
         constexpr std::size_t kLanguage = 18;
         auto* language = find<DropDownSingleSelection>(page, "keyboardLanguage");
         ASSERT_NE(language, nullptr);
         EXPECT_EQ(language->value(), record[kLanguage]);
       }},
      {ConfigPage::rfSetting, "receiver", fw::kRf, false,
       [](PageShape& test, DevicePage* page) {
         auto* rf = dynamic_cast<RFOptions*>(page);
         ASSERT_NE(rf, nullptr);
         ASSERT_TRUE(rf->record().has_value());
         EXPECT_EQ(rf->record()->into_vec(), test.working(0, fw::kRf));
         EXPECT_TRUE(find<QWidget>(page, "rfModeRow")->isVisible());
       }},
      {ConfigPage::deviceTesting, "keyboard", fw::kKeys, false,
       [](PageShape& test, DevicePage* page) {
         auto* testing = dynamic_cast<DeviceTesting*>(page);
         ASSERT_NE(testing, nullptr);
         EXPECT_EQ(testing->keys().size(), test.model(0).record_count(fw::kKeys));
         EXPECT_TRUE(test.showsDeviceKeys(page));
       }},
      {ConfigPage::keyConfig, "keyboard", fw::kKeys, false,
       [](PageShape& test, DevicePage* page) {
         auto* keys = dynamic_cast<KeyConfig*>(page);
         ASSERT_NE(keys, nullptr);
         EXPECT_TRUE(test.holdsDeviceKeyRecords(keys));
         EXPECT_NE(keys->keyboard(), nullptr);
       }},
      // The first touch key's trigger value on the slider.
      {ConfigPage::touchSensitivety, "lcd", fw::kTouch, false,
       [](PageShape& test, DevicePage* page) {
         auto* touch = dynamic_cast<DeviceTouchSensitivity*>(page);
         ASSERT_NE(touch, nullptr);
         ASSERT_EQ(touch->editedKey(), 0);
         const auto record = test.working(0, fw::kTouch, 0);
         EXPECT_EQ(touch->slider()->value(), record[0] | record[1] << 8);
       }},
      {ConfigPage::gamepadConfig, "keyboard", fw::kGamepad, false,
       [](PageShape& test, DevicePage* page) {
         auto* gamepad = dynamic_cast<GamepadConfig*>(page);
         ASSERT_NE(gamepad, nullptr);
         EXPECT_TRUE(test.holdsDeviceGamepad(gamepad));
         EXPECT_NE(gamepad->keyboard(), nullptr);
       },
       [](const AppL10n& texts) { return texts.gamepad_error_load_cfg_null(); }},
      {ConfigPage::lightConfig, "keyboard", fw::kLeds, false,
       [](PageShape& test, DevicePage* page) {
         auto* light = dynamic_cast<LightConfig*>(page);
         ASSERT_NE(light, nullptr);
         EXPECT_TRUE(test.holdsDeviceLeds(light));
         EXPECT_NE(light->keyboard(), nullptr);
       }},
      {ConfigPage::ambientLight, "keyboard", fw::kAmbient, false,
       [](PageShape& test, DevicePage* page) {
         auto* ambient = dynamic_cast<AmbientLightConfig*>(page);
         ASSERT_NE(ambient, nullptr);
         EXPECT_TRUE(test.holdsDeviceList(ambient->strips(), fw::kAmbient));
         EXPECT_NE(ambient->tile(0), nullptr);
       }},
      {ConfigPage::colorTable, "keyboard", fw::kColorTables, false,
       [](PageShape& test, DevicePage* page) {
         auto* tables = dynamic_cast<ColorTableAssets*>(page);
         ASSERT_NE(tables, nullptr);
         EXPECT_TRUE(test.holdsDeviceList(tables->tables(), fw::kColorTables));
       }},
      {ConfigPage::advancedKey, "keyboard", fw::kAdvancedKeys, false,
       [](PageShape& test, DevicePage* page) {
         auto* advanced = dynamic_cast<AdvancedKeyPage*>(page);
         ASSERT_NE(advanced, nullptr);
         EXPECT_TRUE(test.holdsDeviceKeyRecords(advanced->keyInfos()));
         EXPECT_EQ(advanced->freeSlots().size(), test.model(0).record_count(fw::kAdvancedKeys));
         EXPECT_NE(advanced->keyboard(), nullptr);
       }},
      {ConfigPage::analogkeyConfig, "keyboard", fw::kAnalogV2, false,
       [](PageShape& test, DevicePage* page) {
         EXPECT_TRUE(test.holdsDeviceAnalogRecords(page));
         EXPECT_NE(dynamic_cast<AnalogKeyConfig*>(page)->keyboard(), nullptr);
       }},
      {ConfigPage::strings, "lcd", fw::kTexts, false,
       [](PageShape& test, DevicePage* page) { test.holdsDeviceSlots(page, fw::kTexts); }},
      {ConfigPage::passwords, "lcd", fw::kPasswords, false,
       [](PageShape& test, DevicePage* page) { test.holdsDeviceSlots(page, fw::kPasswords); }},
      // The LCD's size from the system information it reads.
      {ConfigPage::images, "lcd", fw::kSystemInfo, false,
       [](PageShape&, DevicePage* page) {
         auto* images = dynamic_cast<ImageAssets*>(page);
         ASSERT_NE(images, nullptr);
         EXPECT_EQ(images->lcdSize(), QSize(240, 135));
         EXPECT_NE(images->editor(), nullptr);
       }},
      // The script names, and the editor of the first slot.
      {ConfigPage::script, "keyboard", fw::kScriptNames, false,
       [](PageShape& test, DevicePage* page) {
         auto* scripts = dynamic_cast<ScriptAssets*>(page);
         ASSERT_NE(scripts, nullptr);
         EXPECT_TRUE(test.holdsDeviceList(scripts->scriptNames(), fw::kScriptNames));
         EXPECT_TRUE(processUntil([&] {
           return scripts->editor() && scripts->editor()->state() == DevicePage::State::content;
         }));
         EXPECT_EQ(scripts->editor()->slot(), 0);
       }},
      // The screen's size from the system information it reads first, then
      // the element lists of its three layers.
      {ConfigPage::screenConfig, "lcd", fw::kSystemInfo, false,
       [](PageShape& test, DevicePage* page) {
         auto* screen = dynamic_cast<ScreenConfig*>(page);
         ASSERT_NE(screen, nullptr);
         for (auto layer : {ScreenConfig::ScreenLayer::bootup, ScreenConfig::ScreenLayer::main,
                            ScreenConfig::ScreenLayer::sleep})
           EXPECT_TRUE(test.holdsDeviceList(screen->elements(layer), static_cast<std::uint8_t>(layer)));
         EXPECT_NE(screen->stream(), nullptr);
       }},
      // The meter's LED writes carry the record it read: LED record 0 with
      // the first entry's red at the meter's level.
      {ConfigPage::meter, "keypad", fw::kLeds, true,
       [](PageShape& test, DevicePage* page) {
         constexpr std::size_t kFirstEntryRed = 16 + 4;
         auto expected = test.working(0, fw::kLeds);
         expected[kFirstEntryRed] = 0;
         QTest::mouseClick(find<QPushButton>(page, "cpuUsage"), Qt::LeftButton);
         ASSERT_TRUE(processUntil([&] { return !test.writesOf(fw::kLeds).empty(); }));
         QTest::mouseClick(find<QPushButton>(page, "stop"), Qt::LeftButton);
         EXPECT_EQ(test.writesOf(fw::kLeds).front(), expected);
       }},
  };
}

std::vector<ProfileRecords> PageShape::profileRecords() {
  return {
      {ConfigPage::deviceTesting, "lcd", fw::kKeys,
       [](PageShape& test, DevicePage* page) { return test.showsDeviceKeys(page); }},
      {ConfigPage::keyConfig, "keyboard", fw::kKeys,
       [](PageShape& test, DevicePage* page) {
         auto* keys = dynamic_cast<KeyConfig*>(page);
         return keys && test.holdsDeviceKeyRecords(keys);
       }},
      {ConfigPage::gamepadConfig, "keyboard", fw::kGamepad,
       [](PageShape& test, DevicePage* page) {
         auto* gamepad = dynamic_cast<GamepadConfig*>(page);
         return gamepad && test.holdsDeviceGamepad(gamepad);
       }},
      {ConfigPage::lightConfig, "keyboard", fw::kLeds,
       [](PageShape& test, DevicePage* page) { return test.holdsDeviceLeds(dynamic_cast<LightConfig*>(page)); }},
      {ConfigPage::advancedKey, "keyboard", fw::kKeys,
       [](PageShape& test, DevicePage* page) {
         auto* advanced = dynamic_cast<AdvancedKeyPage*>(page);
         return advanced && test.holdsDeviceKeyRecords(advanced->keyInfos());
       }},
      {ConfigPage::analogkeyConfig, "keyboard", fw::kAnalogV2,
       [](PageShape& test, DevicePage* page) { return test.holdsDeviceAnalogRecords(page); }},
  };
}

class FirstReadFails : public PageShape, public ::testing::WithParamInterface<FirstRead> {};

TEST_P(FirstReadFails, ShowsTheFailureAndRetryShowsWhatTheDeviceHolds) {
  const FirstRead& row = GetParam();
  AppSettings::devMode = row.developer;
  timing.reply_limit = kSilentDeviceReplyLimit;
  const ZuviDevice device = plug(row.product).front();
  frame = page_test::openFrame(device);
  ASSERT_NE(frame, nullptr);
  model(0).silence_reads_from(row.command, 0);
  const std::size_t readsBefore = readsOf(row.command);
  frame->showPage(row.page);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  DevicePage* page = page_test::loadedPage<DevicePage>(frame);
  ASSERT_NE(page, nullptr);
  settle();

  EXPECT_GT(readsOf(row.command), readsBefore) << "the page asked the device";
  EXPECT_EQ(page->state(), DevicePage::State::failed);
  auto* failure = find<QWidget>(page, "pageFailure");
  ASSERT_NE(failure, nullptr);
  EXPECT_TRUE(failure->isVisible());
  const AppL10n texts = AppL10n::of();
  EXPECT_EQ(find<QLabel>(page, "pageFailureText")->text(),
            row.failureText ? row.failureText(texts) : texts.fw_manual_device_comm_failed());
  EXPECT_FALSE(contentShown(page));
  shoot(frame, "page_failure_" + pageClassName(row.page));

  model(0).resume_reads(row.command);
  auto* retry = find<QPushButton>(page, "pageRetry");
  ASSERT_NE(retry, nullptr);
  QTest::mouseClick(retry, Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return page->state() == DevicePage::State::content; }));
  settle();
  EXPECT_FALSE(failure->isVisible());
  EXPECT_TRUE(contentShown(page));
  row.holdsDevice(*this, page);
}

INSTANTIATE_TEST_SUITE_P(DevicePages, FirstReadFails, ::testing::ValuesIn(PageShape::firstReads()),
                         [](const ::testing::TestParamInfo<FirstRead>& info) {
                           return pageClassName(info.param.page).toStdString();
                         });

class ProfileChange : public PageShape, public ::testing::WithParamInterface<ProfileRecords> {};

TEST_P(ProfileChange, ReadsTheNewProfilesRecordsWhicheverSideSwitched) {
  const ProfileRecords& row = GetParam();
  const ZuviDevice device = plug(row.product).front();
  frame = page_test::openFrame(device, row.page);
  DevicePage* page = page_test::loadedPage<DevicePage>(frame);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->state(), DevicePage::State::content);
  EXPECT_TRUE(row.showsDevice(*this, page));
  ASSERT_GE(frame->configuration().profileCount(), 3);

  // The page has read the profile's records again and shows them.
  const auto reloadedOn = [&](int profile, std::size_t readsBefore) {
    return processUntil([&] {
      return frame->configuration().profile.value() == profile && readsOf(row.command) > readsBefore &&
             page->state() == DevicePage::State::content && row.showsDevice(*this, page);
    });
  };

  // Through the frame's profile buttons.
  std::size_t reads = readsOf(row.command);
  QTest::mouseClick(frame->profileButtons()->buttons()[1], Qt::LeftButton);
  EXPECT_TRUE(reloadedOn(1, reads));
  EXPECT_EQ(model(0).selected_profile(), 1);

  // On the device, which tells the program through its broadcast.
  reads = readsOf(row.command);
  model(0).switch_profile(2);
  EXPECT_TRUE(reloadedOn(2, reads));
  EXPECT_TRUE(frame->profileButtons()->buttons()[2]->selected());

  // Back through the buttons. The device does not broadcast a switch made
  // from here, so its next status still carries the profile it last switched
  // to itself, which must not undo this switch.
  reads = readsOf(row.command);
  QTest::mouseClick(frame->profileButtons()->buttons()[0], Qt::LeftButton);
  EXPECT_TRUE(reloadedOn(0, reads));
  model(0).switch_fn_layer(1);
  EXPECT_TRUE(processUntil([&] { return frame->configuration().fnLayer.value() == 1; }));
  EXPECT_EQ(frame->configuration().profile.value(), 0);
  EXPECT_EQ(model(0).selected_profile(), 0);
}

INSTANTIATE_TEST_SUITE_P(DevicePages, ProfileChange, ::testing::ValuesIn(PageShape::profileRecords()),
                         [](const ::testing::TestParamInfo<ProfileRecords>& info) {
                           return pageClassName(info.param.page).toStdString();
                         });

}  // namespace
