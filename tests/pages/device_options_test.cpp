// The Device Options page on the emulated products: rows per profile and per
// record edge case, each row family edited and read back from the firmware
// model, the PC screen area filled from a private Wayland server's outputs,
// the USB-speed reboot prompt (save, then restart; nothing restarts after a
// failed save), the multisampling slider written once when a drag ends, a
// choice made while a slider's write waits, the upgrade
// buttons against a firmware site whose answers
// the test gives, and late answers for a device that was left. Screenshots
// per product, wide and narrow, light and dark.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <QUrl>
#include <wayland-client-protocol.h>

#include "host_services/fake_wayland_compositor.hpp"
#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/device_options/device_options.hpp"
#include "pages/device_options/firmware_header.hpp"
#include "pages/device_options/options_dialogs.hpp"
#include "pages/page_harness.hpp"
#include "services/device_list/device_list.hpp"
#include "services/firmware/firmware_channels.hpp"
#include "services/firmware/firmware_site.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/number_options.hpp"

namespace {

using page_test::find;
using page_test::openDialog;
using page_test::processUntil;
using page_test::settle;
using page_test::shortMessage;
using page_test::UrlRecorder;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::runtime::Promise;
using zuvi::runtime::Task;
namespace fw = zuvi::testing::fw_cmd;

// Offsets of the option record as the firmware keeps it.
constexpr std::size_t kDevFeature0 = 4;
// The bytes from here to the multisampling value are read singly with at(); only the screen
// extents, at 0, 2, 28 and 30, are 16 bits wide and go through u16At.
constexpr std::size_t kReleaseDelay = 8;
constexpr std::size_t kLcdTimeout = 10;
constexpr std::size_t kHidFeature0 = 12;
// The mask lies directly behind the value it limits, and the layout and language ranges below
// follow the same pattern. A record cut between the two keeps the value but loses its companion.
constexpr std::size_t kHidFeature0Mask = 13;
constexpr std::size_t kLayout = 16;
constexpr std::size_t kLayoutRange = 17;
constexpr std::size_t kLanguage = 18;
constexpr std::size_t kLanguageRange = 19;
constexpr std::size_t kUsbSpeed = 22;
constexpr std::size_t kMultisampling = 32;

// Low byte first: the bytes 0x00, 0x05 read as 0x0500, which is 1280. The shift binds tighter than
// the OR, so only the second byte is moved. at() throws if the record ends before the second byte.
std::uint16_t u16At(const zuvi::testing::Bytes& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

// A firmware site whose answers the test gives, when it wants.
class FakeSite : public FirmwareSite {
 public:
  // One lookup as the page asked it, with the promise that completes it. Until that promise is set
  // the page stays in its loading state.
  struct Ask {
    int productId;
    int modelCode;
    QString channelBase;
    Promise<std::optional<FirmwareOnSite>> answer;
  };
  // Grows over the whole test and is never cleared: each page opened against this site adds two
  // entries. Tests with several pages therefore count from a start index.
  std::vector<Ask> asks;

  Task<std::optional<FirmwareOnSite>> hasFirmwareOnSite(int productId, int modelCode, QString channelBase) override {
    // The promise is stored before its task is handed out, so the test can complete the lookup
    // later through the same entry.
    asks.push_back({productId, modelCode, std::move(channelBase), {}});
    return asks.back().answer.task();
  }
  // The options page looks up versions only.
  Task<std::optional<FirmwareConfig>> firmwareConfig(int, QString) override { return Task<std::optional<FirmwareConfig>>::ready(std::nullopt); }
  // Answers the two lookups from `from` on: the stable one first.
  void answer(std::size_t from, std::optional<std::uint16_t> stable, std::optional<std::uint16_t> nightly) {
    // No version stands for a site that has no firmware on that channel, which the page shows as
    // N/A.
    auto onSite = [](std::optional<std::uint16_t> version) -> std::optional<FirmwareOnSite> {
      if (!version) return std::nullopt;
      return FirmwareOnSite{QStringLiteral("model"), *version};
    };
    // The channel of each entry, not its position, picks the version. The second bound keeps a
    // call harmless when fewer than two lookups were made.
    for (std::size_t i = from; i < from + 2 && i < asks.size(); ++i)
      asks[i].answer.set(onSite(asks[i].channelBase == FirmwareChannels::firmwareStable() ? stable : nightly));
  }
};

// Fixture that puts a FakeSite in place of the real firmware site and opens the page on emulated
// products. A test plugs a product, calls open(), works the controls, then compares the page with
// the firmware model's working and stored records.
class OptionsPage : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // A static setting that outlives a test, so it is put back to a known value here.
    AppSettings::devMode = false;
    auto installed = std::make_unique<FakeSite>();
    // The raw pointer is taken before ownership moves into installFirmwareSite; it lets the tests
    // answer the lookups.
    site = installed.get();
    installFirmwareSite(std::move(installed));
    show(new QWidget);
    // The wide size. The screenshot test narrows the window and returns to this size for each
    // product.
    window()->resize(1200, 860);
  }
  void TearDown() override {
    // Lookups the test left unanswered end, so no flow waits past the test.
    if (site)
      for (auto& ask : site->asks) ask.answer.set(std::nullopt);
    // The flows woken by the answers above must run to their end while the site is still
    // installed, so this comes before it is removed.
    settle();
    installFirmwareSite(nullptr);
    PageTest::TearDown();
  }

  // Opens the device's frame on the options page and waits for its record.
  DeviceOptions* open(const ZuviDevice& device) {
    // A product just plugged may still be settling in the library (its
    // reader starting, its attachment repeated for each subscription of the
    // test process): the frame's first read must find it answering.
    int answered = 0;
    // Two good answers in a row are needed; a failed one sets the count back to 0. With at most
    // one second of waiting and 50 ms of pause per attempt, the loop gives up after about 42
    // seconds.
    for (int attempt = 0; attempt < 40 && answered < 2; ++attempt) {
      // Two layers to check: the outer one is empty when the wait timed out, the inner one when
      // the request ended without device information.
      const auto info = device.get_device_info().wait_for(std::chrono::seconds(1));
      answered = info && info->has_value() ? answered + 1 : 0;
      // Waits by running the event loop, so the library's pending work for the new device can go
      // on between attempts.
      QTest::qWait(50);
    }
    EXPECT_EQ(answered, 2);
    // Replaces the fixture's frame, so frame always means the one opened last.
    frame = page_test::openFrame(device, ConfigPage::deviceOption);
    if (!frame) return nullptr;
    auto* page = dynamic_cast<DeviceOptions*>(frame->pageElement());
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    // The page exists before its record has been read. Its rows depend on that record, so a test
    // that looked for controls earlier would find none of them.
    EXPECT_TRUE(processUntil([&] { return page->optionalBytes().has_value(); }));
    settle();
    return page;
  }

  // Waits until the device holds `value` at `at` of its option record.
  bool holds(std::size_t product, std::size_t at, std::uint8_t value) {
    // Polls the working record, which a write changes at once, and not the stored one, which
    // changes only with a save. The write travels asynchronously, so a single look right after an
    // edit could still see the old value.
    return processUntil([&] { return working(product, fw::kOptions).at(at) == value; });
  }
  // The order in which option writes, saves and system commands reached the device. Requests with
  // an empty payload are left out, so reading the options does not disturb the sequence a test
  // compares.
  std::vector<std::uint8_t> commandsWithData(std::size_t product) {
    std::vector<std::uint8_t> order;
    for (const auto& request : firmware(product).received())
      if (!request.payload.empty() &&
          (request.cmd == fw::kOptions || request.cmd == fw::kSave || request.cmd == fw::kSystem))
        order.push_back(request.cmd);
    return order;
  }
  // Selecting the old text first makes the first key replace it; otherwise the digits would join
  // the number already there. The keys arrive one by one, so 90 passes through 9, and callers wait
  // for the final value instead of counting writes.
  static void type(NumberOptions* number, const QString& text) {
    number->lineEdit()->selectAll();
    QTest::keyClicks(number->lineEdit(), text);
  }

  // Not owned. A test that uninstalls the site must clear this too, because TearDown walks its
  // asks whenever it is set.
  FakeSite* site = nullptr;
  ConfigurationFrame* frame = nullptr;
};

// The rows a page shows, by their controls' names.
QStringList shownRows(QWidget* page) {
  // The order comes from the list below, not from the layout of the page. Comparing the result
  // proves which rows exist, not where they stand.
  QStringList rows;
  for (const char* name : {"keyboardLanguage", "pcScreenRect", "lcdTimeout", "usbSpeed", "devFeature0", "devFeature1",
                           "hidFeature0", "keyReleaseDelay", "keyboardLayout", "hkMultisampling"})
    if (page->findChild<QWidget*>(QString::fromLatin1(name))) rows << QString::fromLatin1(name);
  return rows;
}

// The label of the option row that holds the control `name`.
QString rowLabel(QWidget* page, const QString& name) {
  auto* control = page->findChild<QWidget*>(name);
  // Two steps up: from the control to the widget that holds it, and from there to the row. A
  // missing step gives an empty text instead of a crash.
  QWidget* row = control && control->parentWidget() ? control->parentWidget()->parentWidget() : nullptr;
  // Direct children only, so a label deeper in the row, such as the one showing a slider's value,
  // is not taken for the row's title.
  auto* label = row ? row->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  return label ? label->text() : QString();
}

// The keypad with a changed option record.
zuvi::testing::DeviceProfile keypadWithOptions(const char* serial,
                                               const std::function<void(zuvi::testing::Bytes&)>& change) {
  auto profile = zuvi::testing::small_keypad();
  profile.serial = serial;
  // The record is changed before the product is plugged, so the page meets the edge case on its
  // first read. Writing it later would test an update instead.
  change(profile.tables[fw::kOptions].records[0]);
  return profile;
}

TEST_F(OptionsPage, EachProductShowsTheRowsItsRecordOffers) {
  const QStringList withoutScreenArea{"keyboardLanguage", "lcdTimeout",      "usbSpeed",
                                      "devFeature0",      "devFeature1",     "hidFeature0",
                                      "keyReleaseDelay",  "keyboardLayout",  "hkMultisampling"};
  QStringList everyRow = withoutScreenArea;
  // Index 1 puts the row between language and timeout, the place it has in the helper's list. The
  // lists are compared element by element, so the position matters.
  everyRow.insert(1, "pcScreenRect");
  struct Case {
    const char* product;
    QStringList rows;
    const char* version;
  };
  const Case cases[] = {{"keypad", withoutScreenArea, "0.1.36"},
                        {"keyboard", everyRow, "2.1.3"},
                        {"lcd", withoutScreenArea, "0.2.2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    // Each product is plugged and opened in turn within one test; only the keyboard's record
    // allows the PC screen area.
    DeviceOptions* page = open(plug(c.product).front());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(shownRows(page), c.rows);
    // The two feature lists are different settings, told apart by their labels.
    EXPECT_EQ(rowLabel(page, "devFeature0"), "Device Features");
    EXPECT_EQ(rowLabel(page, "devFeature1"), "More Device Features");
    EXPECT_EQ(find<QLabel>(page, "deviceFirmwareVersion")->text(),
              QStringLiteral("Device Firmware Version ") + c.version);
  }
}

TEST_F(OptionsPage, RecordEdgeCasesHideOrNarrowTheirRows) {
  struct Case {
    const char* what;
    std::function<void(zuvi::testing::Bytes&)> change;
    QStringList hidden;
    QStringList shown;
  };
  // At 23 bytes the record still holds the layout range at 17 and the language range at 19, but
  // neither the speed range at 23 nor multisampling at 32. At 28 bytes the right and bottom
  // extents, at 0 and 2, survive, while left at 28 and top at 30 are cut off. The language value
  // is set to 0 along with its range, so it stays within what the range allows.
  const Case cases[] = {
      {"a record too short for the USB speed range",
       [](auto& r) { r.resize(23); },
       {"usbSpeed", "hkMultisampling"},
       {"keyboardLanguage", "keyboardLayout"}},
      {"layout select range 0, language select range 0",
       [](auto& r) { r[kLayoutRange] = 0, r[kLanguageRange] = 0, r[kLanguage] = 0; },
       {"keyboardLayout"},
       {"keyboardLanguage"}},
      {"an absolute mouse: the PC screen area, only with the fields it holds",
       [](auto& r) { r[kHidFeature0Mask] = 0x08, r.resize(28); },
       {"pcScreenLeft", "pcScreenTop", "hkMultisampling"},
       {"pcScreenRect", "pcScreenRight", "pcScreenBottom"}},
  };
  // Gives each product its own serial, EDGE-0, EDGE-1 and so on, so that no case is mistaken for a
  // device plugged earlier in the loop.
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "EDGE-" + std::to_string(serial++);
    DeviceOptions* page = open(plugProfile(keypadWithOptions(name.c_str(), c.change)));
    ASSERT_NE(page, nullptr);
    for (const QString& row : c.hidden) EXPECT_EQ(page->findChild<QWidget*>(row), nullptr) << row.toStdString();
    for (const QString& row : c.shown) EXPECT_NE(page->findChild<QWidget*>(row), nullptr) << row.toStdString();
  }
}

TEST_F(OptionsPage, ALanguageSelectRangeOfZeroOffersOneChoiceAndLayoutsBeyondTheTableAreNumbered) {
  DeviceOptions* page = open(plugProfile(keypadWithOptions("EDGE-LISTS", [](auto& r) {
    r[kLanguageRange] = 0, r[kLanguage] = 0, r[kLayoutRange] = 6;
  })));
  ASSERT_NE(page, nullptr);
  auto* language = find<DropDownSingleSelection>(page, "keyboardLanguage");
  // An assertion that stops the test, since the next line indexes the list.
  ASSERT_EQ(language->options().size(), 1u);
  EXPECT_EQ(language->options()[0].second, QString::fromUtf8("中文"));
  auto* layout = find<DropDownSingleSelection>(page, "keyboardLayout");
  // Range 6 means the values 0 to 6, so seven entries; the table names the first five.
  ASSERT_EQ(layout->options().size(), 7u);
  EXPECT_EQ(layout->options()[5].second, "Unknown 5");
  EXPECT_EQ(layout->options()[6].second, "Unknown 6");
  EXPECT_EQ(find<DropDownSingleSelection>(page, "usbSpeed")->comboBox()->itemText(1), "8000hz");
}

TEST_F(OptionsPage, ChoicesAndNumbersAreWrittenAtOnceAndReadBack) {
  const ZuviDevice device = plug("keyboard").front();
  DeviceOptions* page = open(device);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(unsaved(device));

  // Emitting activated stands in for the user's pick. Setting the current index from code would
  // not emit that signal, and the page would not see a choice.
  find<DropDownSingleSelection>(page, "keyboardLanguage")->comboBox()->activated(2);
  EXPECT_TRUE(holds(0, kLanguage, 2));
  EXPECT_TRUE(unsaved(device));
  find<DropDownSingleSelection>(page, "keyboardLayout")->comboBox()->activated(3);
  EXPECT_TRUE(holds(0, kLayout, 3));

  // Features: the OR of the ticked bits; unticking every bit writes 0.
  find<DropdownMultiSelection>(page, "devFeature0")->toggle(8);
  EXPECT_TRUE(holds(0, kDevFeature0, 0x08));
  auto* hid = find<DropdownMultiSelection>(page, "hidFeature0");
  // The keyboard starts with 0x03, mouse and media. Taking away 1 leaves 0x02, and taking away 2
  // leaves 0x00.
  EXPECT_EQ(hid->selectedValues(), (std::vector<int>{1, 2}));
  hid->toggle(1);
  EXPECT_TRUE(holds(0, kHidFeature0, 0x02));
  hid->toggle(2);
  EXPECT_TRUE(holds(0, kHidFeature0, 0x00));

  type(find<NumberOptions>(page, "lcdTimeout"), "90");
  EXPECT_TRUE(holds(0, kLcdTimeout, 90));
  type(find<NumberOptions>(page, "keyReleaseDelay"), "12");
  EXPECT_TRUE(holds(0, kReleaseDelay, 12));

  // Nothing is stored before Save; a page opened again shows what the device holds.
  EXPECT_EQ(stored(0, fw::kOptions).at(kLanguage), 1);
  // Leaving the page and coming back builds it anew and makes it read the record again. From here
  // on only the new element is used, not the earlier page pointer.
  frame->showPage(ConfigPage::keyConfig);
  frame->showPage(ConfigPage::deviceOption);
  auto* again = dynamic_cast<DeviceOptions*>(frame->pageElement());
  ASSERT_TRUE(processUntil([&] { return again->optionalBytes().has_value(); }));
  settle();
  EXPECT_EQ(find<DropDownSingleSelection>(again, "keyboardLanguage")->value(), 2);
  EXPECT_EQ(find<DropDownSingleSelection>(again, "keyboardLayout")->value(), 3);
  EXPECT_EQ(find<DropdownMultiSelection>(again, "devFeature0")->selectedValues(), std::vector<int>{8});
  EXPECT_TRUE(find<DropdownMultiSelection>(again, "hidFeature0")->selectedValues().empty());
  EXPECT_EQ(find<NumberOptions>(again, "lcdTimeout")->value(), 90);
  EXPECT_EQ(find<NumberOptions>(again, "keyReleaseDelay")->value(), 12);
}

TEST_F(OptionsPage, AFailedWriteIsShownAndTheRecordKeepsTheEdit) {
  DeviceOptions* page = open(plug("keypad").front());
  ASSERT_NE(page, nullptr);
  // Installed after the page has read its record, because the refusal answers each option request
  // from now on, reads as well as writes.
  firmware(0).on(fw::kOptions, [](const zuvi::testing::FirmwareRequest&) {
    return std::optional<zuvi::testing::FirmwareReply>(
        zuvi::testing::FirmwareReply{zuvi::testing::status::kReadOnly, {}});
  });
  find<DropDownSingleSelection>(page, "keyboardLayout")->comboBox()->activated(4);
  EXPECT_TRUE(processUntil([&] {
    return shortMessage(page) == "Failed to communicate with device";
  }));
  // The two sides differ on purpose: the page's record holds the chosen 4 while the device still
  // works at 0. The error message does not roll the choice back.
  EXPECT_EQ(page->optionalBytes()->keyboard_layout(), 4);
  EXPECT_EQ(working(0, fw::kOptions).at(kLayout), 0);
}

TEST_F(OptionsPage, AFeatureChangeClearsBitsTheMaskDoesNotOffer) {
  // 0x83 is 0x80 + 0x02 + 0x01, and the keypad's mask does not offer 0x80.
  DeviceOptions* page = open(plugProfile(keypadWithOptions("EDGE-MASK", [](auto& r) { r[kHidFeature0] = 0x83; })));
  ASSERT_NE(page, nullptr);
  auto* hid = find<DropdownMultiSelection>(page, "hidFeature0");
  EXPECT_EQ(hid->selectedValues(), (std::vector<int>{1, 2}));  // 0x80 is not offered
  hid->toggle(4);
  // The new value is built from the ticked bits 1, 2 and 4 alone. Had the old byte been changed in
  // place, 0x87 would arrive here.
  EXPECT_TRUE(holds(0, kHidFeature0, 0x07));
}

// While the thumb is dragged the record follows it and nothing goes to the
// device; the release writes the last position, once, also to a slow
// device.
TEST_F(OptionsPage, ADraggedSliderKeepsItsPositionInTheRecordAndWritesOnceWhenLetGo) {
  const ZuviDevice device = plug("lcd").front();
  DeviceOptions* page = open(device);
  ASSERT_NE(page, nullptr);
  auto* slider = find<QSlider>(page, "hkMultisampling");
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->maximum(), 3);
  // The start position matters: the drag below ends at 0, so its release is a real change and must
  // be written.
  EXPECT_EQ(slider->value(), 1);
  // Slowed only after the page is open, so the delay falls on the drag and not on the first reads.
  firmware(0).delay_replies(std::chrono::milliseconds(150));
  // Writes are compared with this count, so earlier traffic cannot affect the result.
  const std::size_t before = writesOf(fw::kOptions).size();
  // The callback runs at each position with the thumb still held. An assertion that fails inside
  // it leaves only the callback, not the test.
  page_test::dragSlider(slider, {2, 3, 0}, [&](int position) {
    // A full round trip to the device, so that a write wrongly sent at this position has time to
    // arrive before the writes are counted.
    ASSERT_TRUE(program_test::await(device.get_device_info()));
    settle();
    EXPECT_EQ(slider->value(), position);
    EXPECT_EQ(page->optionalBytes()->hk_multisampling(), position);
    EXPECT_EQ(find<QLabel>(page, "multisamplingValue")->text(), QString::number(position));
    EXPECT_EQ(writesOf(fw::kOptions).size(), before) << "written while held";
    EXPECT_FALSE(unsaved(device)) << "marked unsaved while held";
  });
  EXPECT_TRUE(holds(0, kMultisampling, 0));
  // Another round trip after the release; a second write following the first would show up in the
  // count below.
  ASSERT_TRUE(program_test::await(device.get_device_info()));
  settle();
  ASSERT_EQ(writesOf(fw::kOptions).size(), before + 1) << "one write, at the release";
  EXPECT_TRUE(unsaved(device));
}

// A drag that ends where it started is no edit: the slider dragged from 1
// to 3 and back to 1 and let go writes nothing and marks nothing unsaved,
// and the record holds 1 again.
TEST_F(OptionsPage, ASliderDraggedBackToWhereItWasTakenWritesNothing) {
  const ZuviDevice device = plug("lcd").front();
  DeviceOptions* page = open(device);
  ASSERT_NE(page, nullptr);
  auto* slider = find<QSlider>(page, "hkMultisampling");
  ASSERT_NE(slider, nullptr);
  ASSERT_EQ(slider->value(), 1);
  const std::size_t before = writesOf(fw::kOptions).size();
  // The thumb passes 2 and 3 and ends on the 1 it was taken from. The changes on the way must
  // leave neither a write nor an unsaved mark.
  page_test::dragSlider(slider, {2, 3, 2, 1});
  ASSERT_TRUE(program_test::await(device.get_device_info()));
  settle();
  EXPECT_EQ(slider->value(), 1);
  EXPECT_EQ(page->optionalBytes()->hk_multisampling(), 1);
  EXPECT_EQ(writesOf(fw::kOptions).size(), before);
  EXPECT_FALSE(unsaved(device));
}

// The slider's write is on its way and its next waits when a layout is
// chosen: the device ends with both, and no write of the record takes the
// choice back.
TEST_F(OptionsPage, AChoiceMadeWhileASliderWriteWaitsEndsWithBoth) {
  // Set before the product is plugged. Replies are held back below, and with a short limit the
  // pending write could time out and change the course of the test.
  timing.reply_limit = std::chrono::seconds(30);
  const ZuviDevice device = plug("lcd").front();
  DeviceOptions* page = open(device);
  ASSERT_NE(page, nullptr);
  auto* slider = find<QSlider>(page, "hkMultisampling");
  ASSERT_NE(slider, nullptr);
  const std::size_t before = writesOf(fw::kOptions).size();

  firmware(0).hold_replies();
  page_test::dragSlider(slider, {2});
  // The first write has reached the device but its reply is held, so the writer is still busy.
  // Only from this state does the second drag leave a write waiting behind it.
  ASSERT_TRUE(processUntil([&] { return writesOf(fw::kOptions).size() == before + 1; }));
  page_test::dragSlider(slider, {3});
  // Chosen while one write is unanswered and another waits. The record goes out as a whole, so a
  // waiting write with an old copy would carry the old layout.
  page_test::choose(page, "keyboardLayout", 3);
  firmware(0).release_replies();

  const auto both = [&] {
    const auto record = working(0, fw::kOptions);
    return record.at(kMultisampling) == 3 && record.at(kLayout) == 3;
  };
  ASSERT_TRUE(processUntil(both));
  // The state is reached once above and checked again after the remaining work has run; a late
  // write that undid one of the two bytes would be caught only by the second check.
  settle();
  EXPECT_TRUE(both());
  EXPECT_TRUE(unsaved(device));
}

TEST_F(OptionsPage, AutoFillTakesTheDesktopBoundsAndTheIconOpensTheHelpPicture) {
  // Keeps an X server named in the environment out of the test, so the desktop is the one the
  // compositor below describes.
  unsetenv("DISPLAY");
  // Together the two outputs reach from -1280 to 1920 and from 0 to 1080, the taller screen
  // deciding the bottom. The expected extents are therefore left 1280, top 0, right 1920, bottom
  // 1080.
  FakeWaylandCompositor compositor({
      {0, 0, 1920, 1080, 1, WL_OUTPUT_TRANSFORM_NORMAL},
      {-1280, 0, 1280, 1024, 1, WL_OUTPUT_TRANSFORM_NORMAL},  // left of the origin
  });
  // Skipped, not failed: without a socket the environment cannot run the test, which says nothing
  // about the page.
  if (!compositor.running()) GTEST_SKIP() << "no Wayland socket could be made";
  DeviceOptions* page = open(plug("keyboard").front());
  ASSERT_NE(page, nullptr);
  const std::size_t before = writesOf(fw::kOptions).size();
  find<QPushButton>(page, "autoFill")->click();
  // Waiting for the left extent is enough. All four travel in one record, so once it has arrived
  // the others can be read from the same copy.
  ASSERT_TRUE(processUntil([&] { return u16At(working(0, fw::kOptions), 28) == 1280; }));
  const auto record = working(0, fw::kOptions);
  EXPECT_EQ(u16At(record, 30), 0);     // top
  EXPECT_EQ(u16At(record, 0), 1920);   // right
  EXPECT_EQ(u16At(record, 2), 1080);   // bottom
  EXPECT_EQ(writesOf(fw::kOptions).size(), before + 1) << "written once";
  EXPECT_EQ(find<NumberOptions>(page, "pcScreenLeft")->value(), 1280);
  EXPECT_EQ(find<NumberOptions>(page, "pcScreenRight")->value(), 1920);

  type(find<NumberOptions>(page, "pcScreenBottom"), "1440");
  // Typed digit by digit, so the device may hold 1, 14 or 144 for a moment; the wait looks for the
  // finished number.
  EXPECT_TRUE(processUntil([&] { return u16At(working(0, fw::kOptions), 2) == 1440; }));

  // Must exist before the click, so that it receives the address the button opens.
  UrlRecorder urls;
  find<QToolButton>(page, "pcScreenRectInfo")->click();
  EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(AppSettings::pcScreenRectHelp)});
}

TEST_F(OptionsPage, TheSameUsbSpeedAsksNothingAnotherAsksToRebootAfterTheSave) {
  const ZuviDevice device = plug("keypad").front();
  DeviceOptions* page = open(device);
  ASSERT_NE(page, nullptr);
  auto* speed = find<DropDownSingleSelection>(page, "usbSpeed");
  EXPECT_EQ(speed->options().size(), 4u);

  const std::size_t before = writesOf(fw::kOptions).size();
  speed->comboBox()->activated(0);  // the speed in force, confirmed as it stands
  settle();
  // Gives an unwanted write time to reach the device before the count is compared.
  program_test::await(device.get_device_info());
  EXPECT_EQ(writesOf(fw::kOptions).size(), before);
  EXPECT_FALSE(unsaved(device));
  EXPECT_EQ(openDialog("rebootPrompt"), nullptr);

  // Cancel: the device keeps working at the new value without a restart.
  speed->comboBox()->activated(3);
  ASSERT_TRUE(processUntil([] { return openDialog("rebootPrompt") != nullptr; }));
  find<QPushButton>(openDialog("rebootPrompt"), "cancel")->click();
  // The speed is written whatever the answer to the prompt; the prompt decides only about saving
  // and restarting.
  EXPECT_TRUE(holds(0, kUsbSpeed, 3));
  settle();
  EXPECT_EQ(model(0).restarts(), 0);

  // Confirm: saved first, then restarted.
  speed->comboBox()->activated(1);
  ASSERT_TRUE(processUntil([] { return openDialog("rebootPrompt") != nullptr; }));
  find<QPushButton>(openDialog("rebootPrompt"), "confirm")->click();
  ASSERT_TRUE(processUntil([&] { return model(0).restarts() == 1; }));
  // Stored and working are both checked: the stored value proves that the save came before the
  // restart, and the working one what the device came back with.
  EXPECT_EQ(stored(0, fw::kOptions).at(kUsbSpeed), 1);
  EXPECT_EQ(working(0, fw::kOptions).at(kUsbSpeed), 1) << "the restarted device works at it";
  auto order = commandsWithData(0);
  // Guards the iterator arithmetic below, which steps back three places from the end.
  ASSERT_GE(order.size(), 3u);
  // Only the last three commands are compared, because the cancelled choice before them left an
  // option write of its own.
  EXPECT_EQ(std::vector<std::uint8_t>(order.end() - 3, order.end()),
            (std::vector<std::uint8_t>{fw::kOptions, fw::kSave, fw::kSystem}));
  EXPECT_FALSE(unsaved(device)) << "the save cleared the mark";
}

TEST_F(OptionsPage, AFailedSaveIsShownAndNothingRestarts) {
  DeviceOptions* page = open(plug("keyboard").front());
  ASSERT_NE(page, nullptr);
  // Only the save is refused; option writes still succeed. The speed therefore reaches the working
  // record as 2 while the stored one stays at 0.
  firmware(0).on(fw::kSave, [](const zuvi::testing::FirmwareRequest&) {
    return std::optional<zuvi::testing::FirmwareReply>(
        zuvi::testing::FirmwareReply{zuvi::testing::status::kReadOnly, {}});
  });
  find<DropDownSingleSelection>(page, "usbSpeed")->comboBox()->activated(2);
  ASSERT_TRUE(processUntil([] { return openDialog("rebootPrompt") != nullptr; }));
  find<QPushButton>(openDialog("rebootPrompt"), "confirm")->click();
  ASSERT_TRUE(processUntil([&] {
    return shortMessage(page) == "Save Failed";
  }));
  // The message alone does not prove that the flow has ended. A reboot wrongly sent after the
  // failure gets its chance here, before the restarts are counted.
  settle();
  EXPECT_EQ(model(0).restarts(), 0);
  const auto order = commandsWithData(0);
  EXPECT_EQ(std::count(order.begin(), order.end(), fw::kSystem), 0) << "no reboot was sent";
  EXPECT_EQ(working(0, fw::kOptions).at(kUsbSpeed), 2);
  EXPECT_EQ(stored(0, fw::kOptions).at(kUsbSpeed), 0);
}

TEST_F(OptionsPage, TheFirmwareIsLookedUpByTheSystemInformationsProductIdElseTheUsbOne) {
  struct Case {
    const char* serial;
    bool systemInfo;
    int expectedProductId;
  };
  const Case cases[] = {{"PID-SYSTEM", true, 0x0999}, {"PID-USB", false, 0x0101}};
  std::size_t asked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial);
    auto profile = zuvi::testing::small_keypad();
    profile.serial = c.serial;
    profile.system_info[14] = 0x99, profile.system_info[15] = 0x09;  // the product id it reports: 0x0999
    // With the command missing from its list the product offers no system information, so the page
    // falls back to the USB product id 0x0101, although the changed bytes are still in the
    // profile.
    if (!c.systemInfo) std::erase(profile.api_list, fw::kSystemInfo);
    ASSERT_NE(open(plugProfile(profile)), nullptr);
    // Each opened page asks twice and the list keeps growing, so the second case finds its lookups
    // at 2 and 3.
    ASSERT_EQ(site->asks.size(), asked + 2);
    EXPECT_EQ(site->asks[asked].productId, c.expectedProductId);
    EXPECT_EQ(site->asks[asked].modelCode, profile.model_code);
    asked += 2;
  }
}

TEST_F(OptionsPage, UpgradeButtonsFollowTheLookupsAndAskBeforeTheBootloader) {
  const ZuviDevice device = plug("keyboard").front();
  DeviceOptions* page = open(device);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(site->asks.size(), 2u);
  const auto& profile = model(0).profile();
  for (const auto& ask : site->asks) {
    EXPECT_EQ(ask.productId, profile.product_id);
    EXPECT_EQ(ask.modelCode, profile.model_code);
  }
  EXPECT_EQ(site->asks[0].channelBase, FirmwareChannels::firmwareStable());
  EXPECT_EQ(site->asks[1].channelBase, FirmwareChannels::firmwareNightly());

  auto* stable = find<QPushButton>(page, "upgradeStable");
  auto* nightly = find<QPushButton>(page, "upgradeNightly");
  // The lookups are still open because the test has not answered them yet.
  EXPECT_EQ(stable->text(), "Upgrade to stable Loading...");
  EXPECT_TRUE(stable->isEnabled()) << "the buttons never wait for the lookup";
  EXPECT_TRUE(nightly->isEnabled());

  site->answer(0, 0x1045, std::nullopt);  // 2.1.5 against the device's 2.1.3
  ASSERT_TRUE(processUntil([&] { return !page->firmwareVersions().lookupUnderWay; }));
  EXPECT_EQ(stable->text(), "Upgrade to stable 2.1.5");
  EXPECT_EQ(nightly->text(), "Upgrade to nightly N/A");
  EXPECT_TRUE(stable->isEnabled());
  EXPECT_TRUE(nightly->isEnabled());
  EXPECT_TRUE(find<QLabel>(page, "stableNewMark")->isVisible());
  EXPECT_FALSE(find<QLabel>(page, "nightlyNewMark")->isVisible());

  // Cancel sends nothing; Confirm sets the channel and enters the bootloader.
  stable->click();
  ASSERT_TRUE(processUntil([] { return openDialog("upgradeConfirm") != nullptr; }));
  // Only the start of the question is compared; the rest of its text is left open.
  EXPECT_TRUE(find<QLabel>(openDialog("upgradeConfirm"), "question")->text().startsWith("Upgrade to stable 2.1.5"));
  find<QPushButton>(openDialog("upgradeConfirm"), "cancel")->click();
  settle();
  // A cancelled question must leave no channel behind, or a later visit to the bootloader would
  // start from a choice the user took back.
  EXPECT_EQ(DeviceList::session(device)->pendingFirmwareChannel, FirmwareChannel::none);
  EXPECT_FALSE(model(0).in_bootloader());

  stable->click();
  ASSERT_TRUE(processUntil([] { return openDialog("upgradeConfirm") != nullptr; }));
  find<QPushButton>(openDialog("upgradeConfirm"), "confirm")->click();
  // Checked right after the click, without a wait: the channel has to be recorded before the
  // device leaves for its bootloader.
  EXPECT_EQ(DeviceList::session(device)->pendingFirmwareChannel, FirmwareChannel::stable);
  ASSERT_TRUE(processUntil([&] { return model(0).in_bootloader(); }));
}

TEST_F(OptionsPage, TheSameVersionIsNoNews) {
  DeviceOptions* page = open(plug("keyboard").front());
  ASSERT_NE(page, nullptr);
  // Stable equals the keyboard's own 0x1043, and nightly, 0x1047, is above it. Only a strictly
  // higher version earns the mark.
  site->answer(0, 0x1043, 0x1047);
  ASSERT_TRUE(processUntil([&] { return !page->firmwareVersions().lookupUnderWay; }));
  EXPECT_FALSE(find<QLabel>(page, "stableNewMark")->isVisible());
  EXPECT_TRUE(find<QLabel>(page, "nightlyNewMark")->isVisible());
  EXPECT_TRUE(find<QPushButton>(page, "upgradeNightly")->isEnabled());
}

// Offline, both buttons read "N/A" and still take the device to its
// bootloader: the upgrade page then offers what it can.
TEST_F(OptionsPage, WithoutAFirmwareSiteBothButtonsReadNAAndStillReachTheBootloader) {
  // Removed before the page opens, so its lookup finds no site at all and must end by itself.
  installFirmwareSite(nullptr);
  // Cleared together with the installation, since TearDown would otherwise go through the asks of
  // a site that was taken away.
  site = nullptr;
  const ZuviDevice device = plug("keypad").front();
  DeviceOptions* page = open(device);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(processUntil([&] { return !page->firmwareVersions().lookupUnderWay; }));
  auto* stable = find<QPushButton>(page, "upgradeStable");
  auto* nightly = find<QPushButton>(page, "upgradeNightly");
  EXPECT_EQ(stable->text(), "Upgrade to stable N/A");
  EXPECT_EQ(nightly->text(), "Upgrade to nightly N/A");
  EXPECT_TRUE(stable->isEnabled());
  ASSERT_TRUE(nightly->isEnabled());
  nightly->click();
  ASSERT_TRUE(processUntil([] { return openDialog("upgradeConfirm") != nullptr; }));
  find<QPushButton>(openDialog("upgradeConfirm"), "confirm")->click();
  EXPECT_EQ(DeviceList::session(device)->pendingFirmwareChannel, FirmwareChannel::nightly);
  EXPECT_TRUE(processUntil([&] { return model(0).in_bootloader(); }));
}

TEST_F(OptionsPage, LateAnswersForADeviceThatWasLeftAreDropped) {
  const auto devices = plug("keypad,keyboard");
  // Leaves the keypad's two lookups open at 0 and 1; opening the keyboard next adds its own at 2
  // and 3.
  ASSERT_NE(open(devices[0]), nullptr);
  ASSERT_EQ(site->asks.size(), 2u);
  DeviceOptions* page = open(devices[1]);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(site->asks.size(), 4u);
  EXPECT_EQ(site->asks[2].modelCode, model(1).profile().model_code);

  // Both versions are valid and differ from the keyboard's, so if they were accepted the buttons
  // would show them.
  site->answer(0, 0x0800, 0x0801);  // the keypad's, late
  settle();
  // Still waiting is the proof: the late answers must neither fill in versions nor end the lookup
  // of the page now shown.
  EXPECT_TRUE(page->firmwareVersions().lookupUnderWay);
  EXPECT_EQ(find<QPushButton>(page, "upgradeStable")->text(), "Upgrade to stable Loading...");

  site->answer(2, 0x1045, 0x1047);
  ASSERT_TRUE(processUntil([&] { return !page->firmwareVersions().lookupUnderWay; }));
  EXPECT_EQ(find<QPushButton>(page, "upgradeStable")->text(), "Upgrade to stable 2.1.5");
  EXPECT_EQ(find<QPushButton>(page, "upgradeNightly")->text(), "Upgrade to nightly 2.1.7");
}

TEST_F(OptionsPage, TextsFollowTheLanguageAndEditsStay) {
  DeviceOptions* page = open(plug("keypad").front());
  ASSERT_NE(page, nullptr);
  find<DropDownSingleSelection>(page, "keyboardLayout")->comboBox()->activated(2);
  // The edit must have reached the device before the language changes, so a value that survives
  // below is a finished write and not one still on its way.
  EXPECT_TRUE(holds(0, kLayout, 2));
  AppLocale::setLocate(QLocale("es"));
  settle();
  // Taken after the switch, so it holds the Spanish texts the page is compared with.
  const AppL10n spanish = AppL10n::of();
  EXPECT_EQ(find<QLabel>(page, "deviceFirmwareVersion")->text(), spanish.this_firmware_ver() + " 0.1.36");
  EXPECT_TRUE(find<QPushButton>(page, "upgradeStable")->text().startsWith(spanish.upgrade_firmware_stable()));
  EXPECT_EQ(find<DropDownSingleSelection>(page, "keyboardLayout")->value(), 2);
  // The locale applies to the whole process; without this the later tests would compare English
  // texts with Spanish ones.
  AppLocale::setLocate(std::nullopt);
}

TEST_F(OptionsPage, Screenshots) {
  int shot = 0;
  for (const char* product : {"keypad", "keyboard", "lcd"}) {
    DeviceOptions* page = open(plug(product).front());
    ASSERT_NE(page, nullptr);
    // Each product opened adds two lookups, so the answers start at 0, 2 and 4.
    site->answer(shot * 2, 0x1045, std::nullopt);
    ++shot;
    ASSERT_TRUE(processUntil([&] { return !page->firmwareVersions().lookupUnderWay; }));
    for (auto [width, layout] : {std::pair{1200, "wide"}, std::pair{800, "narrow"}}) {
      window()->resize(width, 860);
      settle();
      shoot(window(), QStringLiteral("device_options_%1_%2").arg(product, layout));
      // The foot of the page.
      auto* scroll = find<QScrollArea>(page, "optionsScroll");
      // The maximum depends on the window's width and the product's rows, so it is read anew for
      // each picture.
      scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
      shoot(window(), QStringLiteral("device_options_%1_%2_foot").arg(product, layout));
      // Back to the top, or the next width would begin with the foot of the page.
      scroll->verticalScrollBar()->setValue(0);
    }
    window()->resize(1200, 860);
  }
  // The dialogs are shown on the frame opened last, with callbacks that do nothing, so taking the
  // pictures neither saves nor restarts anything.
  shootDialog(QStringLiteral("device_options_reboot_prompt"),
              [this] { return showRebootPrompt(frame, [](bool) {}); });
  shootDialog(QStringLiteral("device_options_upgrade_confirm"), [this] {
    return showUpgradeConfirm(frame, QStringLiteral("Upgrade to stable 2.1.5"), /*unsaved=*/true, [](bool) {});
  });
}

}  // namespace
