// The drawn keyboard of the emulated products as a key page lays it out: the
// layer strip above the keyboard, both in the drag-box overlay, with labels
// of the device's bindings. Screenshots in light and dark, wide and narrow,
// turned; checks that every key lies on the body, no two keys overlap and
// every label fits its key.
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "device_context/device_configuration.hpp"
#include "keyboard/keyboard_test_support.hpp"
#include "logic/keys/key_names.hpp"
#include "pages/page_harness.hpp"
#include "widgets/common/dragbox_overlay.hpp"
#include "widgets/keyboard/fn_layers.hpp"
#include "widgets/keyboard/key_layouts_builder.hpp"
#include "widgets/keyboard/key_text.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/keyboard/keyboard_utility.hpp"

namespace {

using keyboard_test::Bytes;
using keyboard_test::RwBytes;
using page_test::processUntil;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::api::zuvi_device::structures::AdvancedKeyBinding;
using zuvi::api::zuvi_device::structures::AnalogKeyInfo2;
using zuvi::api::zuvi_device::structures::KeyInfo;

class KeyboardScreens : public page_test::PageTest {
 protected:
  // Loads the product's keys and shows them as the key page does.
  void open(const std::string& product, UsbPorts ports = {{0, 30}, {0, 70}}) {
    device = plug(product).front();
    records = program_test::await(device.get_key_infos());
    ASSERT_FALSE(records.empty());
    keys = holdKeys(KeyLayoutsBuilder::fromKeyInfos(records));
    relabel(0);

    page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 8, 8, 8);
    const int layers = int(records.front().key_fn().size());
    DeviceConfiguration& context = openContext(device);
    if (layers > 1) {
      auto* strip = new FnLayers(layers, [this](int layer) { relabel(layer); }, {&context.fnLayer, {}});
      column->addWidget(strip);
    }
    keyboard = new Keyboard(keys, selected,
                            {.selectionLimit = {{0, {1, int(records.size())}}},
                             .needCtrlToMultiSelect = true,
                             .enableDeviceKeyFeedback = true,
                             .deviceKeys = &context.keyStatus,
                             .usbPortPositions = std::move(ports)});
    column->addWidget(keyboard);
    overlay = new DragboxOverlay(
        page, [this](QPoint start, QPoint end) { keyboard->dragboxRange().set(Keyboard::DragBox{start, end}); },
        [this] { keyboard->setRotation(keyboard->rotation() + 1); });
    show(overlay);
  }

  void relabel(int layer) {
    const AppL10n l10n = AppL10n::of();
    KeyboardUtility::setKeylayoutInfos(marks, layer, records, keys, {l10n, {}, 2}, Themes::active().colors, analogs);
    for (const KeyHolder& key : keys) key->notify();
  }

  // Keys on the body, apart from each other, labels whole.
  void expectTidy() {
    const QRectF body = keyboard->placement().body();
    EXPECT_TRUE(keyboard->rect().contains(keyboard->placement().outer().toAlignedRect()))
        << "the keyboard is cut off";
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const QRectF box = keyboard->keyBox(keys[i]);
      EXPECT_TRUE(body.contains(box)) << "key " << i << " leaves the body";
      for (std::size_t j = i + 1; j < keys.size(); ++j)
        EXPECT_FALSE(box.intersects(keyboard->keyBox(keys[j]))) << "keys " << i << " and " << j << " overlap";
      const QString& label = keys[i]->value()->label;
      const FittedText fitted = fitKeyText(label, keyboard->font(), 14, box.adjusted(3, 3, -3, -3).size());
      // Broken into lines maybe, but every character is there, unless even
      // the smallest text size cannot hold the label: then an ellipsis marks
      // the cut.
      const auto letters = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
      const QString shown = fitted.lines.join(QString());
      if (letters(shown) == letters(label)) continue;
      EXPECT_EQ(fitted.font.pixelSize(), kKeyTextMinPixels) << "the label of key " << i << " is cut";
      EXPECT_TRUE(shown.contains(QChar(0x2026))) << "the label of key " << i << " is cut without a mark";
    }
  }

  ZuviDevice device;
  std::vector<KeyInfo> records;
  std::vector<AdvancedKeyMark> marks;
  std::vector<AnalogKeyInfo2> analogs;
  KeyHolders keys;
  Keyboard::SelectedKeys selected = std::make_shared<KeyHolders>();
  QWidget* page = nullptr;
  DragboxOverlay* overlay = nullptr;
  Keyboard* keyboard = nullptr;
};

AdvancedKeyBinding slotOf(int mode, int firstUsage, int secondUsage) {
  Bytes bytes(48, 0);
  bytes[0] = std::uint8_t(mode);
  bytes[9] = std::uint8_t(firstUsage);
  bytes[17] = std::uint8_t(secondUsage);
  return AdvancedKeyBinding::new_(RwBytes::new_(bytes));
}

TEST_F(KeyboardScreens, Keypad) {
  open("keypad");
  expectTidy();
  shoot(window(), QStringLiteral("keyboard_keypad"));

  overlay->rotateButton()->click();
  page_test::settle();
  EXPECT_EQ(keyboard->rotation(), 1);
  expectTidy();
  shoot(window(), QStringLiteral("keyboard_keypad_turned"));
}

TEST_F(KeyboardScreens, FullKeyboardWithMarksSelectionAndAPressedKey) {
  // A mod-tap on key 1, an SOCD on A and D (keys 31 and 33), key 2 not
  // calibrated.
  marks = {{0, 1, std::nullopt, slotOf(2, 0x04, 0xE1)}, {0, 31, 33, slotOf(3, 0x04, 0x07)}};
  for (int i = 0; i < 68; ++i) {
    Bytes bytes(24, 0);
    bytes[6] = i == 2 ? 0 : 0x48;  // max_value
    bytes[7] = i == 2 ? 0 : 0x0D;
    analogs.push_back(AnalogKeyInfo2::new_(RwBytes::new_(bytes)));
  }
  open("keyboard", {{0, 10}, {3, 50}});
  expectTidy();
  QTest::mouseClick(keyboard, Qt::LeftButton, {}, keyboard->keyBox(keys[20]).center().toPoint());
  QTest::keyPress(keyboard, Qt::Key_Control);
  QTest::mouseClick(keyboard, Qt::LeftButton, {}, keyboard->keyBox(keys[21]).center().toPoint());
  QTest::keyRelease(keyboard, Qt::Key_Control);
  EXPECT_EQ(selected->size(), 2u);
  firmware(0).broadcast({0x10, 35});
  ASSERT_TRUE(processUntil([&] { return keys[35]->value()->pressed; }));
  shoot(window(), QStringLiteral("keyboard_full"));

  // The device's layer key moves the strip and the labels follow.
  const QString layer1 = KeyNames::buildKeyName(AppL10n::of(), KeyboardUtility::bindingOn(records[0], 1), 2);
  ASSERT_NE(keys[0]->value()->label, layer1);
  model(0).switch_fn_layer(1);
  ASSERT_TRUE(processUntil([&] { return keys[0]->value()->label == layer1; }));
  expectTidy();
  grab(window(), QStringLiteral("keyboard_full_layer1_light"));

  window()->resize(800, 700);
  page_test::settle();
  expectTidy();
  shoot(window(), QStringLiteral("keyboard_full_narrow"));

  window()->resize(1200, 800);
  overlay->rotateButton()->click();
  page_test::settle();
  expectTidy();
  shoot(window(), QStringLiteral("keyboard_full_turned"));
}

TEST_F(KeyboardScreens, PadWithAScreen) {
  open("lcd", {{2, 50}});
  expectTidy();
  shoot(window(), QStringLiteral("keyboard_lcd_pad"));
}

}  // namespace
