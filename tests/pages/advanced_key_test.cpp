// The advanced-key page against the emulated keyboards: each kind created on
// the keyboard, edited and removed, with the records the device received in
// their order and what it holds after each step; the bindings the device
// holds listed and opened from the keyboard; steps that are cancelled or
// find no free slot; keys that cannot carry an advanced key; rotation; and
// screenshots of the page and of each editor, light and dark, wide and
// narrow.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/advanced_keys/socd.hpp"
#include "logic/keys/key_layout.hpp"
#include "pages/advanced_key/advanced_key_dks.hpp"
#include "pages/advanced_key/advanced_key_list.hpp"
#include "pages/advanced_key/advanced_key_mt.hpp"
#include "pages/advanced_key/advanced_key_page.hpp"
#include "pages/advanced_key/advanced_key_socd.hpp"
#include "pages/advanced_key/advanced_key_tk.hpp"
#include "pages/advanced_key/assignment_step.hpp"
#include "pages/advanced_key/dks_grid_controller.hpp"
#include "pages/advanced_key/hover_mark.hpp"
#include "pages/advanced_key/key_drag_target.hpp"
#include "pages/advanced_key/panel_row.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/profile_selector.hpp"
#include "widgets/common/profile_button.hpp"
#include "pages/page_harness.hpp"
#include "services/device_list/device_list.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "widgets/common/expandable_section.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/common/switch_button.hpp"
#include "themes/color_scheme.hpp"
#include "widgets/common/themed_button.hpp"
#include "themes/themes.hpp"
#include "widgets/keyboard/fn_layers.hpp"
#include "widgets/keyboard/fn_tab_bar.hpp"
#include "widgets/keyboard/keyboard_key_style.hpp"
#include "widgets/keyboard/key_marks.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/keyboard/keyboard_key.hpp"
#include "zuvi/api/zuvi_device/structures/key_info.hpp"

namespace {

using advanced_key::Kind;
using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::api::zuvi_device::structures::KeyData;
using zuvi::api::zuvi_device::structures::RwBytes;
using zuvi::testing::Bytes;
namespace fw = zuvi::testing::fw_cmd;

// Layout of the two kinds of record the tests read. In a key record the binding of layer n starts
// at 16 + 8 * n, so layer 2 sits at bytes 32 to 39.
constexpr std::size_t kKeyHead = 16;
constexpr std::size_t kBinding = 8;
// In a slot record function i starts at 4 + 8 * i. Four functions fill bytes 4 to 35, so the
// options begin at 36. Code that builds or reads a slot here depends on these offsets agreeing.
constexpr std::size_t kSlotFunctions = 4;
constexpr std::size_t kSlotOptions = 36;
// Keys of the analog keyboard: A, S and D on the home row.
constexpr int kKeyA = 31;
constexpr int kKeyS = 32;
constexpr int kKeyD = 33;

// A record the device received: its command and index.
struct Received {
  std::uint8_t cmd;
  int index;
  // Lets whole vectors of records be compared with EXPECT_EQ, which checks order and count in one
  // step.
  bool operator==(const Received&) const = default;
};
// GoogleTest finds this overload by argument lookup and uses it when a comparison fails. Anything
// that isn't a key command prints as a slot, which is enough because writes() keeps just those two
// commands.
void PrintTo(const Received& r, std::ostream* out) {
  *out << (r.cmd == fw::kKeys ? "key " : "slot ") << r.index;
}
Received keyWrite(int key) { return {fw::kKeys, key}; }
Received slotWrite(int slot) { return {fw::kAdvancedKeys, slot}; }

// The binding a palette row stands for, as the device stores it.
Bytes rowBinding(const QString& label) {
  // Takes the first row with this label. An unknown label fails the test but does not stop it, so
  // the conversion below is guarded against the end iterator and the result is then a zero-filled
  // binding.
  const auto& rows = KeyLayout::basic();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const KeyLayout& r) { return r.label == label; });
  EXPECT_NE(row, rows.end()) << label.toStdString();
  const KeyData data = KeyData::new_(RwBytes::new_(Bytes(KeyData::kSize, 0)));
  if (row != rows.end()) KeyLayout::keyLayout2DevKeyData(*row, data);
  return data.into_vec();
}

// A key bound to an advanced key holds no function of its own but a reference: 31 in byte 0 and
// the slot number in byte 4. Slot 3 gives 31 0 0 0 3 0 0 0.
Bytes pointerTo(int slot) { return {31, 0, 0, 0, std::uint8_t(slot), 0, 0, 0}; }

// Drives the real page with mouse and key events and then looks at two things apart: the requests
// the emulated firmware received, through writes() and wrote(), and the records the device now
// holds, through bindingOnDevice() and slotOnDevice(). The first shows what was sent and in which
// order, the second what came of it.
class AdvancedKeyPageTest : public page_test::PageTest {
 public:
  void SetUp() override {
    PageTest::SetUp();
    // A static setting outlives a single test, so it is put to a known value before each one.
    AppSettings::devMode = false;
    show(new QWidget);
    window()->resize(1400, 1000);
  }

  // Returns null when the page did not load, so callers assert on the result before using it.
  // Bindings that the page should find on the device have to be stored before this call. The frame
  // is kept in a member for screenshots and for the profile and rotation checks.
  AdvancedKeyPage* openPage(const ZuviDevice& device) {
    frame = page_test::openFrame(device, ConfigPage::advancedKey);
    auto* page = page_test::loadedPage<AdvancedKeyPage>(frame);
    if (!page) return nullptr;
    EXPECT_EQ(page->state(), DevicePage::State::content);
    settle();
    return page;
  }

  // The key is given by its position in keyLayouts(), which is also its record index on the
  // device. The click point is looked up at the time of the tap, so it stays right after a resize
  // or a turn of the board.
  static void tapKey(AdvancedKeyPage* page, int key) {
    Keyboard* keyboard = page->keyboard();
    QTest::mouseClick(keyboard, Qt::LeftButton, {},
                      keyboard->keyBox(page->keyLayouts().at(std::size_t(key))).center().toPoint());
    // Two taps on one key within the double-tap time would count as one.
    QTest::qWait(320);
  }

  static void chooseKind(AdvancedKeyPage* page, Kind kind) {
    // Indexed by the value of Kind, so the order of these names has to follow the order of the
    // enumerators.
    const QString names[] = {"kind_dks", "kind_modTap", "kind_socd", "kind_toggleKey"};
    auto* button = find<QAbstractButton>(page->leftPanel(), names[int(kind)]);
    // ASSERT leaves this helper only. The calling test runs on, with the failure already recorded.
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }

  // Clicks the first key in the editor's basic group with this label and waits out the double-tap
  // time, so that two calls in a row count as two taps. A label that is not there fails the test.
  static void tapPalette(QWidget* editor, const QString& label) {
    for (KeyboardKey* key : find<ExpandableSection>(editor, "basicKeyGroup")->body()->findChildren<KeyboardKey*>()) {
      if (key->keyData()->value()->label != label) continue;
      QTest::mouseClick(key, Qt::LeftButton);
      QTest::qWait(320);
      return;
    }
    ADD_FAILURE() << "no palette key " << label.toStdString();
  }

  static void click(QWidget* root, const QString& name) {
    auto* button = find<QAbstractButton>(root, name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }

  // The key and slot records the device received, oldest first.
  std::vector<Received> writes() {
    // Built afresh from the firmware's log on each call. Requests without a payload are left out,
    // so asking for a key or slot record does not count as writing one.
    std::vector<Received> list;
    for (const auto& request : firmware(0).received())
      if (!request.payload.empty() && (request.cmd == fw::kKeys || request.cmd == fw::kAdvancedKeys))
        list.push_back({request.cmd, request.index});
    return list;
  }
  std::vector<Received> writesSince(std::size_t first) {
    // The start is clamped to the list's length, so a count larger than the log gives an empty
    // list instead of an iterator past the end.
    const auto all = writes();
    return std::vector<Received>(all.begin() + std::ptrdiff_t(std::min(first, all.size())), all.end());
  }
  // Waits until the page has written `count` records more than `before`.
  bool wrote(AdvancedKeyPage* page, std::size_t before, std::size_t count) {
    // The wait accepts too many records as well, and the comparison after it then rejects them.
    // With before = 5 and count = 2, seven records pass, while an eighth fails at once instead of
    // running into the time limit. Waiting for writing() to end makes sure the page's change is
    // complete.
    return processUntil([&] { return writes().size() >= before + count && !page->writing(); }) &&
           writes().size() == before + count;
  }

  // Reads the working record, that is what the device holds now, and cuts out the eight bytes of
  // one layer. Layer 1 is bytes 24 to 31.
  Bytes bindingOnDevice(int key, int layer) {
    const Bytes record = working(0, fw::kKeys, std::uint8_t(key));
    const auto at = record.begin() + std::ptrdiff_t(kKeyHead + kBinding * std::size_t(layer));
    return Bytes(at, at + std::ptrdiff_t(kBinding));
  }
  Bytes slotOnDevice(int slot) { return working(0, fw::kAdvancedKeys, std::uint8_t(slot)); }
  // Cuts one stored function out of a slot. Index 3, the last, is bytes 28 to 35.
  static Bytes functionOf(const Bytes& slot, int index) {
    const auto at = slot.begin() + std::ptrdiff_t(kSlotFunctions + kBinding * std::size_t(index));
    return Bytes(at, at + std::ptrdiff_t(kBinding));
  }
  static int optionOf(const Bytes& slot, int index) { return slot[kSlotOptions + std::size_t(index)]; }

  // Points `keys` on `layer` at `slot` and stores `slotBytes` there.
  void bindOnDevice(std::vector<int> keys, int layer, int slot, Bytes slotBytes) {
    // Puts the records straight into the device model, so they don't appear in writes() and a test
    // can still expect an empty log afterwards. Each key record is read first and only the bytes
    // of one layer are replaced, which keeps the key's bindings on its other layers.
    for (int key : keys) {
      Bytes record = working(0, fw::kKeys, std::uint8_t(key));
      const Bytes pointer = pointerTo(slot);
      std::copy(pointer.begin(), pointer.end(), record.begin() + std::ptrdiff_t(kKeyHead + kBinding * layer));
      model(0).set_record(fw::kKeys, std::uint8_t(key), record);
    }
    model(0).set_record(fw::kAdvancedKeys, std::uint8_t(slot), std::move(slotBytes));
  }

  // Null until openPage() has run.
  ConfigurationFrame* frame = nullptr;
};

// One kind through its whole life on the keyboard: created on its keys, an
// edit written on Done, removed from the list.
struct KindCase {
  // Also becomes the last part of the test's name, so it may hold letters and digits only.
  const char* name;
  Kind kind;
  std::vector<int> selected;    // in the order the user taps them
  // Used for the removal too, where the same key records are expected in the same order but
  // without a slot record after them.
  std::vector<int> keyWrites;   // of the creation, in order
  // The value expected in byte 0 of the slot, both after the creation and after the edit.
  std::uint8_t mode;
  // Works on the open editor and leaves it open, since the test itself presses Done. A plain
  // function pointer suffices because the lambdas capture nothing.
  void (*edit)(AdvancedKeyPageTest& test, QWidget* editor);
  // Gets the slot as the device holds it after Done and checks the bytes that edit was meant to
  // change.
  void (*holdsEdit)(AdvancedKeyPageTest& test, const Bytes& slot);
  // The function each key gets back when the binding is removed; none for
  // the function it had before.
  std::optional<QString> restoredAs;
};
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

// Selects the old number first so that the typed digits replace it. Without that, typing 40 would
// add to the text already there.
void typeDelay(QWidget* editor, const QString& text) {
  auto* field = find<NumberOptions>(editor, "delayField");
  ASSERT_NE(field, nullptr);
  field->lineEdit()->selectAll();
  QTest::keyClicks(field->lineEdit(), text);
  settle();
}

// Builds the table while the tests are being registered, before a device exists. Whatever needs a
// device or an editor therefore sits inside the lambdas, which run later as part of the test.
std::vector<KindCase> kindCases() {
  return {
      {"ModTap", Kind::modTap, {kKeyA}, {kKeyA}, 2,
       [](AdvancedKeyPageTest&, QWidget* editor) {
         auto* modTap = dynamic_cast<AdvancedKeyMT*>(editor);
         ASSERT_NE(modTap, nullptr);
         // A new mod-tap begins with the key's own function in the first box, an empty second box
         // and a delay of 23.
         EXPECT_EQ(modTap->boxes().at(0)->label(), "A");
         EXPECT_EQ(modTap->boxes().at(1)->label(), "");
         EXPECT_EQ(modTap->delayField()->value(), 23);
         // A tapped palette row goes to an empty box, and here the second is the one left.
         AdvancedKeyPageTest::tapPalette(editor, "B");
         EXPECT_EQ(modTap->boxes().at(1)->label(), "B");
         // Both boxes are filled: the next row is ignored until one empties.
         AdvancedKeyPageTest::tapPalette(editor, "C");
         EXPECT_EQ(modTap->boxes().at(1)->label(), "B");
         // A click on a filled box empties it. The next tapped row then lands in box 0, so the
         // editor ends with C and B instead of A and B.
         QTest::mouseClick(modTap->boxes().at(0), Qt::LeftButton);
         EXPECT_EQ(modTap->boxes().at(0)->label(), "");
         AdvancedKeyPageTest::tapPalette(editor, "C");
         EXPECT_EQ(modTap->boxes().at(0)->label(), "C");
         typeDelay(editor, "40");
       },
       [](AdvancedKeyPageTest&, const Bytes& slot) {
         // Function 0 has changed from A to C. Since removal gives the key what function 0 holds,
         // this case names C as the restored function.
         EXPECT_EQ(AdvancedKeyPageTest::functionOf(slot, 0), rowBinding("C"));
         EXPECT_EQ(AdvancedKeyPageTest::functionOf(slot, 1), rowBinding("B"));
         EXPECT_EQ(AdvancedKeyPageTest::optionOf(slot, 0), 40);
       },
       QString("C")},
      {"ToggleKey", Kind::toggleKey, {kKeyS}, {kKeyS}, 4,
       [](AdvancedKeyPageTest&, QWidget* editor) {
         auto* toggle = dynamic_cast<AdvancedKeyTK*>(editor);
         ASSERT_NE(toggle, nullptr);
         ASSERT_EQ(toggle->boxes().size(), 1u);
         EXPECT_EQ(toggle->boxes().at(0)->label(), "S");
         // One digit in place of the longer default, which also shows that the old text was
         // replaced and not extended.
         typeDelay(editor, "7");
       },
       [](AdvancedKeyPageTest&, const Bytes& slot) { EXPECT_EQ(AdvancedKeyPageTest::optionOf(slot, 0), 7); },
       std::nullopt},
      {"Socd", Kind::socd, {kKeyD, kKeyA}, {kKeyD, kKeyA}, 3,
       [](AdvancedKeyPageTest&, QWidget* editor) {
         auto* socd = dynamic_cast<AdvancedKeySOCD*>(editor);
         ASSERT_NE(socd, nullptr);
         // A new SOCD starts in mode 3 with the switch off, and the edit below changes both.
         EXPECT_TRUE(socd->modeTile(3)->isChecked());
         EXPECT_FALSE(socd->bothPressedSwitch()->isChecked());
         // D was tapped first, yet A with the lower index 31 is expected as the source and D with
         // 33 as its pair.
         EXPECT_EQ(socd->info()->srcKeyId, kKeyA);
         EXPECT_EQ(socd->info()->pairKeyId, kKeyD);
         // The tiles exclude one another: checking mode 1 has to uncheck mode 3, and the
         // description follows the choice.
         QTest::mouseClick(socd->modeTile(1), Qt::LeftButton);
         EXPECT_TRUE(socd->modeTile(1)->isChecked());
         EXPECT_FALSE(socd->modeTile(3)->isChecked());
         EXPECT_EQ(socd->description()->text(), AppL10n::of().socd_1_desc());
         QTest::mouseClick(socd->bothPressedSwitch(), Qt::LeftButton);
       },
       [](AdvancedKeyPageTest&, const Bytes& slot) {
         // Byte 1 holds both keys combined: 31 ^ 33 is 62. From either key the other can be worked
         // out, as 62 ^ 31 gives 33 and 62 ^ 33 gives 31.
         EXPECT_EQ(slot[1], kKeyA ^ kKeyD);
         // Option 0 is the chosen mode and option 1 the state of the both-pressed switch.
         EXPECT_EQ(AdvancedKeyPageTest::optionOf(slot, 0), 1);
         EXPECT_EQ(AdvancedKeyPageTest::optionOf(slot, 1), 1);
       },
       std::nullopt},
      {"DynamicKeystroke", Kind::dks, {kKeyD}, {kKeyD}, 1,
       [](AdvancedKeyPageTest&, QWidget* editor) {
         auto* dksEditor = dynamic_cast<AdvancedKeyDKS*>(editor);
         ASSERT_NE(dksEditor, nullptr);
         // As with the other kinds, the first box starts with the key's own function. The
         // remaining three start empty.
         EXPECT_EQ(dksEditor->boxes().at(0)->label(), "D");
         for (int r = 1; r < 4; ++r) EXPECT_EQ(dksEditor->boxes().at(std::size_t(r))->label(), "");
         EXPECT_EQ(dksEditor->depthLabel(0)->text(), "1.3mm");
         EXPECT_EQ(dksEditor->depthLabel(1)->text(), "3.7mm");
         AdvancedKeyPageTest::tapPalette(editor, "B");
         EXPECT_EQ(dksEditor->boxes().at(1)->label(), "B");
         // A tap at (row 1, stage 0); a hold in row 0 from stage 0 to 2.
         DksGridController* grid = dksEditor->grid();
         // Turns a grid cell into the point to press, using the grid's own conversion, so the test
         // does not depend on the size of the cells.
         const auto at = [](int row, int stage) { return dks::grid2pos({row, stage}).toPoint(); };
         QTest::mousePress(grid, Qt::LeftButton, {}, at(1, 0));
         QTest::mouseRelease(grid, Qt::LeftButton, {}, at(1, 0));
         // The pointer passes through stage 1 on its way to stage 2, as it would under a user's
         // hand, and the release at stage 2 ends the hold.
         QTest::mousePress(grid, Qt::LeftButton, {}, at(0, 0));
         QTest::mouseMove(grid, at(0, 1));
         QTest::mouseMove(grid, at(0, 2));
         QTest::mouseRelease(grid, Qt::LeftButton, {}, at(0, 2));
         // One item for the tap and one for the hold: the drag across three stages counts as a
         // single item.
         EXPECT_EQ(grid->items().size(), 2u);
         // The first depth dragged 20 pixels to the right: 1.0 mm more.
         DepthLabel* depth = dksEditor->depthLabel(3);
         // Labels 0 and 3 show the same depth. Dragging label 3 by 20 pixels at 0.05 mm each turns
         // 1.3 mm into 2.3 mm, and label 0 has to follow.
         const QPoint middle = depth->rect().center();
         QTest::mousePress(depth, Qt::LeftButton, {}, middle);
         QTest::mouseMove(depth, middle + QPoint(20, 0));
         QTest::mouseRelease(depth, Qt::LeftButton, {}, middle + QPoint(20, 0));
         EXPECT_EQ(dksEditor->depthLabel(0)->text(), "2.3mm");
         EXPECT_EQ(dksEditor->depthLabel(3)->text(), "2.3mm");
       },
       [](AdvancedKeyPageTest&, const Bytes& slot) {
         EXPECT_EQ(AdvancedKeyPageTest::functionOf(slot, 1), rowBinding("B"));
         // Depths are stored in steps of 0.05 mm: 2.3 mm is 46, and the second depth, left at 3.7
         // mm, is 74. The two options after them are what the hold in row 0 and the tap in row 1
         // are expected to leave.
         EXPECT_EQ(AdvancedKeyPageTest::optionOf(slot, 0), 46);
         EXPECT_EQ(AdvancedKeyPageTest::optionOf(slot, 1), 74);
         EXPECT_EQ(AdvancedKeyPageTest::optionOf(slot, 2), 11);
         EXPECT_EQ(AdvancedKeyPageTest::optionOf(slot, 3), 1);
       },
       std::nullopt},
  };
}

class EachKind : public AdvancedKeyPageTest, public ::testing::WithParamInterface<KindCase> {};

// Takes one kind from creation through an edit to removal on a single page. The stages build on
// each other: the removal expects the slot as the edit left it, so a failure early on makes the
// later checks meaningless, and the counts are therefore asserted.
TEST_P(EachKind, IsCreatedEditedAndRemovedOnTheDevice) {
  const KindCase& c = GetParam();
  const ZuviDevice device = plug("keyboard").front();
  AdvancedKeyPage* page = openPage(device);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->bindings().empty());
  // A new binding is expected in the first free slot, so its number is noted while the slot is
  // still free.
  const int slot = page->freeSlots().begin()->first;
  // The keys' functions have to be read now, because creating the binding overwrites them with
  // pointers. They are compared later with what the slot keeps and with what the removal puts
  // back.
  std::map<int, Bytes> own;
  for (int key : c.selected) own[key] = bindingOnDevice(key, 0);
  const Bytes slotBefore = slotOnDevice(slot);

  // Create: the kind, then its keys.
  chooseKind(page, c.kind);
  auto* step = dynamic_cast<AssignmentStep*>(page->rightPanel());
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->kind(), c.kind);
  // Counted after the kind was chosen, so the expected list covers just what tapping the keys
  // sends.
  std::size_t before = writes().size();
  // The tap on the last key completes the step without a further button. A single-key kind needs
  // one tap, the SOCD two.
  for (int key : c.selected) tapKey(page, key);
  // The key records go out first, in tapping order, and the slot record last. For the SOCD that is
  // key 33, key 31, slot.
  std::vector<Received> expected;
  for (int key : c.keyWrites) expected.push_back(keyWrite(key));
  expected.push_back(slotWrite(slot));
  ASSERT_TRUE(wrote(page, before, expected.size()));
  EXPECT_EQ(writesSince(before), expected);
  EXPECT_TRUE(page_test::PageTest::unsaved(device));
  for (int key : c.selected) EXPECT_EQ(bindingOnDevice(key, 0), pointerTo(slot)) << key;
  Bytes held = slotOnDevice(slot);
  EXPECT_EQ(held[0], c.mode);
  // The slot keeps the keys' own functions: the lower key's first.
  std::vector<int> sorted = c.selected;
  // The SOCD was tapped as D, A. Sorting gives A, D, so function 0 is compared with A's own
  // binding and function 1 with D's.
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(functionOf(held, int(i)), own[sorted[i]]);
  EXPECT_NE(held, slotBefore);
  ASSERT_EQ(page->bindings().size(), 1u);
  EXPECT_FALSE(page->freeSlots().contains(slot));
  // Right after a creation the editor stands alone on the left. The list returns to the right when
  // Done closes the editor.
  EXPECT_EQ(page->rightPanel(), nullptr);
  // The keys show their kind.
  const KeyLayout& drawn = *page->keyLayouts().at(std::size_t(c.selected.front()))->value();
  // Looks at the key as it is drawn, which shows that the page updated its board and not just the
  // device.
  EXPECT_TRUE(std::any_of(drawn.overlays.begin(), drawn.overlays.end(),
                          [](const auto& overlay) { return dynamic_cast<const AdvKeyOverlay*>(overlay.get()); }));

  // Edit, then Done: the slot alone is written.
  QWidget* editor = page->leftPanel();
  ASSERT_NE(editor, nullptr);
  c.edit(*this, editor);
  // Counted after the edit and before Done, so the one record awaited is the one that Done sends.
  before = writes().size();
  click(editor, "editorDone");
  ASSERT_TRUE(wrote(page, before, 1));
  EXPECT_EQ(writesSince(before), std::vector<Received>{slotWrite(slot)});
  held = slotOnDevice(slot);
  EXPECT_EQ(held[0], c.mode);
  c.holdsEdit(*this, held);
  for (int key : c.selected) EXPECT_EQ(bindingOnDevice(key, 0), pointerTo(slot)) << key;

  // The list's tile opens it again; Delete writes the keys, pair key first,
  // and leaves the slot as it was.
  auto* list = dynamic_cast<AdvancedKeyList*>(page->rightPanel());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->tiles().size(), 1);
  // The click goes to a fixed point of the tile instead of its centre.
  QTest::mouseClick(list->tiles().front(), Qt::LeftButton, {}, QPoint(20, 25));
  settle();
  // The editor is fetched again, since the pointer from before Done belongs to an editor that has
  // been closed.
  editor = page->leftPanel();
  // An editor opened from the list keeps that same list beside it, unlike the one opened by a
  // creation.
  ASSERT_NE(page->rightPanel(), list);
  before = writes().size();
  click(editor, "editorDelete");
  expected.clear();
  for (int key : c.keyWrites) expected.push_back(keyWrite(key));
  ASSERT_TRUE(wrote(page, before, expected.size()));
  EXPECT_EQ(writesSince(before), expected);
  // The mod-tap's key gets back C, the function the edit gave it, and not its former A. The other
  // cases name no function and expect the one noted at the start.
  for (int key : c.selected)
    EXPECT_EQ(bindingOnDevice(key, 0), c.restoredAs ? rowBinding(*c.restoredAs) : own[key]) << key;
  // The slot still holds its mode and functions, yet it counts as free below. What makes a slot
  // taken is a key pointing at it, not its contents.
  EXPECT_EQ(slotOnDevice(slot), held);
  EXPECT_TRUE(page->bindings().empty());
  EXPECT_TRUE(page->freeSlots().contains(slot));
  auto* emptyList = dynamic_cast<AdvancedKeyList*>(page->rightPanel());
  ASSERT_NE(emptyList, nullptr);
  EXPECT_TRUE(emptyList->tiles().isEmpty());
}

// Each case becomes a test of its own, with the case's name in place of a number.
INSTANTIATE_TEST_SUITE_P(AdvancedKeyPage, EachKind, ::testing::ValuesIn(kindCases()),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A slot of `mode` keeping the given functions and options.
Bytes slotBytes(std::uint8_t mode, std::uint8_t bindKey, std::vector<Bytes> functions, std::vector<std::uint8_t> options) {
  // Bytes not given stay zero. The record has 48 bytes, so it takes at most four functions before
  // the options begin and at most twelve options after them. Nothing here checks those limits.
  Bytes slot(48, 0);
  slot[0] = mode;
  slot[1] = bindKey;
  for (std::size_t i = 0; i < functions.size(); ++i)
    std::copy(functions[i].begin(), functions[i].end(), slot.begin() + std::ptrdiff_t(kSlotFunctions + kBinding * i));
  std::copy(options.begin(), options.end(), slot.begin() + std::ptrdiff_t(kSlotOptions));
  return slot;
}

// Adds a device that already carries bindings, and the steps for opening editors and taking
// screenshots. bindEachKind() has to run before the page is opened, so that the page finds the
// bindings when it loads.
class AdvancedKeyScreens : public AdvancedKeyPageTest {
 protected:
  // One binding of each kind on the device: an SOCD on A and D, a mod-tap
  // on S and a dynamic keystroke on F on layer 0, a toggle key on G on
  // layer 1.
  void bindEachKind() {
    // The keys' own functions are read while the arguments are evaluated, before bindOnDevice()
    // replaces them with pointers. The slots used are 2 to 5, which leaves 0 and 1 free for a test
    // that creates another binding.
    bindOnDevice({kKeyA, kKeyD}, 0, 2,
                 slotBytes(3, kKeyA ^ kKeyD, {bindingOnDevice(kKeyA, 0), bindingOnDevice(kKeyD, 0)}, {0, 1}));
    bindOnDevice({kKeyS}, 0, 3, slotBytes(2, 0, {bindingOnDevice(kKeyS, 0), rowBinding("B")}, {23}));
    // The fourth function is left empty, so the editor opens with one free box. The depths 26 and
    // 74 are 1.3 mm and 3.7 mm.
    bindOnDevice({34}, 0, 4,
                 slotBytes(1, 0, {bindingOnDevice(34, 0), rowBinding("B"), rowBinding("C"), Bytes(8, 0)},
                           {26, 74, 11, 1, 0x30, 0}));
    // The function is read from layer 1 too, because that is the layer whose bytes the pointer
    // will replace.
    bindOnDevice({35}, 1, 5, slotBytes(4, 0, {bindingOnDevice(35, 1)}, {23}));
  }

  // The frame in both themes at each width.
  void shootWidths(const QString& name) {
    for (const auto& [width, suffix] : {std::pair{1400, "_wide"}, std::pair{880, "_narrow"}}) {
      window()->resize(width, 1100);
      settle();
      shoot(frame, name + suffix);
    }
    // Goes back to the wide window, so that the clicks that follow in a test meet the same layout
    // as before the screenshots.
    window()->resize(1400, 1100);
    settle();
  }

  // Needs the list on the right, so a running step has to be cancelled first. The index is the
  // tile's place in the list, not a slot or key number.
  void openTile(AdvancedKeyPage* page, int index) {
    auto* list = dynamic_cast<AdvancedKeyList*>(page->rightPanel());
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->tiles().size(), index);
    QTest::mouseClick(list->tiles().at(index), Qt::LeftButton, {}, QPoint(20, 25));
    settle();
  }
};

TEST_F(AdvancedKeyScreens, TheMenuAStepAndEveryEditorWorkInA700PxWindow) {
  const ZuviDevice device = plug("keyboard").front();
  bindEachKind();
  AdvancedKeyPage* page = openPage(device);
  ASSERT_NE(page, nullptr);
  // Runs the shared narrow-window check and then compares right edges in window coordinates, so
  // that a panel sticking out of the page is noticed. Either panel may be absent and is then
  // skipped.
  const auto fits = [&](const char* what) {
    SCOPED_TRACE(what);
    page_test::expectNarrowsTo700(window(), page);
    const int pageRight = page->mapTo(window(), QPoint(page->width(), 0)).x();
    for (QWidget* panel : {page->leftPanel(), page->rightPanel()})
      if (panel) {
        EXPECT_LE(panel->mapTo(window(), QPoint(panel->width(), 0)).x(), pageRight);
      }
  };
  fits("main menu");
  chooseKind(page, Kind::dks);
  fits("a step");
  // Ends the step so that the list is back, which openTile() needs.
  click(page->rightPanel(), "stepCancel");
  for (int tile = 0; tile < 4; ++tile) {
    openTile(page, tile);
    fits("an editor");
    click(page->leftPanel(), "editorDone");
    // The next tile is opened only when the page has finished with the one before.
    ASSERT_TRUE(processUntil([&] { return !page->writing(); }));
  }
}

TEST_F(AdvancedKeyScreens, MenuListStepsAndEditors) {
  const ZuviDevice device = plug("keyboard").front();
  bindEachKind();
  window()->resize(1400, 1100);
  AdvancedKeyPage* page = openPage(device);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->bindings().size(), 4u);
  shootWidths("advanced_key_page");

  chooseKind(page, Kind::socd);
  // Key 40 carries nothing here. An SOCD needs two keys, so one tap leaves the step open and half
  // filled for the screenshot.
  tapKey(page, 40);
  shootWidths("advanced_key_step_socd");
  click(page->rightPanel(), "stepCancel");

  // In the list's order: by source key, an SOCD at its second key.
  const char* editors[] = {"advanced_key_editor_mod_tap", "advanced_key_editor_socd", "advanced_key_editor_dks",
                           "advanced_key_editor_toggle_key"};
  // The tiles follow the keys 32, 33, 34 and 35. The SOCD on 31 and 33 counts as 33 and so comes
  // after the mod-tap on 32. The file names above depend on this order.
  for (int tile = 0; tile < 4; ++tile) {
    SCOPED_TRACE(editors[tile]);
    openTile(page, tile);
    QWidget* editor = page->leftPanel();
    ASSERT_NE(editor, nullptr);
    shootWidths(editors[tile]);
    click(editor, "editorDone");
    ASSERT_TRUE(processUntil([&] { return !page->writing(); }));
  }
}

}  // namespace

namespace {

class AdvancedKeyFlow : public AdvancedKeyScreens {};

// The hover marks a key carries: whether each would take the key away.
std::vector<bool> hoverMarks(const KeyHolder& key) {
  // One entry for each hover mark, in drawing order, so an empty result means that the key carries
  // none.
  std::vector<bool> marks;
  for (const auto& overlay : key->value()->overlays)
    if (const auto* mark = dynamic_cast<const HoverMark*>(overlay.get())) marks.push_back(mark->removes());
  return marks;
}

bool carriesMark(const AdvancedKeyPage* page, int key) {
  const KeyLayout& drawn = *page->keyLayouts().at(std::size_t(key))->value();
  return std::any_of(drawn.overlays.begin(), drawn.overlays.end(),
                     [](const auto& overlay) { return dynamic_cast<const AdvKeyOverlay*>(overlay.get()); });
}

TEST_F(AdvancedKeyFlow, ABoundKeyOnThePagesLayerOpensItsEditorAndNoKeyIsSelectedMeanwhile) {
  const ZuviDevice device = plug("keyboard").front();
  bindEachKind();
  AdvancedKeyPage* page = openPage(device);
  ASSERT_NE(page, nullptr);
  // bindEachKind() has three bindings on layer 0 and one on layer 1, so the starting layer decides
  // which keys react.
  ASSERT_EQ(page->pageLayer(), 0);

  // An unbound key: the menu stays and nothing is selected.
  tapKey(page, 40);
  EXPECT_TRUE(page->keyboard()->selected()->empty());
  EXPECT_NE(dynamic_cast<AdvancedKeyList*>(page->rightPanel()), nullptr);
  // The SOCD's pair key opens it; its source key too; the key of another
  // layer's binding does nothing.
  tapKey(page, kKeyD);
  auto* socd = dynamic_cast<AdvancedKeySOCD*>(page->leftPanel());
  ASSERT_NE(socd, nullptr);
  EXPECT_EQ(socd->info()->srcKeyId, kKeyA);
  // Goes from one editor straight to the next, without Done and without the list in between.
  tapKey(page, kKeyS);
  EXPECT_NE(dynamic_cast<AdvancedKeyMT*>(page->leftPanel()), nullptr);
  // Key 35 is bound on layer 1 only. On layer 0 the tap leaves the mod-tap editor as it is.
  tapKey(page, 35);
  EXPECT_NE(dynamic_cast<AdvancedKeyMT*>(page->leftPanel()), nullptr);
  EXPECT_TRUE(page->keyboard()->selected()->empty());
  EXPECT_FALSE(carriesMark(page, 35));
  // Leaving an editor by another road writes nothing.
  EXPECT_TRUE(writes().empty());

  // On layer 1 the toggle key's key carries the mark and opens it.
  FnTabBar* tabs = page->fnLayers()->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  // The layer changes some time after the click, so the marks can be checked only once the page
  // reports layer 1.
  ASSERT_TRUE(processUntil([&] { return page->pageLayer() == 1; }));
  EXPECT_TRUE(carriesMark(page, 35));
  EXPECT_FALSE(carriesMark(page, kKeyA));
  tapKey(page, 35);
  auto* toggle = dynamic_cast<AdvancedKeyTK*>(page->leftPanel());
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->info()->fnLayer, 1);
}

// Each kind's editor opened again from the list and closed with Done, a
// depth label pressed without a move on the way, is no edit: nothing is
// written and the device stays saved. An edit left in an editor closed
// another way still goes out with the next Done on that binding.
TEST_F(AdvancedKeyFlow, AnEditorReopenedAndClosedWithDoneUnchangedWritesNothing) {
  const ZuviDevice device = plug("keyboard").front();
  bindEachKind();
  AdvancedKeyPage* page = openPage(device);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->bindings().size(), 4u);
  for (int tile = 0; tile < 4; ++tile) {
    openTile(page, tile);
    QWidget* editor = page->leftPanel();
    ASSERT_NE(editor, nullptr);
    SCOPED_TRACE(editor->objectName().toStdString());
    // Editors without depth labels skip this loop. A press and release at one point moves by zero
    // pixels, so the depth shown has to stay the same.
    for (DepthLabel* depth : editor->findChildren<DepthLabel*>()) {
      const QString shown = depth->text();
      QTest::mouseClick(depth, Qt::LeftButton, {}, depth->rect().center());
      EXPECT_EQ(depth->text(), shown);
    }
    click(editor, "editorDone");
    ASSERT_TRUE(processUntil([&] { return !page->writing(); }));
  }
  // One more exchange with the device before the log is checked, which gives a late write the
  // chance to show up in it.
  program_test::await(device.get_device_info());
  EXPECT_TRUE(writes().empty());
  EXPECT_FALSE(unsaved(device));

  openTile(page, 0);
  ASSERT_NE(dynamic_cast<AdvancedKeyMT*>(page->leftPanel()), nullptr);
  // The number is changed but Done isn't pressed. Tapping D replaces the editor, and tapping S
  // brings back the mod-tap with the edit still pending.
  typeDelay(page->leftPanel(), "40");
  tapKey(page, kKeyD);
  ASSERT_NE(dynamic_cast<AdvancedKeySOCD*>(page->leftPanel()), nullptr);
  tapKey(page, kKeyS);
  ASSERT_NE(dynamic_cast<AdvancedKeyMT*>(page->leftPanel()), nullptr);
  EXPECT_TRUE(writes().empty());
  click(page->leftPanel(), "editorDone");
  // Nothing has been written so far, so the count starts from zero. The single record is slot 3,
  // where bindEachKind() put the mod-tap.
  ASSERT_TRUE(wrote(page, 0, 1));
  EXPECT_EQ(writes(), std::vector<Received>{slotWrite(3)});
  EXPECT_EQ(optionOf(slotOnDevice(3), 0), 40);
  EXPECT_TRUE(unsaved(device));
}

TEST_F(AdvancedKeyFlow, AStepKeepsItsKindMarkedAndCancelLeavesItsSlotFree) {
  const ZuviDevice device = plug("keyboard").front();
  AdvancedKeyPage* page = openPage(device);
  ASSERT_NE(page, nullptr);
  const std::size_t free = page->freeSlots().size();

  chooseKind(page, Kind::modTap);
  ASSERT_NE(dynamic_cast<AssignmentStep*>(page->rightPanel()), nullptr);
  EXPECT_EQ(page->fnLayers(), nullptr) << "the layer strip waits for the step";
  // The running kind's button does nothing; another kind starts its step.
  QWidget* menu = page->leftPanel();
  // The left panel has to be the very same object afterwards, which shows that the step was not
  // started over.
  click(menu, "kind_modTap");
  EXPECT_EQ(page->leftPanel(), menu);
  chooseKind(page, Kind::socd);
  auto* step = dynamic_cast<AssignmentStep*>(page->rightPanel());
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->kind(), Kind::socd);
  // An SOCD waits for its second key.
  tapKey(page, kKeyA);
  // An SOCD step has two places. The first tap fills one, and the empty second keeps the step
  // open.
  EXPECT_EQ(page->selectionSlots(), (advanced_key::SelectionSlots{kKeyA, std::nullopt}));
  EXPECT_EQ(page->rightPanel(), step);
  // The key under the pointer shows what a tap would do to it: add it, or
  // take it away; the mark goes with the pointer.
  const KeyHolder keyA = page->keyLayouts().at(kKeyA), keyS = page->keyLayouts().at(kKeyS);
  // The hovered key is set directly instead of moving the pointer. S is not picked, so its mark is
  // false, for adding; A is picked already, so its mark is true, for taking away.
  page->keyboard()->hoveringKey().set(keyS);
  EXPECT_EQ(hoverMarks(keyS), std::vector<bool>{false});
  page->keyboard()->hoveringKey().set(keyA);
  EXPECT_EQ(hoverMarks(keyS), std::vector<bool>{});
  EXPECT_EQ(hoverMarks(keyA), std::vector<bool>{true});

  // Picking the key confirms the step: Cancel is not its filled button.
  EXPECT_NE(find<ThemedButton>(step, "stepCancel")->variant(), ButtonVariant::filled);
  click(step, "stepCancel");
  EXPECT_NE(dynamic_cast<AdvancedKeyList*>(page->rightPanel()), nullptr);
  EXPECT_TRUE(page->keyboard()->selected()->empty());
  EXPECT_NE(page->fnLayers(), nullptr);
  // A is picked but no slot was used: a step takes one only when it is completed.
  EXPECT_EQ(page->freeSlots().size(), free);
  settle();
  EXPECT_TRUE(writes().empty());
  EXPECT_FALSE(page_test::PageTest::unsaved(device));
}

TEST_F(AdvancedKeyFlow, At1200By800BothPanelsShowWithoutScrollingAndAnEmptyListSaysHowToFillIt) {
  const ZuviDevice device = plug("keypad").front();
  window()->resize(1200, 800);
  AdvancedKeyPage* page = openPage(device);
  ASSERT_NE(page, nullptr);
  settle();
  ASSERT_TRUE(page->bindings().empty());
  const QRect shown(QPoint(), window()->size());
  // The whole widget has to lie inside the window, so one that is partly cut off fails, as does
  // one that was not found.
  const auto inView = [&](QWidget* widget) {
    return widget && widget->isVisible() && shown.contains(QRect(widget->mapTo(window(), QPoint()), widget->size()));
  };
  const auto labelled = [&](QWidget* panel, const QString& text) -> QWidget* {
    for (QLabel* label : panel->findChildren<QLabel*>())
      if (label->text() == text) return label;
    return nullptr;
  };
  EXPECT_TRUE(inView(labelled(page->leftPanel(), AppL10n::of().create_new())));
  EXPECT_TRUE(inView(labelled(page->rightPanel(), AppL10n::of().active_advanced_keys())));
  auto* empty = find<QLabel>(page->rightPanel(), "noAdvancedKeys");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->text(), AppL10n::of().no_advanced_keys());
  EXPECT_TRUE(inView(empty));
  // A wrapping label needs more height when it is narrow. Comparing with heightForWidth() at its
  // actual width shows that no line is cut off.
  EXPECT_GE(empty->height(), empty->heightForWidth(empty->width())) << "every line of it";
  AppLocale::setLocate(QLocale(QLocale::Russian));
  settle();
  // The label is looked up again after the language change, because the old pointer may belong to
  // a panel that has been replaced.
  empty = find<QLabel>(page->rightPanel(), "noAdvancedKeys");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->text(), AppL10n::of().no_advanced_keys());
  // Drops the chosen language again, since the locale is not tied to this page.
  AppLocale::setLocate(std::nullopt);
  settle();
  // With a binding the list shows its tile instead.
  chooseKind(page, Kind::toggleKey);
  // A toggle key needs a single key, so this tap finishes the step and opens the editor. Done then
  // brings the list back with one tile.
  tapKey(page, 0);
  click(page->leftPanel(), "editorDone");
  ASSERT_TRUE(processUntil([&] { return !page->writing(); }));
  EXPECT_EQ(find<QLabel>(page->rightPanel(), "noAdvancedKeys"), nullptr);
}

TEST_F(AdvancedKeyFlow, WithoutAFreeSlotChoosingAKindChangesNothing) {
  const ZuviDevice device = plug("keypad").front();
  // One binding for each of slots 0 to 3 uses up what the keypad has, as the check for no free
  // slots confirms.
  for (int key = 0; key < 4; ++key)
    bindOnDevice({key}, 0, key, slotBytes(2, 0, {bindingOnDevice(key, 0)}, {23}));
  AdvancedKeyPage* page = openPage(device);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->bindings().size(), 4u);
  ASSERT_TRUE(page->freeSlots().empty());
  QWidget* list = page->rightPanel();
  chooseKind(page, Kind::dks);
  EXPECT_EQ(page->rightPanel(), list);
  // An empty value means that no step is running. A step without picked keys would hold empty
  // places instead.
  EXPECT_TRUE(page->selectionSlots().empty());
}

TEST_F(AdvancedKeyFlow, OnlyAnalogKeysCanCarryAnAdvancedKey) {
  // The screen pad has nine keys and six analog records.
  const ZuviDevice device = plug("lcd").front();
  AdvancedKeyPage* page = openPage(device);
  ASSERT_NE(page, nullptr);
  const ColorScheme& colors = Themes::active().colors;
  for (int key = 0; key < 9; ++key) {
    const KeyLayout& drawn = *page->keyLayouts().at(std::size_t(key))->value();
    // Keys 0 to 5 have an analog record and can be picked. Keys 6 to 8 cannot and are drawn in the
    // disabled colour.
    EXPECT_EQ(drawn.selectable, key < 6) << key;
    if (key >= 6) {
      ASSERT_NE(drawn.style, nullptr);
      EXPECT_EQ(drawn.style->disabledColor, colors.onInverseSurface);
    }
  }
  chooseKind(page, Kind::toggleKey);
  // The tap on a key that cannot be picked is ignored and the step waits on, so key 2 can still
  // complete it.
  tapKey(page, 7);
  EXPECT_TRUE(page->keyboard()->selected()->empty());
  ASSERT_NE(dynamic_cast<AssignmentStep*>(page->rightPanel()), nullptr);
  const std::size_t before = writes().size();
  tapKey(page, 2);
  ASSERT_TRUE(wrote(page, before, 2));
  EXPECT_EQ(writesSince(before), (std::vector<Received>{keyWrite(2), slotWrite(0)}));
  EXPECT_EQ(slotOnDevice(0)[0], 4);
}

TEST_F(AdvancedKeyFlow, ABindingIsMadeOnThePagesLayerAndRemovedThereOnly) {
  const ZuviDevice device = plug("keyboard").front();
  bindEachKind();
  AdvancedKeyPage* page = openPage(device);
  ASSERT_NE(page, nullptr);
  FnTabBar* tabs = page->fnLayers()->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
  ASSERT_TRUE(processUntil([&] { return page->pageLayer() == 2; }));
  const Bytes layer0 = bindingOnDevice(kKeyS, 0);
  // Read before the creation, because the new slot has to keep the function of layer 2 and not
  // that of layer 0.
  const Bytes own = bindingOnDevice(kKeyS, 2);

  // A mod-tap on S, which carries one on layer 0 already.
  chooseKind(page, Kind::modTap);
  std::size_t before = writes().size();
  tapKey(page, kKeyS);
  ASSERT_TRUE(wrote(page, before, 2));
  // The slot record is sent last, so the last write tells which slot the page chose.
  const int slot = writesSince(before).back().index;
  EXPECT_EQ(bindingOnDevice(kKeyS, 2), pointerTo(slot));
  EXPECT_EQ(bindingOnDevice(kKeyS, 0), layer0);
  EXPECT_EQ(functionOf(slotOnDevice(slot), 0), own);
  click(page->leftPanel(), "editorDone");
  ASSERT_TRUE(processUntil([&] { return !page->writing(); }));

  // The list's tile of the layer-0 mod-tap switches the page there.
  auto* list = dynamic_cast<AdvancedKeyList*>(page->rightPanel());
  ASSERT_NE(list, nullptr);
  // Both mod-taps are on S, and the one of layer 0 stands first in the list.
  QTest::mouseClick(list->tiles().front(), Qt::LeftButton, {}, QPoint(20, 25));
  settle();
  EXPECT_EQ(page->pageLayer(), 0);
  EXPECT_EQ(page->fnLayers()->currentLayer(), 0);
  before = writes().size();
  click(page->leftPanel(), "editorDelete");
  // A key record holds the bindings of several layers, so this one write could also damage layer
  // 2. The checks below make sure that the pointer there survives while the one on layer 0 is
  // gone.
  ASSERT_TRUE(wrote(page, before, 1));
  EXPECT_EQ(writesSince(before), std::vector<Received>{keyWrite(kKeyS)});
  EXPECT_EQ(bindingOnDevice(kKeyS, 2), pointerTo(slot));
  EXPECT_NE(bindingOnDevice(kKeyS, 0), layer0);
}

TEST_F(AdvancedKeyFlow, EachTurnClearsTheSelectionAndFourTurnsBringTheKeysBack) {
  const ZuviDevice device = plug("keyboard").front();
  AdvancedKeyPage* page = openPage(device);
  ASSERT_NE(page, nullptr);
  std::vector<QPointF> centres;
  for (const KeyHolder& key : page->keyLayouts()) centres.push_back(key->value()->center);
  // An SOCD step stays open after one key, which leaves a selection for each turn to clear.
  chooseKind(page, Kind::socd);
  for (int turn = 0; turn < 4; ++turn) {
    tapKey(page, kKeyA);
    ASSERT_EQ(page->keyboard()->selected()->size(), 1u);
    QTest::mouseClick(page->rotateButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(page->keyboard()->selected()->empty());
    // Two empty places, not an empty value: the turn clears the picked key but keeps the step
    // running.
    EXPECT_EQ(page->selectionSlots(), (advanced_key::SelectionSlots{std::nullopt, std::nullopt}));
    // The turns give 1, 2, 3 and then 0 again.
    EXPECT_EQ(frame->configuration().keyboardRotation(), (turn + 1) % 4);
  }
  // QPointF compares with a small tolerance, so rounding over the four turns does not fail the
  // test.
  for (std::size_t i = 0; i < centres.size(); ++i) EXPECT_EQ(page->keyLayouts()[i]->value()->center, centres[i]) << i;
  EXPECT_NE(dynamic_cast<AssignmentStep*>(page->rightPanel()), nullptr);
}

// The rotate button stands beside the board, as on the other keyboard
// pages, and follows the theme.
TEST_F(AdvancedKeyFlow, TheRotateButtonHidesNoKeyAndFollowsTheTheme) {
  const ZuviDevice device = plug("keyboard").front();
  AdvancedKeyPage* page = openPage(device);
  ASSERT_NE(page, nullptr);
  QToolButton* rotate = page->rotateButton();
  // Both rectangles are brought into the page's coordinates, as the button and the board need not
  // share a parent.
  const QRect button(rotate->mapTo(page, QPoint(0, 0)), rotate->size());
  const QRect board(page->keyboard()->mapTo(page, QPoint(0, 0)), page->keyboard()->size());
  EXPECT_FALSE(button.intersects(board));
  for (const bool dark : {true, false}) {
    useTheme(dark);
    // The button's style sheet has to contain the active theme's surface colour at 0.9 opacity,
    // written with its alpha part. A style set once and not renewed would fail in one of the two
    // themes.
    const QColor surface = (dark ? Themes::darkMode() : Themes::lightMode()).colors.surface;
    EXPECT_TRUE(rotate->styleSheet().contains(withOpacity(surface, 0.9).name(QColor::HexArgb)))
        << (dark ? "dark" : "light");
  }
}

}  // namespace

namespace {

TEST_F(AdvancedKeyFlow, PanelsAndTheSocdEditorStackBelowSevenHundredPixels) {
  const ZuviDevice device = plug("keyboard").front();
  bindEachKind();
  AdvancedKeyPage* page = openPage(device);
  ASSERT_NE(page, nullptr);
  // The bindings come in the order of the list's tiles, so index 1 is the SOCD.
  const auto socd = std::dynamic_pointer_cast<SOCD>(page->bindings().at(1));
  ASSERT_NE(socd, nullptr);
  // The row and the editor are tested on their own, without the page around them, so that their
  // widths can be set exactly.
  auto row = std::make_unique<PanelRow>();
  row->setPanels(new QWidget, new QWidget);
  row->show();
  // The callback does nothing: the test looks at the layout and never finishes the edit.
  auto editor = std::make_unique<AdvancedKeySOCD>(socd, [](std::shared_ptr<AdvancedKeyInfo>) {});
  editor->show();
  // The two widths on either side of the limit: 699 stacks and 700 does not.
  for (const auto& [width, narrow] : {std::pair{699, true}, std::pair{700, false}}) {
    SCOPED_TRACE(width);
    row->resize(width, row->height());
    settle();
    EXPECT_EQ(row->stacked(), narrow);
    editor->resize(width, editor->height());
    settle();
    EXPECT_EQ(editor->narrow(), narrow);
    EXPECT_EQ(editor->height(), narrow ? 560 : 460);
    const QRect modes = find<QWidget>(editor.get(), "socdModes")->geometry();
    const QRect description = editor->description()->geometry();
    // Stacked means that the description begins below the modes. Side by side, its top lies above
    // their lower edge.
    EXPECT_EQ(description.top() > modes.bottom(), narrow);
  }
}

}  // namespace

namespace {

TEST_F(AdvancedKeyFlow, DksBoxesTakeDroppedAndTappedRowsAndFrameTogetherWhileARowIsDragged) {
  const ZuviDevice device = plug("keyboard").front();
  bindEachKind();
  AdvancedKeyPage* page = openPage(device);
  ASSERT_NE(page, nullptr);
  // Tile 2 is the dynamic keystroke, which has three filled boxes and an empty fourth.
  openTile(page, 2);
  auto* editor = dynamic_cast<AdvancedKeyDKS*>(page->leftPanel());
  ASSERT_NE(editor, nullptr);
  const auto labels = [&] {
    QStringList shown;
    for (const KeyDragTarget* box : editor->boxes()) shown << box->label();
    return shown;
  };
  ASSERT_EQ(labels(), (QStringList{"F", "B", "C", ""}));

  // The boxes share one flag, so setting it stands in for a row being dragged and has to frame
  // them together.
  editor->dragging().set(true);
  for (const KeyDragTarget* box : editor->boxes()) EXPECT_TRUE(box->framed());
  editor->dragging().set(false);
  for (const KeyDragTarget* box : editor->boxes()) EXPECT_FALSE(box->framed());

  const auto& rows = KeyLayout::basic();
  const KeyLayout z = *std::find_if(rows.begin(), rows.end(), [](const KeyLayout& r) { return r.label == "Z"; });
  // The events below keep a plain pointer to this object, so it has to live until the drop has
  // been handled.
  KeyLayoutMimeData data(z);
  KeyDragTarget* last = editor->boxes().back();
  const QPointF centre = QRectF(last->rect()).center();
  QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
  // Delivered directly and handled before the call returns, so no real drag is needed. The enter
  // event comes before the drop, as in a real drag, and has to be accepted.
  QCoreApplication::sendEvent(last, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(last, &drop);
  EXPECT_EQ(labels(), (QStringList{"F", "B", "C", "Z"}));
  // The dropped row is in the editor's binding at once, before Done is pressed.
  EXPECT_EQ(Bytes(editor->info()->binding.key_data(3)->into_vec()), rowBinding("Z"));

  // All four filled: a tapped row changes nothing until a box is emptied.
  tapPalette(editor, "X");
  EXPECT_EQ(labels(), (QStringList{"F", "B", "C", "Z"}));
  // Emptying box 2 makes it the one free box, so the next tapped row goes there and not to the
  // end.
  QTest::mouseClick(editor->boxes().at(2), Qt::LeftButton);
  EXPECT_EQ(labels(), (QStringList{"F", "B", "", "Z"}));
  tapPalette(editor, "X");
  EXPECT_EQ(labels(), (QStringList{"F", "B", "X", "Z"}));
}

}  // namespace

namespace {

// The keyboard keeps its advanced keys per profile, as the key bindings that
// point at them.
// The device switches profile by itself (its profile key) while the records
// of one advanced key go out one after another: the change was made on the
// profile left, so its records not yet sent stay out of the new profile, and
// the page says so.
TEST_F(AdvancedKeyFlow, AChangeOfSeveralRecordsStopsWhereTheDeviceLeftItsProfile) {
  // Raised before the device is plugged in, so that the replies held back below don't run into the
  // time limit and end the write for another reason.
  timing.reply_limit = std::chrono::seconds(30);
  const ZuviDevice device = plug("keyboard").front();
  AdvancedKeyPage* page = openPage(device);
  ASSERT_NE(page, nullptr);
  chooseKind(page, Kind::toggleKey);
  const std::size_t before = writes().size();
  // With its reply held back, the first of the toggle key's two records stays in flight and the
  // second has to wait. That opens the moment in which the profile can change.
  firmware(0).hold_replies();
  tapKey(page, kKeyA);
  ASSERT_TRUE(processUntil([&] { return writes().size() == before + 1; }));
  const Received first = writes().back();
  model(0).switch_profile(1);
  // The page can react only when the application knows of the switch, so the test waits for that
  // before it lets the replies go.
  ASSERT_TRUE(processUntil([&] { return DeviceList::work(device)->profiles()->profile() == 1; }));
  const auto ownRecords = [&] {
    std::vector<Bytes> records{working(0, fw::kKeys, std::uint8_t(kKeyA))};
    for (std::uint8_t slot = 0; slot < 16; ++slot) records.push_back(working(0, fw::kAdvancedKeys, slot));
    return records;
  };
  // Taken after the switch and before the replies are released, so it shows the new profile
  // untouched. It covers the tapped key and 16 slots, so a slot record that slipped through would
  // show up wherever it landed.
  const std::vector<Bytes> own = ownRecords();
  firmware(0).release_replies();

  ASSERT_TRUE(page_test::toldOfDroppedEdits(frame));
  ASSERT_TRUE(processUntil([&] { return !page->writing(); }));
  settle();
  EXPECT_EQ(writesSince(before), std::vector<Received>{first}) << "only the record in flight as the profile changed";
  EXPECT_EQ(ownRecords(), own) << "the new profile keeps its own records";
}

TEST_F(AdvancedKeyFlow, EachProfileShowsItsOwnAdvancedKeys) {
  const ZuviDevice device = plug("keyboard").front();
  AdvancedKeyPage* page = openPage(device);
  ASSERT_NE(page, nullptr);
  chooseKind(page, Kind::toggleKey);
  const std::size_t before = writes().size();
  tapKey(page, kKeyA);
  ASSERT_TRUE(wrote(page, before, 2));
  click(page->leftPanel(), "editorDone");
  ASSERT_TRUE(processUntil([&] { return !page->writing(); }));
  ASSERT_EQ(page->bindings().size(), 1u);
  const int slot = page->bindings().front()->advIndex;

  // Waits for three things together: the selected profile, loaded content and the number of
  // bindings. The profile number alone may change while the page still shows the bindings of the
  // profile before.
  const auto showsProfile = [&](int profile, std::size_t bindings) {
    return processUntil([&] {
      return frame->configuration().profile.value() == profile && page->state() == DevicePage::State::content &&
             page->bindings().size() == bindings;
    });
  };
  QTest::mouseClick(frame->profileButtons()->buttons()[1], Qt::LeftButton);
  ASSERT_TRUE(showsProfile(1, 0));
  // The slot used in profile 0 is free in profile 1, so free slots are counted for each profile
  // apart.
  EXPECT_TRUE(page->freeSlots().contains(slot));
  EXPECT_FALSE(carriesMark(page, kKeyA));
  // Going back has to bring the binding and its mark again, which shows that the visit to the
  // other profile did not remove them.
  QTest::mouseClick(frame->profileButtons()->buttons()[0], Qt::LeftButton);
  ASSERT_TRUE(showsProfile(0, 1));
  EXPECT_TRUE(carriesMark(page, kKeyA));
}

}  // namespace
