// The LCD screen page against the emulated screen pad, whose firmware draws
// the layer its screen shows into its screen buffer: the layers read, an
// element added, edited, moved and deleted on every layer as the device
// then holds it, masks, the editor's controls per type, the gizmo and the
// position labels dragged, the preview showing the device's screen (and
// repainting only when it changed), a device without the fast report, the
// screen held in the chosen layer's mode and given back on close, on a save
// and to a device that was unplugged, and screenshots.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/img_codec/bgr565.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/profile_selector.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/hand_checks_fields.hpp"
#include "pages/lcd_screen/asset_layers.hpp"
#include "pages/lcd_screen/draggable_number.hpp"
#include "pages/lcd_screen/lcd_data_configuration.hpp"
#include "pages/lcd_screen/screen_config.hpp"
#include "pages/lcd_screen/screen_mode_forcing.hpp"
#include "pages/lcd_screen/screen_options.hpp"
#include "pages/lcd_screen/screen_stream.hpp"
#include "pages/layout_audit.hpp"
#include "pages/page_harness.hpp"
#include "pages/painted_text.hpp"
#include "services/device_list/device_list.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "widgets/common/color_picker/color_picker.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/common/profile_button.hpp"
#include "widgets/image_list/image_list.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/text_slots/text_slot_list.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::testing::Bytes;
using ScreenLayer = ScreenConfig::ScreenLayer;
namespace fw = zuvi::testing::fw_cmd;

// An element as the device holds it.
constexpr std::size_t kType = 0;
constexpr std::size_t kKey = 1;
constexpr std::size_t kEvent = 2;
constexpr std::size_t kMask = 3;
constexpr std::size_t kNumber = 4;  // a picture's number
constexpr std::size_t kMixing = 5;
constexpr std::size_t kDigits = 6;
constexpr std::size_t kX = 8;
constexpr std::size_t kY = 10;
constexpr std::size_t kColor = 12;
constexpr std::size_t kBackground = 14;
constexpr std::size_t kText = 20;
// The screen time-out in the options, the clock in the system information.
constexpr std::size_t kTimeout = 10;
constexpr std::size_t kClock = 8;
constexpr std::uint8_t kUserTimeout = 60;

int u16At(const Bytes& bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }
int i16At(const Bytes& bytes, std::size_t at) { return std::int16_t(u16At(bytes, at)); }
std::uint32_t u32At(const Bytes& bytes, std::size_t at) {
  return std::uint32_t(u16At(bytes, at)) | std::uint32_t(u16At(bytes, at + 2)) << 16;
}

std::uint8_t commandOf(ScreenLayer layer) { return static_cast<std::uint8_t>(layer); }

std::string nameOf(ScreenLayer layer) {
  switch (layer) {
    case ScreenLayer::bootup: return "Bootup";
    case ScreenLayer::main: return "Main";
    case ScreenLayer::sleep: return "Sleep";
  }
  return {};
}

class LcdScreenPage : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    show(new QWidget);
    window()->resize(1200, 800);
  }

  // Opens the screen pad's frame on the page and waits until it has read
  // the device and holds its screen in the main mode.
  ScreenConfig* open() {
    device = plug("lcd").front();
    return openOn(device);
  }
  // The same with element `index` of the main layer selected.
  ScreenConfig* openSelecting(int index) {
    ScreenConfig* page = open();
    if (page) select(page, ScreenLayer::main, index);
    return page;
  }
  ScreenConfig* openOn(const ZuviDevice& on) {
    frame = page_test::openFrame(on, ConfigPage::screenConfig);
    auto* page = page_test::loadedPage<ScreenConfig>(frame);
    if (!page) return nullptr;
    EXPECT_EQ(page->state(), DevicePage::State::content);
    EXPECT_TRUE(processUntil([&] { return page->forcing().started(); }));
    settle();
    return page;
  }

  Bytes held(ScreenLayer layer, int index) { return working(0, commandOf(layer), std::uint8_t(index)); }
  int timeout() { return working(0, fw::kOptions)[kTimeout]; }
  std::uint32_t clock() { return u32At(model(0).system_info(), kClock); }

  // Waits until the device holds an element for which `holds` is true.
  bool waitHeld(ScreenLayer layer, int index, const std::function<bool(const Bytes&)>& holds) {
    return processUntil([&] { return holds(held(layer, index)); });
  }

  static void chooseLayer(ScreenConfig* page, ScreenLayer layer) {
    QTest::mouseClick(page->options()->tab(layer), Qt::LeftButton);
    settle();
  }
  // A tap on the row's name, away from its dots.
  static void select(ScreenConfig* page, ScreenLayer layer, int index) {
    ElementRow* row = page->options()->list(layer)->row(index);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() - 8));
    settle();
  }
  static void choose(QWidget* root, const char* name, int value) {
    page_test::choose(root, name, value);
    settle();
  }
  static void type(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClicks(field, text);
    settle();
  }
  static void typeNumber(QWidget* root, const char* name, int value) {
    auto* number = find<NumberOptions>(root, QString::fromLatin1(name));
    ASSERT_NE(number, nullptr) << name;
    type(number->lineEdit(), QString::number(value));
  }
  // Presses on `widget` at `from`, moves the pointer by each of `moves` and
  // lets go; the pointer's screen position moves by exactly that, also
  // when the widget moves along.
  static void drag(QWidget* widget, QPoint from, const std::vector<QPoint>& moves) {
    const auto send = [widget](QEvent::Type kind, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
      QMouseEvent event(kind, QPointF(widget->mapFromGlobal(global)), QPointF(global), button, buttons,
                        Qt::NoModifier);
      QApplication::sendEvent(widget, &event);
    };
    QPoint at = widget->mapToGlobal(from);
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    for (QPoint move : moves) send(QEvent::MouseMove, at += move, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  // Shows another page in the frame; the screen page goes.
  void leavePage() {
    frame->showPage(ConfigPage::keyConfig);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The device's screen as its buffer holds it now.
  QImage deviceScreen() {
    const Bytes frameBytes = imageStores(0).frame();
    return BGR565Image::fromMemory(
        QByteArrayView(reinterpret_cast<const char*>(frameBytes.data()), qsizetype(frameBytes.size())),
        zuvi::testing::kLcdWidth, zuvi::testing::kLcdHeight);
  }
  bool previewShowsDevice(ScreenConfig* page) {
    return processUntil([&] { return page->stream()->frame() == deviceScreen(); });
  }
  // The RGB565 colour the preview shows at a pixel of the screen.
  static int previewAt(ScreenConfig* page, QPoint pixel) {
    const QColor shown = page->stream()->frame().pixelColor(pixel);
    return (shown.red() >> 3) << 11 | (shown.green() >> 2) << 5 | shown.blue() >> 3;
  }

  std::size_t screenPulls() {
    std::size_t pulls = 0;
    for (const auto& request : firmware(0).received()) pulls += request.cmd == fw::kScreenBuffer;
    return pulls;
  }

  ZuviDevice device;
  ConfigurationFrame* frame = nullptr;
};

TEST_F(LcdScreenPage, OpensOnMainWithTheDevicesLayersAndHoldsTheScreenThere) {
  ScreenConfig* page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->layer(), ScreenLayer::main);
  EXPECT_EQ(page->options()->shown(), ScreenLayer::main);
  EXPECT_TRUE(page->options()->tab(ScreenLayer::main)->selected());
  for (ScreenLayer layer : {ScreenLayer::bootup, ScreenLayer::main, ScreenLayer::sleep}) {
    SCOPED_TRACE(int(commandOf(layer)));
    const auto& elements = page->elements(layer);
    ASSERT_EQ(elements.size(), model(0).record_count(commandOf(layer)));
    AssetLayers* list = page->options()->list(layer);
    ASSERT_EQ(list->rowCount(), int(elements.size()));
    for (std::size_t i = 0; i < elements.size(); ++i) EXPECT_EQ(elements[i].into_vec(), held(layer, int(i)));
    EXPECT_EQ(list->row(0)->name(), "Pure Color");
    EXPECT_EQ(list->row(1)->name(), "ASCII Texts");
    EXPECT_EQ(list->row(2)->name(), layer == ScreenLayer::sleep ? "None" : "Built-in images");
  }
  // The rows are numbered by slot; each shows a dot per function layer.
  EXPECT_EQ(frame->configuration().fnLayerCount(), 3);
  const auto numbers = page->options()->list(ScreenLayer::main)->list()->findChildren<QLabel*>("slotNumber");
  ASSERT_FALSE(numbers.isEmpty());
  EXPECT_EQ(numbers.front()->text(), "#0");

  // Nothing selected yet.
  EXPECT_EQ(page->editor(), nullptr);
  auto* hint = find<QLabel>(page, "noLayer");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text(), "Select a layer to edit.");
  EXPECT_FALSE(page->stream()->gizmo()->isVisible());

  // The screen never sleeps while the page shows the main layer; the clock
  // is left alone.
  EXPECT_TRUE(processUntil([&] { return timeout() == 255; }));
  EXPECT_TRUE(writesOf(fw::kSystemInfo).empty());
  EXPECT_EQ(page->forcing().timer().interval(), 2000);
  EXPECT_TRUE(page->forcing().timer().isActive());

  // The preview shows what the device draws: the main layer's backdrop.
  EXPECT_TRUE(page->stream()->pulling());
  ASSERT_TRUE(previewShowsDevice(page));
  EXPECT_EQ(previewAt(page, {120, 100}), u16At(held(ScreenLayer::main, 0), kColor));
}

struct LayerRow {
  ScreenLayer layer;
  int freeSlot;  // an empty slot of the layer
};

void PrintTo(const LayerRow& row, std::ostream* out) { *out << nameOf(row.layer); }

class LayerEdits : public LcdScreenPage, public ::testing::WithParamInterface<LayerRow> {};

TEST_P(LayerEdits, AnElementIsAddedEditedMovedAndDeletedAsTheDeviceThenHoldsIt) {
  const auto [layer, slot] = GetParam();
  ScreenConfig* page = open();
  ASSERT_NE(page, nullptr);
  const std::uint8_t command = commandOf(layer);
  std::vector<Bytes> before;
  for (std::size_t i = 0; i < model(0).record_count(command); ++i) before.push_back(held(layer, int(i)));
  chooseLayer(page, layer);
  ASSERT_EQ(page->layer(), layer);
  EXPECT_EQ(held(layer, slot)[kType], 0);

  // Add: the empty slot becomes a red rectangle.
  select(page, layer, slot);
  ASSERT_NE(page->editor(), nullptr);
  EXPECT_TRUE(page->options()->list(layer)->row(slot)->selected());
  choose(page->editor(), "elementType", 1);
  ASSERT_TRUE(waitHeld(layer, slot, [](const Bytes& e) { return e[kType] == 1; }));
  EXPECT_EQ(page->options()->list(layer)->row(slot)->name(), "Pure Color");
  EXPECT_EQ(page->editor()->arguments(), (QStringList{"xy", "event", "color", "width", "height"}));
  typeNumber(page->editor(), "fillWidth", 40);
  typeNumber(page->editor(), "fillHeight", 20);
  auto* colour = find<ColorPicker>(page->editor(), "elementColor");
  ASSERT_NE(colour, nullptr);
  type(colour->field(), "#FF0000");

  // Edit: its place.
  auto* x = find<DraggableNumber>(page->editor(), "positionX");
  auto* y = find<DraggableNumber>(page->editor(), "positionY");
  ASSERT_NE(x, nullptr);
  type(x->field()->lineEdit(), "100");
  type(y->field()->lineEdit(), "50");
  ASSERT_TRUE(waitHeld(layer, slot, [](const Bytes& e) {
    return u16At(e, kNumber) == 40 && u16At(e, kNumber + 2) == 20 && u16At(e, kColor) == 0xF800 &&
           i16At(e, kX) == 100 && i16At(e, kY) == 50;
  }));
  // The device shows the layer being laid out, the rectangle over its backdrop.
  ASSERT_TRUE(processUntil([&] { return previewAt(page, {110, 60}) == 0xF800; }));

  // Move it to the top: the slots from there to where it was are written,
  // and now the backdrop covers it.
  TextSlotList* list = page->options()->list(layer)->list();
  QWidget* handle = list->handle(slot);
  const QPoint top = handle->mapFromGlobal(list->row(0)->mapToGlobal(QPoint(10, 2)));
  drag(handle, handle->rect().center(), {(top - handle->rect().center()) / 2, (top - handle->rect().center()) / 2});
  ASSERT_TRUE(waitHeld(layer, 0, [](const Bytes& e) { return e[kType] == 1 && i16At(e, kX) == 100; }));
  for (int i = 1; i <= slot; ++i)
    EXPECT_TRUE(waitHeld(layer, i, [&](const Bytes& e) { return e == before[std::size_t(i - 1)]; })) << i;
  EXPECT_EQ(page->selectedIndex(), 0);
  EXPECT_EQ(page->options()->list(layer)->row(0)->name(), "Pure Color");
  ASSERT_TRUE(processUntil([&] { return previewAt(page, {110, 60}) == u16At(before[0], kColor); }));
  // The moved element is edited in its new slot.
  x = find<DraggableNumber>(page->editor(), "positionX");
  ASSERT_NE(x, nullptr);
  type(x->field()->lineEdit(), "101");
  ASSERT_TRUE(waitHeld(layer, 0, [](const Bytes& e) { return i16At(e, kX) == 101; }));

  // Delete: the slot holds no element.
  choose(page->editor(), "elementType", 0);
  ASSERT_TRUE(waitHeld(layer, 0, [](const Bytes& e) { return e[kType] == 0; }));
  EXPECT_TRUE(page->editor()->arguments().isEmpty());
  EXPECT_EQ(page->options()->list(layer)->row(0)->name(), "None");

  // Only this layer's list was written.
  for (ScreenLayer other : {ScreenLayer::bootup, ScreenLayer::main, ScreenLayer::sleep}) {
    if (other == layer) continue;
    EXPECT_TRUE(writesOf(commandOf(other)).empty()) << nameOf(other);
  }
  EXPECT_TRUE(unsaved(device));
}

INSTANTIATE_TEST_SUITE_P(EveryLayer, LayerEdits,
                         ::testing::Values(LayerRow{ScreenLayer::bootup, 3}, LayerRow{ScreenLayer::main, 3},
                                           LayerRow{ScreenLayer::sleep, 2}),
                         [](const ::testing::TestParamInfo<LayerRow>& info) { return nameOf(info.param.layer); });

TEST_F(LcdScreenPage, ADotAndAnFnButtonToggleTheSameMaskBit) {
  ScreenConfig* page = open();
  ASSERT_NE(page, nullptr);
  ElementRow* row = page->options()->list(ScreenLayer::main)->row(1);
  QTest::mouseClick(row, Qt::LeftButton, {}, row->dotRect(2).center());
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) { return e[kMask] == 0x04; }));
  EXPECT_EQ(page->elements(ScreenLayer::main)[1].fn_mask(), 0x04);
  EXPECT_FALSE(row->selected()) << "a dot does not select";

  select(page, ScreenLayer::main, 1);
  ASSERT_NE(page->editor(), nullptr);
  auto* fn1 = find<ProfileButton>(page->editor(), "fnLayer1");
  auto* fn2 = find<ProfileButton>(page->editor(), "fnLayer2");
  ASSERT_NE(fn2, nullptr);
  EXPECT_TRUE(fn1->selected());
  EXPECT_FALSE(fn2->selected());
  EXPECT_EQ(find<ProfileButton>(page->editor(), "fnLayer3"), nullptr) << "three function layers";
  QTest::mouseClick(fn2, Qt::LeftButton);
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) { return e[kMask] == 0x00; }));
  settle();
  EXPECT_TRUE(fn2->selected());
  // A masked element is left out on the device's function layer.
  QTest::mouseClick(fn1, Qt::LeftButton);
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) { return e[kMask] == 0x02; }));
  model(0).switch_fn_layer(1);
  ASSERT_TRUE(previewShowsDevice(page));
  EXPECT_EQ(previewAt(page, {9, 9}), u16At(held(ScreenLayer::main, 0), kColor)) << "no caption on layer 1";
}

TEST_F(LcdScreenPage, TheEditorShowsTheControlsOfTheElementsType) {
  ScreenConfig* page = openSelecting(1);
  ASSERT_NE(page, nullptr);
  LcdDataConfiguration* editor = page->editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->arguments(), (QStringList{"xy", "event", "f_mixmod", "text_color", "str"}));
  EXPECT_EQ(find<QPlainTextEdit>(editor, "elementText")->toPlainText(), "main");
  EXPECT_EQ(find<DraggableNumber>(editor, "positionX")->value(), 8);
  EXPECT_EQ(find<QWidget>(editor, "elementKey"), nullptr) << "no key without an event";

  // A press counter counts 8 digits of a key.
  choose(editor, "elementType", 3);
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) { return e[kType] == 3 && e[kDigits] == 8; }));
  settle();
  EXPECT_EQ(page->editor(), editor) << "the editor stays";
  EXPECT_EQ(editor->arguments(), (QStringList{"xy", "digit", "f_mixmod", "text_color"}));
  for (const char* control : {"positionX", "elementKey", "digits", "background", "elementColor"})
    EXPECT_NE(find<QWidget>(editor, control), nullptr) << control;
  EXPECT_EQ(find<NumberOptions>(editor, "digits")->value(), 8);

  // Clear: only the function layers and the type.
  choose(editor, "elementType", 255);
  settle();
  EXPECT_TRUE(editor->arguments().isEmpty());
  EXPECT_EQ(find<QWidget>(editor, "positionX"), nullptr);
  EXPECT_NE(find<QWidget>(editor, "elementType"), nullptr);
  EXPECT_FALSE(page->stream()->gizmo()->isVisible()) << "a clear has no position";

  // Another selection keeps the editor and shows that element.
  const int builds = editor->builds();
  select(page, ScreenLayer::main, 0);
  EXPECT_EQ(page->editor(), editor);
  EXPECT_GT(editor->builds(), builds);
  EXPECT_EQ(editor->arguments(), (QStringList{"xy", "event", "color", "width", "height"}));
  EXPECT_EQ(find<NumberOptions>(editor, "fillWidth")->value(), zuvi::testing::kLcdWidth);
}

TEST_F(LcdScreenPage, ABackgroundTakesTheComplementOfTheTextColour) {
  ScreenConfig* page = openSelecting(1);
  ASSERT_NE(page, nullptr);
  type(find<ColorPicker>(page->editor(), "elementColor")->field(), "#FF0000");
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) { return u16At(e, kColor) == 0xF800; }));
  auto* background = find<QCheckBox>(page->editor(), "background");
  ASSERT_NE(background, nullptr);
  EXPECT_FALSE(background->isChecked());
  EXPECT_EQ(find<ColorPicker>(page->editor(), "backgroundColor"), nullptr);
  background->click();
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) {
    return e[kMixing] == 0 && u16At(e, kBackground) == 0x07FF;
  }));
  settle();
  auto* picker = find<ColorPicker>(page->editor(), "backgroundColor");
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->field()->text(), "#00FCF8");
  find<QCheckBox>(page->editor(), "background")->click();
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) {
    return e[kMixing] == 1 && u16At(e, kBackground) == 0x07FF;
  }));
  settle();
  EXPECT_EQ(find<ColorPicker>(page->editor(), "backgroundColor"), nullptr);
}

TEST_F(LcdScreenPage, DraggingAPositionLabelMovesByHalfThePointer) {
  ScreenConfig* page = openSelecting(1);
  ASSERT_NE(page, nullptr);
  auto* x = find<DraggableNumber>(page->editor(), "positionX");
  ASSERT_NE(x, nullptr);
  QLabel* label = x->label();
  drag(label, label->rect().center(), {{10, 0}});
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) { return i16At(e, kX) == 13; }));
  EXPECT_EQ(x->value(), 13);
  drag(label, label->rect().center(), {{-3, 0}});
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) { return i16At(e, kX) == 11; }));
  settle();
  // The gizmo follows.
  EXPECT_EQ(page->stream()->gizmo()->point(), QPoint(11 + 32, 8 + 32));

  // A number typed and applied is where the next drag starts.
  QLineEdit* field = x->field()->lineEdit();
  type(field, "40");
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) { return i16At(e, kX) == 40; }));
  drag(label, label->rect().center(), {{4, 0}});
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) { return i16At(e, kX) == 42; }));
  EXPECT_EQ(x->value(), 42);
  EXPECT_EQ(field->text(), "42");
}

TEST_F(LcdScreenPage, TheGizmoDragsTheElementAndItsWritesDoNotQueue) {
  ScreenConfig* page = openSelecting(1);
  ASSERT_NE(page, nullptr);
  PositionGizmo* gizmo = page->stream()->gizmo();
  ASSERT_TRUE(gizmo->isVisible());
  EXPECT_EQ(gizmo->point(), QPoint(8 + 32, 8 + 32));
  const std::size_t writesBefore = model(0).record_writes(fw::kLcdMain, 1);
  // Twenty moves at once: the first goes out, the newest follows.
  drag(gizmo, gizmo->rect().center(), std::vector<QPoint>(20, QPoint(1, -0)));
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) { return i16At(e, kX) == 28 && i16At(e, kY) == 8; }));
  settle();
  EXPECT_LT(model(0).record_writes(fw::kLcdMain, 1) - writesBefore, 20u);
  EXPECT_EQ(find<DraggableNumber>(page->editor(), "positionX")->value(), 28);
  EXPECT_EQ(gizmo->point(), QPoint(28 + 32, 8 + 32));
  // A drag of (+5, -3).
  drag(gizmo, gizmo->rect().center(), {{5, -3}});
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) { return i16At(e, kX) == 33 && i16At(e, kY) == 5; }));
}

TEST_F(LcdScreenPage, AKeyOfTheDeviceIsPickedFromItsDrawnKeys) {
  ScreenConfig* page = openSelecting(1);
  ASSERT_NE(page, nullptr);
  choose(page->editor(), "eventType", 1);
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) { return e[kEvent] == 1; }));
  settle();
  auto* key = find<QWidget>(page->editor(), "elementKey");
  ASSERT_NE(key, nullptr);
  QLineEdit* field = key->findChild<QLineEdit*>();
  EXPECT_EQ(field->text(), "0");
  QTest::mouseClick(field, Qt::LeftButton);
  QDialog* dialog = nullptr;
  ASSERT_TRUE(processUntil([&] { return (dialog = page_test::openDialog("deviceKeyDialog")) != nullptr; }));
  settle();
  auto* keyboard = dialog->findChild<Keyboard*>("deviceKeyboard");
  ASSERT_NE(keyboard, nullptr);
  grab(dialog, "lcd_screen_key_dialog");
  ASSERT_EQ(keyboard->keys().size(), 9u);
  ASSERT_EQ(keyboard->selected()->size(), 1u);
  EXPECT_EQ(keyboard->selected()->front()->value()->value, 0);
  QTest::mouseClick(keyboard, Qt::LeftButton, {}, keyboard->keyBox(keyboard->keys()[4]).center().toPoint());
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) { return e[kKey] == 4; }));
  EXPECT_TRUE(processUntil([] { return page_test::openDialog("deviceKeyDialog") == nullptr; }));
  settle();
  EXPECT_EQ(key->findChild<QLineEdit*>()->text(), "4");
  // The element shows only while its key is held: the caption is gone.
  ASSERT_TRUE(previewShowsDevice(page));
  EXPECT_EQ(previewAt(page, {9, 9}), u16At(held(ScreenLayer::main, 0), kColor));
}

// The key the field names, tapped again in its dialog, closes it as
// confirmed: nothing is written, the device stays saved.
TEST_F(LcdScreenPage, TheKeyShownPickedAgainWritesNothing) {
  ScreenConfig* page = openSelecting(1);
  ASSERT_NE(page, nullptr);
  choose(page->editor(), "eventType", 1);
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) { return e[kEvent] == 1; }));
  QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return !unsaved(device); }));
  settle();
  QLineEdit* field = find<QWidget>(page->editor(), "elementKey")->findChild<QLineEdit*>();
  const std::size_t writes = model(0).record_writes(fw::kLcdMain, 1);
  QTest::mouseClick(field, Qt::LeftButton);
  QDialog* dialog = nullptr;
  ASSERT_TRUE(processUntil([&] { return (dialog = page_test::openDialog("deviceKeyDialog")) != nullptr; }));
  settle();
  auto* keyboard = dialog->findChild<Keyboard*>("deviceKeyboard");
  ASSERT_EQ(keyboard->selected()->size(), 1u);
  const QPoint shown = keyboard->keyBox(keyboard->selected()->front()).center().toPoint();
  QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, keyboard->mapTo(dialog, shown));
  EXPECT_TRUE(processUntil([] { return page_test::openDialog("deviceKeyDialog") == nullptr; }));
  settle();
  program_test::await(device.get_device_info());
  EXPECT_EQ(model(0).record_writes(fw::kLcdMain, 1), writes);
  EXPECT_FALSE(unsaved(device));
  EXPECT_EQ(field->text(), "0");
}

TEST_F(LcdScreenPage, APictureIsPickedFromItsStore) {
  device = plug("lcd").front();
  Bytes picture = model(0).record(fw::kLcdMain, 2);
  picture[kNumber] = 3;  // a picture the built-in store does not hold
  model(0).set_record(fw::kLcdMain, 2, picture);
  ScreenConfig* page = openOn(device);
  ASSERT_NE(page, nullptr);
  select(page, ScreenLayer::main, 2);
  auto* images = find<ImageList>(page->editor(), "imageList");
  ASSERT_NE(images, nullptr);
  ASSERT_TRUE(processUntil([&] { return images->itemCount() == 1; }));
  QTest::mouseClick(images->item(0), Qt::LeftButton);
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 2, [](const Bytes& e) { return e[kNumber] == 0; }));
  // The device draws the picture (its diagonal in white) in the top right.
  ASSERT_TRUE(processUntil([&] { return previewAt(page, {zuvi::testing::kLcdWidth - 24 + 5, 8 + 5}) == 0xFFFF; }));
  EXPECT_EQ(previewAt(page, {zuvi::testing::kLcdWidth - 24 + 5, 8 + 6}), 0xF800);

  // A user picture comes from the user's store, empty on this device.
  choose(page->editor(), "elementType", 7);
  settle();
  images = find<ImageList>(page->editor(), "imageList");
  ASSERT_NE(images, nullptr);
  EXPECT_TRUE(processUntil([&] { return images->itemCount() == 0 && images->previewItem() == nullptr; }));
}

TEST_F(LcdScreenPage, ATextIsWrittenOnceItsFieldIsLeft) {
  ScreenConfig* page = openSelecting(1);
  ASSERT_NE(page, nullptr);
  auto* text = find<QPlainTextEdit>(page->editor(), "elementText");
  ASSERT_NE(text, nullptr);
  const std::size_t writes = model(0).record_writes(fw::kLcdMain, 1);
  text->setFocus();
  text->moveCursor(QTextCursor::End);
  QTest::keyClicks(text, " two");
  settle();
  EXPECT_EQ(model(0).record_writes(fw::kLcdMain, 1), writes) << "typing writes nothing";
  EXPECT_EQ(page->options()->list(ScreenLayer::main)->row(1)->element().str(), "main two");
  find<DraggableNumber>(page->editor(), "positionX")->field()->lineEdit()->setFocus();
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) {
    return std::string(e.begin() + kText, e.begin() + kText + 9) == std::string("main two\0", 9);
  }));
  EXPECT_EQ(text, find<QPlainTextEdit>(page->editor(), "elementText")) << "the field stays";
  // Passing through the field without typing writes nothing.
  settle();
  const std::size_t edits = model(0).record_writes(fw::kLcdMain, 1);
  text->setFocus();
  find<DraggableNumber>(page->editor(), "positionX")->field()->lineEdit()->setFocus();
  settle();
  EXPECT_EQ(model(0).record_writes(fw::kLcdMain, 1), edits);

}

// Typed one key at a time, as a keyboard of any layout delivers it.
void typeKeys(QWidget* field, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &release);
  }
}

// The text field takes no more than the element holds, as the text slots
// do: what it shows is what the device then holds.
TEST_F(LcdScreenPage, ATextTheElementCannotHoldIsNotTaken) {
  ScreenConfig* page = openSelecting(1);
  ASSERT_NE(page, nullptr);
  auto* text = find<QPlainTextEdit>(page->editor(), "elementText");
  ASSERT_NE(text, nullptr);
  const std::size_t room = held(ScreenLayer::main, 1).size() - kText;  // the terminator's byte included
  text->setFocus();
  text->selectAll();
  // "ä" takes two bytes.
  typeKeys(text, QString::fromUtf8("\xC3\xA4") + QString(int(room), QLatin1Char('x')));
  const QString taken = QString::fromUtf8("\xC3\xA4") + QString(int(room) - 3, QLatin1Char('x'));
  EXPECT_EQ(text->toPlainText(), taken);
  EXPECT_EQ(text->textCursor().position(), taken.size()) << "the cursor stays where the typing was";
  // Nor one typed at its start.
  text->moveCursor(QTextCursor::Start);
  typeKeys(text, QStringLiteral("y"));
  EXPECT_EQ(text->toPlainText(), taken);
  EXPECT_EQ(text->textCursor().position(), 0);
  find<DraggableNumber>(page->editor(), "positionX")->field()->lineEdit()->setFocus();
  const std::string bytes = taken.toStdString() + '\0';
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [&](const Bytes& e) {
    return std::string(e.begin() + kText, e.begin() + kText + std::ptrdiff_t(bytes.size())) == bytes;
  }));
  EXPECT_EQ(page->options()->list(ScreenLayer::main)->row(1)->element().str(), taken.toStdString());
}

// A number typed at the end of its range shows whole once it is left: the
// field is as wide as "-32768" needs.
TEST_F(LcdScreenPage, APositionAtTheEndOfItsRangeShowsWhole) {
  ScreenConfig* page = openSelecting(1);
  ASSERT_NE(page, nullptr);
  for (const char* name : {"positionX", "positionY"}) {
    SCOPED_TRACE(name);
    auto* number = find<DraggableNumber>(page->editor(), QString::fromLatin1(name));
    ASSERT_NE(number, nullptr);
    QLineEdit* line = number->field()->lineEdit();
    line->setFocus();
    type(line, QStringLiteral("-32768"));
    find<QPlainTextEdit>(page->editor(), "elementText")->setFocus();
    settle();
    EXPECT_EQ(line->text(), "-32768");
    EXPECT_TRUE(hand_checks::showsWhole(line)) << line->width() << " px wide";
  }
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) {
    return i16At(e, kX) == -32768 && i16At(e, kY) == -32768;
  }));
}

// The screen's colours have 16 bits: a colour typed shows as the one the
// device stores once its field is left.
TEST_F(LcdScreenPage, AColourShowsAsTheScreenStoresIt) {
  ScreenConfig* page = openSelecting(1);
  ASSERT_NE(page, nullptr);
  auto* colour = find<ColorPicker>(page->editor(), "elementColor");
  ASSERT_NE(colour, nullptr);
  colour->field()->setFocus();
  type(colour->field(), QStringLiteral("#123456"));
  find<DraggableNumber>(page->editor(), "positionX")->field()->lineEdit()->setFocus();
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) { return u16At(e, kColor) == 0x11AA; }));
  settle();
  colour = find<ColorPicker>(page->editor(), "elementColor");
  EXPECT_EQ(colour->field()->text(), "#103450");
  EXPECT_EQ(colour->color(), QColor(0x10, 0x34, 0x50));
}

TEST_F(LcdScreenPage, TheTextsFieldShowsItsFiveLinesWholeNarrowAndWide) {
  ScreenConfig* page = openSelecting(1);
  ASSERT_NE(page, nullptr);
  auto* text = find<QPlainTextEdit>(page->editor(), "elementText");
  ASSERT_NE(text, nullptr);
  text->setFocus();
  text->moveCursor(QTextCursor::End);
  for (const char* line : {"2", "3", "4", "5"}) {
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QString::fromLatin1(line));
  }
  ASSERT_EQ(text->document()->blockCount(), 5);
  for (int width : {700, 1920}) {
    SCOPED_TRACE(width);
    window()->resize(width, 800);
    settle();
    EXPECT_GE(text->viewport()->height(), 5 * text->fontMetrics().lineSpacing());
    EXPECT_EQ(text->verticalScrollBar()->maximum(), 0) << "nothing to scroll to";
    QTextCursor end(text->document());
    end.movePosition(QTextCursor::End);
    EXPECT_LE(text->cursorRect(end).bottom(), text->viewport()->height()) << "the fifth line whole";
  }
}

TEST_F(LcdScreenPage, ThePreviewRepaintsOnlyWhenTheScreenChanged) {
  ScreenConfig* page = open();
  ASSERT_NE(page, nullptr);
  ScreenStream* stream = page->stream();
  ASSERT_TRUE(previewShowsDevice(page));
  const int shown = stream->framesShown();
  // Ten more pulls of the same screen.
  const std::size_t pulls = screenPulls();
  ASSERT_TRUE(processUntil([&] { return screenPulls() >= pulls + 10; }));
  settle();
  EXPECT_EQ(stream->framesShown(), shown);

  // A new backdrop colour: the device draws it, the preview shows it.
  select(page, ScreenLayer::main, 0);
  type(find<ColorPicker>(page->editor(), "elementColor")->field(), "#00FF00");
  ASSERT_TRUE(processUntil([&] { return previewAt(page, {120, 100}) == 0x07E0; }));
  EXPECT_GT(stream->framesShown(), shown);

  // Pulls stop once the page is not shown.
  leavePage();
  settle();
  const std::size_t hidden = screenPulls();
  settle();
  QTest::qWait(100);
  EXPECT_LE(screenPulls(), hidden + 1);
}

TEST_F(LcdScreenPage, WithoutTheFastReportThePreviewSaysHowAndTheGizmoStillWrites) {
  zuvi::testing::DeviceProfile slow = zuvi::testing::lcd_device();
  slow.serial = "SCREEN-SLOW";
  slow.hispeed = false;
  device = plugProfile(slow);
  ScreenConfig* page = openOn(device);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->stream()->pulling());
  select(page, ScreenLayer::main, 1);
  PositionGizmo* gizmo = page->stream()->gizmo();
  drag(gizmo, gizmo->rect().center(), {{4, 6}});
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) { return i16At(e, kX) == 12 && i16At(e, kY) == 14; }));
  EXPECT_EQ(screenPulls(), 0u);
  EXPECT_TRUE(page->stream()->frame().isNull());
  grab(page->stream(), "lcd_screen_preview_without_fast_report");
}

TEST_F(LcdScreenPage, EachLayerHoldsTheScreenInItsModeAndTheDeviceShowsIt) {
  ScreenConfig* page = open();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(processUntil([&] { return timeout() == 255; }));
  const auto backdrop = [&](ScreenLayer layer) { return u16At(held(layer, 0), kColor); };

  // Boot-up: the time-out goes back, the clock to 0, again every 3 seconds.
  chooseLayer(page, ScreenLayer::bootup);
  EXPECT_TRUE(processUntil([&] { return timeout() == kUserTimeout && clock() == 0; }));
  EXPECT_EQ(page->forcing().timer().interval(), 3000);
  EXPECT_TRUE(page->forcing().timer().isActive());
  EXPECT_TRUE(processUntil([&] { return previewAt(page, {120, 100}) == backdrop(ScreenLayer::bootup); }));

  // Sleep: the screen sleeps at once, the clock comes back as it would read.
  chooseLayer(page, ScreenLayer::sleep);
  EXPECT_TRUE(processUntil([&] { return timeout() == 0 && clock() >= zuvi::testing::kLcdClockSeconds; }));
  EXPECT_FALSE(page->forcing().timer().isActive());
  EXPECT_TRUE(processUntil([&] { return previewShowsDevice(page) && previewAt(page, {9, 9}) == 0xFFFF; }));

  // Back to main: the element selected there is selected again; the tab
  // that is shown already forces nothing.
  chooseLayer(page, ScreenLayer::main);
  EXPECT_TRUE(processUntil([&] { return timeout() == 255; }));
  select(page, ScreenLayer::main, 2);
  chooseLayer(page, ScreenLayer::bootup);
  EXPECT_FALSE(page->selected.value().has_value());
  chooseLayer(page, ScreenLayer::main);
  ASSERT_TRUE(page->selected.value().has_value());
  EXPECT_EQ(page->selectedIndex(), 2);
  // The device may still hold 255 before the boot-up's write lands: the
  // count starts once the writes on their way are answered.
  EXPECT_TRUE(processUntil([&] { return DeviceList::work(device)->earlierWorkDone().is_ready() && timeout() == 255; }));
  settle();
  const std::size_t optionWrites = writesOf(fw::kOptions).size();
  chooseLayer(page, ScreenLayer::main);
  EXPECT_EQ(page->selectedIndex(), 2);
  settle();
  EXPECT_EQ(writesOf(fw::kOptions).size(), optionWrites);
}

struct ClosingRow {
  ScreenLayer layer;  // shown when the page closes
};

void PrintTo(const ClosingRow& row, std::ostream* out) { *out << nameOf(row.layer); }

class ClosingGivesBack : public LcdScreenPage, public ::testing::WithParamInterface<ClosingRow> {};

TEST_P(ClosingGivesBack, TheUsersTimeoutAndClock) {
  ScreenConfig* page = open();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(processUntil([&] { return timeout() == 255; }));
  // Left at once after the layer is chosen, while the writes of its mode
  // are on their way.
  QTest::mouseClick(page->options()->tab(GetParam().layer), Qt::LeftButton);
  leavePage();
  EXPECT_TRUE(processUntil([&] { return timeout() == kUserTimeout && clock() >= zuvi::testing::kLcdClockSeconds; }));
}

INSTANTIATE_TEST_SUITE_P(OnEveryLayer, ClosingGivesBack,
                         ::testing::Values(ClosingRow{ScreenLayer::bootup}, ClosingRow{ScreenLayer::main},
                                           ClosingRow{ScreenLayer::sleep}),
                         [](const ::testing::TestParamInfo<ClosingRow>& info) { return nameOf(info.param.layer); });

TEST_F(LcdScreenPage, ASaveStoresTheUsersTimeoutAndTheScreenIsHeldAgain) {
  ScreenConfig* page = open();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(processUntil([&] { return timeout() == 255; }));
  select(page, ScreenLayer::main, 1);
  type(find<DraggableNumber>(page->editor(), "positionX")->field()->lineEdit(), "20");
  ASSERT_TRUE(waitHeld(ScreenLayer::main, 1, [](const Bytes& e) { return i16At(e, kX) == 20; }));
  QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return !unsaved(device); }));
  EXPECT_EQ(stored(0, fw::kOptions)[kTimeout], kUserTimeout);
  EXPECT_EQ(i16At(stored(0, fw::kLcdMain, 1), kX), 20);
  EXPECT_TRUE(processUntil([&] { return timeout() == 255; }));
}

TEST_F(LcdScreenPage, TheModeWritesKeepTheProfileAndTheOptionsTheDeviceHolds) {
  ScreenConfig* page = open();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(processUntil([&] { return timeout() == 255; }));
  // Another profile, chosen in the frame; another option, on the device.
  QTest::mouseClick(frame->profileButtons()->buttons()[1], Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return model(0).selected_profile() == 1; }));
  constexpr std::size_t kReleaseDelay = 8;
  Bytes options = working(0, fw::kOptions);
  options[kReleaseDelay] = 9;
  model(0).set_record(fw::kOptions, 0, options);

  chooseLayer(page, ScreenLayer::bootup);
  ASSERT_TRUE(processUntil([&] { return clock() == 0 && timeout() == kUserTimeout; }));
  chooseLayer(page, ScreenLayer::sleep);
  ASSERT_TRUE(processUntil([&] { return timeout() == 0; }));
  EXPECT_EQ(model(0).selected_profile(), 1);
  EXPECT_EQ(working(0, fw::kOptions)[kReleaseDelay], 9);
}

TEST_F(LcdScreenPage, ADeviceUnpluggedWhileItsScreenIsHeldComesBackWithTheUsersValues) {
  ScreenConfig* page = open();
  ASSERT_NE(page, nullptr);
  chooseLayer(page, ScreenLayer::bootup);
  ASSERT_TRUE(processUntil([&] { return clock() == 0; }));
  chooseLayer(page, ScreenLayer::sleep);
  ASSERT_TRUE(processUntil([&] { return timeout() == 0 && clock() >= zuvi::testing::kLcdClockSeconds; }));
  // Saved while the screen is held asleep.
  QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return !unsaved(device) && timeout() == 0; }));
  EXPECT_EQ(stored(0, fw::kOptions)[kTimeout], kUserTimeout);

  // Unplugged, the frame and the page go; the device loses its power.
  unplug(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  settle();
  EXPECT_EQ(ConfigurationFrame::current(), nullptr);
  model(0).power_cycle();
  replug(0);
  EXPECT_EQ(timeout(), kUserTimeout);
  EXPECT_EQ(clock(), zuvi::testing::kLcdClockSeconds);
}

TEST_F(LcdScreenPage, TheHintBeforeAnElementIsChosenFollowsTheLanguage) {
  ScreenConfig* page = open();
  ASSERT_NE(page, nullptr);
  auto* hint = find<QLabel>(page, "noLayer");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text(), AppL10n::of().no_layer());
  const QString english = hint->text();
  AppLocale::setLocate(QLocale(QLocale::Russian));
  settle();
  EXPECT_EQ(hint->text(), AppL10n::of().no_layer());
  EXPECT_NE(hint->text(), english);
  AppLocale::setLocate(std::nullopt);
}

TEST_F(LcdScreenPage, EveryTypesNameStandsWholeInItsRowInEveryLanguage) {
  ScreenConfig* page = openSelecting(2);
  ASSERT_NE(page, nullptr);
  for (const char* language : {"en", "es", "ru", "vi", "zh"}) {
    AppLocale::setLocate(QLocale(QString::fromLatin1(language)));
    settle();
    for (int type : {0, 1, 2, 3, 4, 6, 7, 255}) {
      choose(page->editor(), "elementType", type);
      // (Asked for again each time: a failed write reloads the page.)
      ElementRow* row = page->options()->list(ScreenLayer::main)->row(2);
      ASSERT_NE(row, nullptr);
      SCOPED_TRACE(row->name().toStdString());
      QString shown;
      for (const layout_audit::PaintedText& text : layout_audit::paintedTexts(row)) {
        EXPECT_TRUE(text.room.contains(text.box)) << text.text.toStdString();
        if (text.text != QStringLiteral("Fn:")) shown += text.text + QLatin1Char(' ');
      }
      EXPECT_EQ(shown.simplified(), row->name());
    }
  }
  AppLocale::setLocate(std::nullopt);
}

// Every choice the editor's drop-downs offer would read whole once chosen
// (the audit tries each), in a narrow and a wide window: the longest names
// are Russian.
TEST_F(LcdScreenPage, EveryChoiceOfTheEditorShowsWhole) {
  ScreenConfig* page = openSelecting(2);
  ASSERT_NE(page, nullptr);
  const auto expectWhole = [&](const std::string& what) {
    const QRect editor(page->editor()->mapTo(window(), QPoint()), page->editor()->size());
    for (const layout_audit::Finding& finding : layout_audit::audit(window())) {
      if (finding.rect.intersects(editor)) {
        ADD_FAILURE() << what << ": " << layout_audit::describe(finding).toStdString();
      }
    }
  };
  for (const char* language : {"en", "ru"}) {
    AppLocale::setLocate(QLocale(QString::fromLatin1(language)));
    for (int width : {layout_audit::kNarrowestWidth, 1200}) {
      window()->resize(width, 800);
      settle();
      for (int type : {0, 1, 2, 3, 4, 6, 7, 255}) {
        choose(page->editor(), "elementType", type);
        expectWhole(std::string(language) + " " + std::to_string(width) + " type " + std::to_string(type));
      }
    }
  }
  AppLocale::setLocate(std::nullopt);
}

TEST_F(LcdScreenPage, WorksInA700PxWindowWithEveryEditor) {
  ScreenConfig* page = open();
  ASSERT_NE(page, nullptr);
  const auto fits = [&](const char* what) {
    SCOPED_TRACE(what);
    page_test::expectNarrowsTo700(window(), page);
    for (QWidget* part : page->findChildren<QWidget*>())
      if (part->isVisible()) {
        EXPECT_GE(part->width(), part->minimumWidth()) << part->objectName().toStdString();
      }
    const QRect shown(page->mapTo(window(), QPoint()), page->size());
    for (QWidget* part : {static_cast<QWidget*>(page->options()), static_cast<QWidget*>(page->stream())})
      EXPECT_TRUE(shown.contains(QRect(part->mapTo(window(), QPoint()), part->size())));
    // The editor scrolls only up and down: its column fits across.
    if (auto* column = find<QWidget>(page, "lcdElementColumn")) {
      EXPECT_LE(column->width(), column->parentWidget()->width());
    }
  };
  fits("nothing selected");
  for (int index : {0, 1, 2}) {
    select(page, ScreenLayer::main, index);
    fits("an element");
  }
  select(page, ScreenLayer::main, 1);
  choose(page->editor(), "elementType", 3);
  fits("a press counter with its keys");
}

TEST_F(LcdScreenPage, Screenshots) {
  ScreenConfig* page = open();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(previewShowsDevice(page));
  shoot(window(), "lcd_screen_nothing_selected");
  select(page, ScreenLayer::main, 1);
  for (const auto& [width, layout] : {std::pair{1200, "wide"}, std::pair{900, "narrow"}}) {
    window()->resize(width, 800);
    settle();
    shoot(window(), QStringLiteral("lcd_screen_text_%1").arg(layout));
  }
  window()->resize(1200, 800);
  select(page, ScreenLayer::main, 2);
  ASSERT_TRUE(processUntil([&] { return find<ImageList>(page->editor(), "imageList")->itemCount() == 1; }));
  shoot(window(), "lcd_screen_picture");
  select(page, ScreenLayer::main, 0);
  shoot(window(), "lcd_screen_pure_color");
  chooseLayer(page, ScreenLayer::bootup);
  ASSERT_TRUE(processUntil([&] { return previewAt(page, {120, 100}) == u16At(held(ScreenLayer::bootup, 0), kColor); }));
  shoot(window(), "lcd_screen_bootup");
}

}  // namespace
