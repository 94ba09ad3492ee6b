// The Test Device page against the emulated products: the drawn keys named
// by the device's function layer and in the language, taps sent to the
// device as its physical key status, the layer followed by the poll, a
// device without keys, and screenshots per product, wide and narrow, light
// and dark.
#include <QLabel>
#include <QTest>

#include "app/zuvi_driver_app.hpp"
#include "device_context/device_configuration.hpp"
#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/device_testing/device_testing.hpp"
#include "pages/device_testing/device_testing_model.hpp"
#include "pages/page_harness.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "themes/themes.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/keyboard/keyboard_geometry.hpp"
#include "widgets/keyboard/keyboard_key_style.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::api::zuvi_device::structures::KeyInfo;
using zuvi::api::zuvi_device::structures::RwBytes;
using zuvi::testing::Bytes;
namespace fw = zuvi::testing::fw_cmd;

class TestDevicePage : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // devMode is a static setting, so it is set for each test rather than taken over from
    // whichever test ran before.
    AppSettings::devMode = false;
    show(new QWidget);
    window()->resize(1200, 800);
  }

  // Opens the frame of `device` on the Test Device page and waits until the
  // page has drawn the keys.
  DeviceTesting* openTestPage(const ZuviDevice& device) {
    // Kept in the fixture because expectedLabels reads the profile count from the open frame. On
    // failure the function returns null, and callers must assert on that: gtest's ASSERT macros
    // need a void function, so they cannot be used in here.
    frame = page_test::openFrame(device, ConfigPage::deviceTesting);
    if (!frame) return nullptr;
    auto* page = dynamic_cast<DeviceTesting*>(frame->pageElement());
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    EXPECT_EQ(page->objectName(), "DeviceTesting");
    // The keyboard pointer is null until the keys have been read. If the wait runs out, the
    // failure is recorded but the page is still returned, with no keyboard to tap.
    EXPECT_TRUE(processUntil([&] { return page->keyboard() != nullptr; }));
    settle();
    return page;
  }

  static void tap(DeviceTesting* page, std::size_t key) {
    // The click goes to the centre of the box the keyboard itself reports for the key, so it hits
    // the key at whatever scale the layout chose. An index past the last key throws from at().
    Keyboard* keyboard = page->keyboard();
    QTest::mouseClick(keyboard, Qt::LeftButton, {}, keyboard->keyBox(page->keys().at(key)).center().toPoint());
  }

  static QStringList labelsOf(const DeviceTesting* page) {
    QStringList labels;
    for (const KeyHolder& key : page->keys()) labels.append(key->value()->label);
    return labels;
  }

  // The labels the device's key records give on `layer`, read from the model.
  QStringList expectedLabels(std::size_t product, int layer) {
    // Rebuilds the records from the emulated device's key table and names them with the same
    // keyLabels function that the model tests cover. The comparison therefore checks that the page
    // shows the right records, layer and language, not the naming itself. A frame must be open
    // before this is called.
    std::vector<KeyInfo> records;
    for (std::size_t i = 0; i < model(product).record_count(fw::kKeys); ++i)
      records.push_back(KeyInfo::new_(RwBytes::new_(model(product).record(fw::kKeys, std::uint8_t(i)))));
    return device_testing::keyLabels(AppL10n::of(), records, layer, frame->configuration().profileCount());
  }

  static QColor tappedColor() { return Themes::active().colors.onTertiaryFixedVariant; }
  static bool tapColoured(const KeyHolder& key) {
    // A key may have no style of its own; it then counts as not tapped.
    const auto& style = key->value()->style;
    return style && style->keyColor == tappedColor();
  }

  // Null until a page is opened, either by openTestPage or by a test that opens the frame itself.
  ConfigurationFrame* frame = nullptr;
};

TEST_F(TestDevicePage, ATappedKeyIsSentAsItsBitmapAndKeepsItsColour) {
  struct Tap {
    std::size_t key;
    Bytes bitmap;
  };
  // Each bitmap holds only the key just tapped, not the earlier ones: after key 8 of the lcd, key
  // 0 sends {0x01, 0x00} and not {0x01, 0x01}. Key 4 is bit 4 of byte 0, hence 0x10.
  const std::vector<std::pair<std::string, std::vector<Tap>>> products{
      {"lcd", {{8, {0x00, 0x01}}, {0, {0x01, 0x00}}, {4, {0x10, 0x00}}}},  // 9 keys: two bytes
      {"keypad", {{3, {0x08}}, {0, {0x01}}}},                              // 4 keys: one byte
  };
  const auto devices = plug("lcd,keypad");
  for (std::size_t product = 0; product < products.size(); ++product) {
    SCOPED_TRACE(products[product].first);
    DeviceTesting* page = openTestPage(devices[product]);
    ASSERT_NE(page, nullptr);
    // Grows by one bitmap per tap and is compared with the device's whole list of writes, so a
    // wrong order or a surplus write left by an earlier tap keeps the next comparison from
    // holding.
    std::vector<Bytes> sent;
    for (const Tap& t : products[product].second) {
      tap(page, t.key);
      sent.push_back(t.bitmap);
      EXPECT_TRUE(processUntil([&] { return model(product).key_status_writes() == sent; }))
          << "after tapping key " << t.key;
      EXPECT_TRUE(tapColoured(page->keys()[t.key]));
    }
    // Keys are only tapped here: none is ever selected, untapped keys keep
    // the keyboard's look.
    EXPECT_TRUE(page->keyboard()->selected()->empty());
    // Runs after the last tap, so it shows that a later tap does not take the colour from an
    // earlier one: on the lcd keys 0, 4 and 8 are all still coloured.
    for (std::size_t key = 0; key < page->keys().size(); ++key) {
      const bool wasTapped = std::any_of(products[product].second.begin(), products[product].second.end(),
                                         [&](const Tap& t) { return t.key == key; });
      EXPECT_EQ(tapColoured(page->keys()[key]), wasTapped) << "key " << key;
    }
  }
}

TEST_F(TestDevicePage, KeysAreRenamedWhenTheDeviceSwitchesLayerAndOnlyThen) {
  const ZuviDevice device = plug("keypad").front();
  DeviceTesting* page = openTestPage(device);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->fnLayer(), 0);
  EXPECT_EQ(labelsOf(page), expectedLabels(0, 0));
  // If both layers had the same names, the relabel checks below would prove nothing.
  ASSERT_NE(expectedLabels(0, 0), expectedLabels(0, 1));

  // Tapped before the layer changes, so that the key has a tap colour which the relabel could
  // lose.
  tap(page, 0);
  ASSERT_TRUE(processUntil([&] { return model(0).key_status_writes().size() == 1; }));

  // While the layer stays, the poll leaves the labels alone.
  KeyHolder marked = page->keys()[1];
  // A label no key record produces. A relabel would replace it, which makes an otherwise invisible
  // rewrite with the same names show up.
  marked->value()->label = QStringLiteral("marked");
  marked->notify();
  // The wait keeps the event loop running, so a poll that falls within these 350 ms and relabels
  // without a layer change would wipe the marker.
  QTest::qWait(350);
  EXPECT_EQ(marked->value()->label, "marked");

  model(0).switch_fn_layer(1);
  EXPECT_TRUE(processUntil([&] { return page->fnLayer() == 1; }));
  // Compares all labels, so the marked key must have got its real name back as well.
  EXPECT_EQ(labelsOf(page), expectedLabels(0, 1));
  EXPECT_TRUE(tapColoured(page->keys()[0])) << "a relabel keeps the tap colour";

  // Going back to layer 0 must count as a change like any other, not as a missing layer.
  model(0).switch_fn_layer(0);
  EXPECT_TRUE(processUntil([&] { return page->fnLayer() == 0; }));
  EXPECT_EQ(labelsOf(page), expectedLabels(0, 0));
}

TEST_F(TestDevicePage, KeyNamesFollowTheLanguage) {
  const ZuviDevice device = plug("keypad").front();
  DeviceTesting* page = openTestPage(device);
  ASSERT_NE(page, nullptr);
  // Taken before the switch, as the reference both for the translated names differing and for the
  // return at the end.
  const QStringList english = labelsOf(page);
  AppLocale::setLocate(QLocale("es"));
  settle();
  // expectedLabels asks for the current texts on each call, so it follows the language too. This
  // check alone would pass if neither side had changed, which is why the next one compares with
  // the first reading.
  EXPECT_EQ(labelsOf(page), expectedLabels(0, 0));
  EXPECT_NE(labelsOf(page), english) << "the layer key's name is translated";
  // Passing nullopt drops the chosen language; the labels must then be renamed a second time
  // without the page being reopened.
  AppLocale::setLocate(std::nullopt);
  settle();
  EXPECT_EQ(labelsOf(page), english);
}

TEST_F(TestDevicePage, ADeviceWithoutKeysShowsAnEmptyKeyboardAndStillFollowsTheLayer) {
  auto profile = zuvi::testing::small_keypad();
  // Only the key records go; the rest of the keypad's profile stays, so the device still opens
  // normally and still has layers to switch.
  profile.tables[fw::kKeys].records.clear();
  const ZuviDevice device = plugProfile(profile);
  DeviceTesting* page = openTestPage(device);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->keys().empty());
  EXPECT_TRUE(page->keyboard()->isVisible());
  // Having no keys is a normal result: the page must reach its content state and not stay loading.
  EXPECT_EQ(page->state(), DevicePage::State::content);
  // With no key under the pointer the click must not send a bitmap. Events are settled first, so
  // that a write it triggered has a chance to reach the model before the list is checked.
  QTest::mouseClick(page->keyboard(), Qt::LeftButton, {}, page->keyboard()->rect().center());
  settle();
  EXPECT_TRUE(model(0).key_status_writes().empty());
  model(0).switch_fn_layer(1);
  EXPECT_TRUE(processUntil([&] { return page->fnLayer() == 1; }));
}

TEST_F(TestDevicePage, ShowsLoadingUntilTheKeysArrive) {
  const ZuviDevice device = plug("keypad").front();
  // Opened by hand because openTestPage waits for the keyboard, and the state before that is what
  // matters here.
  ConfigurationFrame::open(device);
  frame = ConfigurationFrame::current();
  ASSERT_TRUE(processUntil([&] { return frame->pageElement() != nullptr; }));
  // The delay starts only once the first page exists and before the Test Device page is shown, so
  // it holds back that page's own reads rather than the opening of the frame.
  firmware(0).delay_replies(std::chrono::milliseconds(40));
  frame->showPage(ConfigPage::deviceTesting);
  auto* page = dynamic_cast<DeviceTesting*>(frame->pageElement());
  ASSERT_NE(page, nullptr);
  settle();
  auto* loading = find<QWidget>(page, "pageLoading");
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(loading->isVisible());
  EXPECT_EQ(find<QLabel>(page, "pageLoadingText")->text(), AppL10n::of().loading());
  EXPECT_EQ(page->keyboard(), nullptr);
  // The delay is lifted so the outstanding reads can finish. The loading widget must be hidden
  // rather than deleted at that point, since its pointer is read again below.
  firmware(0).delay_replies(std::chrono::milliseconds(0));
  EXPECT_TRUE(processUntil([&] { return page->keyboard() != nullptr; }));
  EXPECT_FALSE(loading->isVisible());
}

TEST_F(TestDevicePage, KeysGrowToAtMostOnePointSixTimesTheirNaturalSize) {
  constexpr double kLargest = 1.6 * keyboard_geometry::kNaturalKeySide;
  // The order matters: products below is matched to these devices by index.
  const auto devices = plug("keypad,keyboard,lcd");
  // The four keys in a row and the compact 3 x 3 pad are held at the cap;
  // the board of 68 fills the page's width before the cap binds.
  const std::pair<const char*, bool> products[] = {{"keypad", true}, {"keyboard", false}, {"lcd", true}};
  for (std::size_t product = 0; product < devices.size(); ++product) {
    SCOPED_TRACE(products[product].first);
    DeviceTesting* page = openTestPage(devices[product]);
    ASSERT_NE(page, nullptr);
    Keyboard* keyboard = page->keyboard();
    double largest = 0;
    for (const KeyHolder& key : page->keys()) {
      const QRectF box = keyboard->keyBox(key);
      // The shorter side counts, so a key that is wider than it is high does not look larger than
      // the cap just because of its width.
      largest = std::max(largest, std::min(box.width(), box.height()));
    }
    if (products[product].second) {
      // Half a pixel of slack absorbs rounding in the layout. The check works both ways: a key
      // well below the cap fails just like one above it.
      EXPECT_NEAR(largest, kLargest, 0.5);
    } else {
      EXPECT_LT(largest, kLargest);
    }
    // Growing the keys must not push the drawn outline past the widget's own rectangle.
    EXPECT_TRUE(QRectF(keyboard->rect()).contains(keyboard->placement().outer())) << "the keyboard is cut off";
  }
}

TEST_F(TestDevicePage, Screenshots) {
  const auto devices = plug("keypad,keyboard,lcd");
  const char* names[] = {"keypad", "keyboard", "lcd"};
  for (std::size_t product = 0; product < devices.size(); ++product) {
    DeviceTesting* page = openTestPage(devices[product]);
    ASSERT_NE(page, nullptr);
    // One key is tapped so that the pictures show the tap colour beside untouched keys.
    tap(page, 0);
    for (const auto& [width, layout] : {std::pair{1200, "wide"}, std::pair{900, "narrow"}}) {
      window()->resize(width, 800);
      settle();
      // Product and layout keep the names apart, for example device_testing_lcd_narrow.
      shoot(window(), QStringLiteral("device_testing_%1_%2").arg(names[product], layout));
    }
    // The inner loop ends at 900 wide; without this the next product's page would open in the
    // narrow window.
    window()->resize(1200, 800);
  }
}

}  // namespace
