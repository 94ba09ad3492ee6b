// The key palette and the single-key field: the rows made for a device (layer
// and script keys), the palette's groups against an emulated keyboard with
// gaps in its script names, taps, drags that end dropped nowhere or on a
// drawn key that accepts the row, an answer after the palette is gone, and
// the field that names a physical key and captures another.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include "device_context/device_configuration.hpp"
#include "keyboard/keyboard_test_support.hpp"
#include "logic/keys/palette_rows.hpp"
#include "pages/page_harness.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "widgets/common/expandable_section.hpp"
#include "widgets/common/physical_key_names.hpp"
#include "widgets/common/single_key_capture.hpp"
#include "widgets/keyboard/key_draggable_list.hpp"
#include "widgets/keyboard/key_overlay.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/keyboard/keyboard_key.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"
#include "zuvi/api/zuvi_device/structures/string_content.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::api::zuvi_device::structures::KeyData;
using zuvi::api::zuvi_device::structures::RwBytes;
using zuvi::api::zuvi_device::structures::StringContent;
namespace fw = zuvi::testing::fw_cmd;

// Builds an expected row through the same factory for palette keys, so the tests can compare whole
// rows; reading the label as UTF-8 keeps names outside ASCII intact.
KeyLayout row(const char* label, std::int64_t mode, std::int64_t value) {
  return KeyLayout::paletteKey(QString::fromUtf8(label), mode, value);
}

TEST(PaletteRows, LayerKeysPerFunctionLayerTogglesFirst) {
  // The mode tells the two kinds apart and the value is the layer, so 3 layers give 6 rows: 128
  // with 0 to 2, then 129 with 0 to 2. An unknown count and a count of 0 both give none.
  EXPECT_EQ(palette_rows::layerRows(3),
            (QList<KeyLayout>{row("TgFn0", 128, 0), row("TgFn1", 128, 1), row("TgFn2", 128, 2), row("SwFn0", 129, 0),
                              row("SwFn1", 129, 1), row("SwFn2", 129, 2)}));
  EXPECT_TRUE(palette_rows::layerRows(std::nullopt).isEmpty());
  EXPECT_TRUE(palette_rows::layerRows(0).isEmpty());
}

TEST(PaletteRows, ScriptKeysBySlot) {
  struct Case {
    int slot;
    std::optional<KeyLayout> expected;
  };
  // Slots 0 to 63 are held in the mode, 64 + slot, so slot 63 ends at 127, just below the layer
  // modes. From 64 on the mode is 240 and the value is (slot + 1) << 24: slot 70 gives 71 << 24.
  // Slot 254 gives 255, the most one byte holds, so 255 has no row. The 64-bit cast is needed
  // because 255 << 24 does not fit a signed 32-bit int.
  const Case cases[] = {
      {0, row("s", 64, 0)},
      {2, row("s", 66, 0)},
      {63, row("s", 127, 0)},
      {64, row("s", 240, std::int64_t(65) << 24)},
      {70, row("s", 240, std::int64_t(71) << 24)},
      {254, row("s", 240, std::int64_t(255) << 24)},
      {255, std::nullopt},  // no binding runs it
      {-1, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(palette_rows::scriptRow(c.slot, QStringLiteral("s")), c.expected) << c.slot;
}

TEST(PaletteRows, ScriptNamesSkipEmptyAndAbsentTexts) {
  // The first byte of a record selects the encoding and the text after it ends at a zero, one byte
  // wide for UTF-8 and two for UTF-16LE.
  const auto text = [](std::vector<std::uint8_t> bytes) { return *StringContent::create(RwBytes::new_(std::move(bytes))); };
  const std::vector<StringContent> records{
      text({4, 'b', 'u', 'r', 's', 't', 0, 0}),  // UTF-8
      text({4, 0, 0, 0}),                        // empty
      text({3, 'p', 0, 'a', 0, 0, 0}),           // UTF-16LE
      text({1, 'x', 0}),                         // an encoding the device has not: absent
      text({4, 0xC3, 0xA9, 0}),
  };
  using palette_rows::ScriptName;
  // Skipped records do not move the later ones: a name keeps the index of its record, giving 0, 2
  // and 4. Closing the gaps would bind a key to the wrong script.
  EXPECT_EQ(palette_rows::scriptNames(records),
            (std::vector<ScriptName>{{0, QStringLiteral("burst")}, {2, QStringLiteral("pa")}, {4, QStringLiteral("é")}}));
  // Slot 255 has a name but no binding, so it is left out of the rows while slot 2 still becomes
  // mode 66.
  EXPECT_EQ(palette_rows::scriptRows({{2, QStringLiteral("pa")}, {255, QStringLiteral("far")}}),
            (QList<KeyLayout>{row("pa", 66, 0)}));
}

// A row picked from the palette and bound to a key names the binding again
// with its mode and value (a script's binding by its index, not its name).
TEST(PaletteRows, GeneratedRowsSurviveABindingRoundTrip) {
  // The slots cover both script forms and the edge between them: 0 and 63 become the modes 64 and
  // 127, 70 becomes mode 240 with 71 << 24.
  QList<KeyLayout> rows = palette_rows::layerRows(2);
  rows += palette_rows::scriptRows({{0, QStringLiteral("a")}, {63, QStringLiteral("b")}, {70, QStringLiteral("c")}});
  for (const KeyLayout& picked : rows) {
    // The filler bytes stand for an earlier binding. If the conversion left a byte it should set,
    // the filler would be read back as part of the mode or value.
    const KeyData data = KeyData::new_(RwBytes::new_({0xEE, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}));
    KeyLayout::keyLayout2DevKeyData(picked, data);
    const auto named = KeyLayout::devKeyData2KeyLayout(data);
    ASSERT_TRUE(named) << picked.label.toStdString();
    EXPECT_EQ(named->mode, picked.mode);
    EXPECT_EQ(named->value, picked.value);
  }
}

// Accepts layer-toggle rows, as an advanced key's drop target would.
class ToggleTarget : public KeyOverlay {
 public:
  // Mutable because drop() is const in the overlay interface, while the test still has to record
  // what arrived.
  mutable QList<KeyLayout> dropped;
  void paint(QPainter&, const KeyOverlayContext&) const override {}
  // 128 is the mode palette_rows gives the TgFn rows; the SwFn rows, with 129, are refused.
  bool acceptsDrop(const KeyLayout& r) const override { return r.mode == 128; }
  void drop(const KeyLayout& r) const override { dropped.append(r); }
};

// Tests open the keyboard, set the layer count if they need one, then make and show the palette.
// The script keys come later, once the device has answered, so tests that look at them first wait
// for scriptsLoaded().
class KeyPalette : public page_test::PageTest {
 protected:
  // The keyboard with script slots 0 "burst", 2 "paste" and 70 "late"; the
  // others, slot 1 among them, have empty names.
  DeviceConfiguration& openKeyboard() {
    zuvi::testing::DeviceProfile profile = zuvi::testing::analog_keyboard();
    zuvi::testing::RecordTable names;
    // Slot 70 is the last of the 71 records and lies above 63, so the palette has to handle both
    // ways of binding a script.
    for (int slot = 0; slot < 71; ++slot) {
      const std::string name = slot == 0 ? "burst" : slot == 2 ? "paste" : slot == 70 ? "late" : "";
      zuvi::testing::Bytes area(name.begin(), name.end());
      // Each record is padded with zeros to 64 bytes; an unnamed slot is therefore all zeros,
      // which reads as an empty text.
      area.resize(64, 0);
      names.records.push_back(area);
      names.encodings.push_back(4);  // UTF-8
    }
    profile.tables[fw::kScriptNames] = names;
    return openContext(plugProfile(profile));
  }

  KeyDraggableList* makePalette(DeviceConfiguration& config) {
    // The callbacks write into the fixture's own lists, so the palette must not call them once the
    // fixture is gone.
    palette = new KeyDraggableList(config, {.width = 620,
                                            .onDragStarted = [this] { events.push_back("started"); },
                                            .onDragEnd = [this] { events.push_back("ended"); },
                                            .onKeyTapped = [this](const KeyLayout& r) { tapped.append(r); }});
    return palette;
  }

  static QList<KeyboardKey*> keysOf(const QWidget* palette, const char* group) {
    return find<ExpandableSection>(palette, group)->body()->findChildren<KeyboardKey*>();
  }
  static QList<KeyLayout> rowsOf(const QWidget* palette, const char* group) {
    QList<KeyLayout> rows;
    // Each row is copied out of its key, so the returned list stays usable after the palette
    // changes or is deleted.
    for (const KeyboardKey* key : keysOf(palette, group)) rows.append(*key->keyData()->value());
    return rows;
  }
  // The script group has no keys until the names arrive, so the first key serves as the signal.
  // This works only because openKeyboard() names at least one slot.
  bool scriptsLoaded() const { return !keysOf(palette, "scriptKeyGroup").isEmpty(); }

  KeyDraggableList* palette = nullptr;
  std::vector<std::string> events;
  QList<KeyLayout> tapped;
};

TEST_F(KeyPalette, GroupsHoldTheTablesThenTheDevicesLayerAndScriptKeys) {
  DeviceConfiguration& config = openKeyboard();
  // The count is set before the palette is made, so that the layer keys are among its extension
  // rows.
  config.setFnLayerCount(3);
  show(makePalette(config));
  ASSERT_TRUE(processUntil([&] { return scriptsLoaded(); }));
  EXPECT_EQ(palette->size(), QSize(620, KeyDraggableList::kHeight));

  EXPECT_EQ(rowsOf(palette, "basicKeyGroup"), KeyLayout::basic());
  EXPECT_EQ(rowsOf(palette, "systemKeyGroup"), KeyLayout::system());
  // The layer keys follow the fixed extension rows; the drag test below relies on this order to
  // find its key.
  EXPECT_EQ(rowsOf(palette, "extensionKeyGroup"), KeyLayout::extension() + palette_rows::layerRows(3));
  EXPECT_EQ(rowsOf(palette, "scriptKeyGroup"),
            (QList<KeyLayout>{row("burst", 64, 0), row("paste", 66, 0), row("late", 240, std::int64_t(71) << 24)}));
  const QStringList titles{"Basic Key", "System Key", "Extension Key", "Script"};
  const char* groups[] = {"basicKeyGroup", "systemKeyGroup", "extensionKeyGroup", "scriptKeyGroup"};
  for (int i = 0; i < 4; ++i) {
    const auto* group = find<ExpandableSection>(palette, groups[i]);
    EXPECT_EQ(group->heading()->text(), titles[i]);
    EXPECT_TRUE(group->expanded());
  }
  shoot(palette, QStringLiteral("key_palette"));

  // Folded groups make room for the others; a second click opens one again.
  for (const char* name : {"basicKeyGroup", "systemKeyGroup"}) {
    auto* group = find<ExpandableSection>(palette, name);
    QTest::mouseClick(group->heading(), Qt::LeftButton);
    EXPECT_FALSE(group->expanded());
    EXPECT_FALSE(group->body()->isVisible());
  }
  settle();
  // The first script key's position, taken relative to the palette, must lie above its lower edge:
  // folding two groups has to bring it into reach without scrolling. The layout must settle first,
  // or the old position would be measured.
  EXPECT_LT(keysOf(palette, "scriptKeyGroup").front()->mapTo(palette, QPoint(0, 0)).y(), KeyDraggableList::kHeight);
  shoot(palette, QStringLiteral("key_palette_folded"));
  QScrollBar* scroll = find<QScrollArea>(palette, "keyPaletteScroll")->verticalScrollBar();
  scroll->setValue(scroll->maximum());
  shoot(palette, QStringLiteral("key_palette_scripts"));
  auto* basic = find<ExpandableSection>(palette, "basicKeyGroup");
  QTest::mouseClick(basic->heading(), Qt::LeftButton);
  EXPECT_TRUE(basic->body()->isVisible());
}

TEST_F(KeyPalette, AnUnknownLayerCountGivesNoLayerKeys) {
  show(makePalette(openKeyboard()));
  // Waiting for the scripts first makes sure the late answer from the device adds no layer keys
  // either.
  ASSERT_TRUE(processUntil([&] { return scriptsLoaded(); }));
  EXPECT_EQ(rowsOf(palette, "extensionKeyGroup"), KeyLayout::extension());
}

TEST_F(KeyPalette, EveryTapCallsBackWithTheRow) {
  show(makePalette(openKeyboard()));
  const auto keys = keysOf(palette, "systemKeyGroup");
  // Qt can deliver the second of two quick clicks as a double click. It must still count as a tap
  // of its own, hence row 4 twice and then row 0.
  QTest::mouseClick(keys[4], Qt::LeftButton);
  QTest::mouseClick(keys[4], Qt::LeftButton);  // quickly again: a double tap
  QTest::mouseClick(keys[0], Qt::LeftButton);
  EXPECT_EQ(tapped, (QList<KeyLayout>{KeyLayout::system()[4], KeyLayout::system()[4], KeyLayout::system()[0]}));
  EXPECT_TRUE(events.empty());
}

TEST_F(KeyPalette, ADragCarriesTheRowEndsOnceAndDropsOnAKeyThatAcceptsIt) {
  DeviceConfiguration& config = openKeyboard();
  config.setFnLayerCount(2);
  show(makePalette(config));
  // Past the fixed extension rows, offset 0 is TgFn0 and offset 1 is TgFn1, since the toggles come
  // first. The assertion below stops the test if that order changes.
  KeyboardKey* key = keysOf(palette, "extensionKeyGroup")[KeyLayout::extension().size() + 1];
  const KeyLayout toggle = palette_rows::toggleLayerRow(1);
  ASSERT_EQ(*key->keyData()->value(), toggle);
  // The enter event is sent by hand to set the hover, so that the later check can show that the
  // drag clears it; no leave event is sent in between.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), key->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(key, &enter);
  ASSERT_TRUE(key->keyData()->value()->hovered);

  // Offscreen no drop target takes the drag: it ends at once, dropped nowhere.
  const QPoint grabbedAt(10, 12);
  // A press alone starts nothing. The move of 20 pixels with the button held goes beyond Qt's
  // default start distance of 10, which is what turns the press into a drag.
  QTest::mousePress(key, Qt::LeftButton, {}, grabbedAt);
  QMouseEvent move(QEvent::MouseMove, QPointF(grabbedAt + QPoint(20, 0)), key->mapToGlobal(QPointF(grabbedAt + QPoint(20, 0))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  // sendEvent() returns only after the key has handled the move, so the whole drag, start and end,
  // is over by the next line.
  QApplication::sendEvent(key, &move);
  EXPECT_EQ(events, (std::vector<std::string>{"started", "ended"}));
  EXPECT_FALSE(key->keyData()->value()->hovered);
  // The toolkit deletes the finished drag later; until then it is the key's.
  auto* drag = key->findChild<QDrag*>();
  ASSERT_NE(drag, nullptr);
  const KeyLayout* carried = KeyLayoutMimeData::rowOf(drag->mimeData());
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(*carried, toggle);
  // The hot spot equals the point of the press, so the picture stays under the pointer where the
  // key was grabbed. Its size is compared in device-independent pixels, so the check also holds on
  // a scaled display.
  EXPECT_EQ(drag->hotSpot(), grabbedAt);
  EXPECT_EQ(drag->pixmap().deviceIndependentSize(), QSizeF(key->size()));
  // The release after the drag is no tap.
  QTest::mouseRelease(key, Qt::LeftButton, {}, grabbedAt + QPoint(20, 0));
  EXPECT_TRUE(tapped.isEmpty());
  EXPECT_EQ(events.size(), 2u);

  // What the drag carries drops on a drawn key whose overlay accepts it.
  KeyHolders boardKeys = keyboard_test::grid(4, 4);
  // The test keeps its own share of the overlay, so it can read the dropped rows after handing it
  // to the key.
  const auto target = std::make_shared<ToggleTarget>();
  boardKeys[1]->value()->overlays.append(target);
  auto* board = new Keyboard(boardKeys, nullptr);
  // Qt hides a widget when its parent changes, so show() has to come after this call.
  board->setParent(window());
  board->setGeometry(0, 0, 300, 100);
  board->show();
  const QPointF at = board->keyBox(boardKeys[1]).center();
  // These events borrow the finished drag's data. They are sent directly and the event loop must
  // not run before the last one, because the drag may be deleted there and take the data with it.
  QDragEnterEvent dragEnter(at.toPoint(), Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(board, &dragEnter);
  QDropEvent drop(at, Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
  // The event starts out ignored, so isAccepted() below can be true only if the board has taken
  // the drop.
  drop.ignore();
  QApplication::sendEvent(board, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(target->dropped, QList<KeyLayout>{toggle});
}

TEST_F(KeyPalette, AsksForTheScriptNamesOnceAndDropsAnAnswerAfterItIsGone) {
  timing.reply_limit = kSilentDeviceReplyLimit;
  DeviceConfiguration& config = openKeyboard();
  // Silenced before the palette is shown, so that its request is still waiting while the test
  // hides, shows and deletes it.
  model(0).silence_reads_from(fw::kScriptNames, 0);  // the answer comes only once the library gives up
  // What the context still waits for when it has opened comes first.
  ASSERT_TRUE(processUntil([] { return waitingUiFlows() == 0; }));
  // Taken after the context's own work has run out, so each rise in the count below comes from the
  // palette.
  const int waiting = waitingUiFlows();
  makePalette(config);
  EXPECT_EQ(waitingUiFlows(), waiting) << "not before it is shown";
  show(palette);
  EXPECT_EQ(waitingUiFlows(), waiting + 1);
  // The first request is still unanswered here. Showing the palette again must not send another,
  // so the count stays one above the baseline.
  palette->hide();
  palette->show();
  EXPECT_EQ(waitingUiFlows(), waiting + 1);
  // The palette goes while its request is pending. The count can return to the baseline only when
  // that flow ends, and it must end without touching the deleted widget.
  delete palette;
  EXPECT_TRUE(processUntil([&] { return waitingUiFlows() == waiting; }));
}

class SingleKeyField : public page_test::PageTest {};

TEST_F(SingleKeyField, ShowsTheKeysNameOrNothing) {
  struct Case {
    int code;
    QString shown;
  };
  // The upper 16 bits are the usage page and the lower 16 the key: page 7 is the keyboard page of
  // the USB HID tables. Key 0 on that page, a code from page 0x0C and a negative code all leave
  // the field empty.
  const Case cases[] = {
      {0x00070004, *physicalKeyName(0x70004)},
      {0x00070028, *physicalKeyName(0x70028)},
      {0x00070000, QString()},  // no key
      {0x000C00E2, QString()},  // another usage page
      {-1, QString()},
  };
  for (const Case& c : cases) {
    SingleKeyCapture field(c.code, QStringLiteral("Key"), {});
    EXPECT_EQ(field.field()->text(), c.shown) << c.code;
  }
  auto* page = new QWidget;
  auto* field = new SingleKeyCapture(0x70004, QStringLiteral("Start / stop key"), {}, page);
  field->move(16, 16);
  page->setFixedSize(192, 72);
  show(page);
  // The page is 192 wide and the field starts at 16, so a width of 160 leaves the same 16 on the
  // right.
  EXPECT_EQ(field->width(), 160);
  // The expected text goes through the same conversion to rich text, since comparing with the
  // plain words would fail.
  EXPECT_EQ(field->toolTip(), Qt::convertFromPlainText(QStringLiteral("Click to set key")));
  shoot(page, QStringLiteral("single_key_capture"));
}

TEST_F(SingleKeyField, ACapturedKeyIsReportedAndACancelledCaptureChangesNothing) {
  std::vector<int> changes;
  auto* page = new QWidget;
  auto* field = new SingleKeyCapture(0x70028, QStringLiteral("Key"), [&](int code) { changes.push_back(code); }, page);
  page->resize(400, 300);
  show(page);
  // Looked up again at each use, because a click on the field creates the capturer and closing it
  // deletes it; a kept pointer would dangle. It is searched for in the window, not in the page.
  const auto capturer = [&] { return find<QWidget>(window(), "keyCapturer"); };

  QTest::mouseClick(field->field(), Qt::LeftButton);
  ASSERT_NE(capturer(), nullptr);
  EXPECT_EQ(find<QLabel>(capturer(), "capturedKeyName")->text(), *physicalKeyName(0x70028));
  find<QPushButton>(capturer(), "cancel")->click();
  // The closed capturer is deleted only when its deferred deletion is handled. Without this line
  // the next check would still find the old one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(capturer(), nullptr);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(field->field()->text(), *physicalKeyName(0x70028));

  QTest::mouseClick(field->field(), Qt::LeftButton);
  ASSERT_NE(capturer(), nullptr);
  // The key sends the letter Q, as on a French keyboard, but sits where a US keyboard has A. The
  // expected 0x70004 is the code of that position, so the capture must go by the physical key and
  // not the letter.
  page_test::pressPhysicalKey(page, 38, Qt::Key_Q, QStringLiteral("q"));  // the key right of Caps Lock
  find<QPushButton>(capturer(), "ok")->click();
  // One entry in all: neither the cancelled capture nor opening the second one may have added a
  // change.
  EXPECT_EQ(changes, std::vector<int>{0x70004});
  // The field shows what it was made with; its owner makes the next one.
  EXPECT_EQ(field->field()->text(), *physicalKeyName(0x70028));
}

}  // namespace
