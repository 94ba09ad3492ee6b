// The drawn keyboard as the user meets it: taps, Ctrl taps, double taps,
// hover, drag boxes, rotation, drops and right clicks on overlays, and the
// keys the emulated device reports pressed.
#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

#include "keyboard/keyboard_test_support.hpp"
#include "pages/page_harness.hpp"
#include "widgets/common/dragbox_overlay.hpp"
#include "widgets/keyboard/key_overlay.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "widgets/keyboard/keyboard_body_painter.hpp"
#include "widgets/keyboard/keyboard_key.hpp"
#include "widgets/keyboard/tap_tracker.hpp"

namespace {

using keyboard_test::grid;
using keyboard_test::valuesOf;
using page_test::processUntil;
using page_test::settle;

// A clock the test moves by hand, for the double taps.
struct ManualClock {
  // Time stands still between calls of advance(), so two taps with no advance() between them
  // happen at the same instant. Starting an hour past the clock's epoch leaves room before the
  // first tap.
  std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
  ManualClock() {
    // The lambda holds this object's address, so the object must not be copied or moved while its
    // clock is installed.
    TapTracker::shared().setClock([this] { return now; });
  }
  // The tracker is shared by the whole process. Without this reset it would go on calling a lambda
  // whose ManualClock is gone.
  ~ManualClock() { TapTracker::shared().setClock(&std::chrono::steady_clock::now); }
  void advance(std::chrono::microseconds by) { now += by; }
};

class KeyboardWidget : public page_test::PageTest {
 protected:
  // The flags are shared by the whole process too. A test that ends with a modifier still down
  // would otherwise make the next one start with it held.
  void TearDown() override {
    KeyboardModifierFlags::shared().clear();
    PageTest::TearDown();
  }

  // Eight keys in two rows of four; records the callbacks.
  Keyboard* makeKeyboard(KeyboardOptions options) {
    // The fixture keeps its own handles to the key holders and to the selection list that the
    // keyboard changes, so tests read the outcome straight from them instead of asking the widget.
    keys = grid(8, 4);
    selected = std::make_shared<KeyHolders>();
    // grid() gives key i the value i, so the recorded values read as key indexes.
    options.onKeyTapped = [this](const KeyHolder& key) { taps.push_back(key->value()->value); };
    options.onKeyDoubleTapped = [this](const KeyHolder& key) { doubleTaps.push_back(key->value()->value); };
    // Stores the whole selection as passed, one entry per call: size() counts the reports and
    // back() is the latest selection.
    options.onKeySelected = [this](const KeyHolders& list) { reports.push_back(valuesOf(list)); };
    keyboard = new Keyboard(keys, selected, std::move(options));
    return keyboard;
  }

  // Press and release land on the same point, the middle of the key as currently laid out, so this
  // counts as a tap and not as a drag. The widget must have its final size first, because keyBox()
  // depends on it.
  void tap(int index, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(keyboard, Qt::LeftButton, modifiers, keyboard->keyBox(keys[std::size_t(index)]).center().toPoint());
  }

  KeyHolders keys;
  Keyboard::SelectedKeys selected;
  Keyboard* keyboard = nullptr;
  std::vector<std::int64_t> taps, doubleTaps;
  std::vector<std::vector<std::int64_t>> reports;
  ManualClock clock;
};

TEST_F(KeyboardWidget, PlainTapsSelectOneKeyAndCtrlTapsAddOrRemove) {
  // With this option a plain tap replaces the selection: after keys 2 and 5 just 5 is left, though
  // the limit would allow eight.
  show(makeKeyboard({.selectionLimit = {{0, {1, 8}}}, .needCtrlToMultiSelect = true}));
  tap(2);
  tap(5);
  EXPECT_EQ(taps, (std::vector<std::int64_t>{2, 5}));
  EXPECT_EQ(valuesOf(*selected), (std::vector<std::int64_t>{5}));

  // The clicks below carry no modifiers of their own. What makes them add or remove is this key
  // press, which sets the shared flag checked next.
  QTest::keyPress(keyboard, Qt::Key_Control);
  EXPECT_TRUE(KeyboardModifierFlags::shared().isCtrlPressed);
  tap(1);
  tap(6);
  // This is a second tap on key 5 while the clock has not moved. The taps on 1 and 6 in between
  // keep it from pairing with the first, so it takes 5 out of the selection.
  tap(5);
  QTest::keyRelease(keyboard, Qt::Key_Control);
  EXPECT_EQ(valuesOf(*selected), (std::vector<std::int64_t>{1, 6}));
  // One report for each of the taps on 2, 5, 1, 6 and 5: removing a key is reported just as adding
  // one is.
  EXPECT_EQ(reports.size(), 5u);
  EXPECT_EQ(reports.back(), (std::vector<std::int64_t>{1, 6}));

  // With Ctrl up again a plain tap drops both 1 and 6 and leaves key 0 alone.
  tap(0);
  EXPECT_EQ(valuesOf(*selected), (std::vector<std::int64_t>{0}));
}

TEST_F(KeyboardWidget, ASecondTapWithinThreeHundredMillisecondsIsADoubleTapOnly) {
  show(makeKeyboard({.selectionLimit = {{0, {0, 8}}}}));
  tap(3);
  // One microsecond short of 300 ms, the longest gap that still makes a double tap.
  clock.advance(std::chrono::microseconds(299'999));
  tap(3);
  EXPECT_EQ(doubleTaps, (std::vector<std::int64_t>{3}));
  // The second tap went to the double tap callback instead of this one, so there is still a single
  // entry.
  EXPECT_EQ(taps, (std::vector<std::int64_t>{3}));
  EXPECT_EQ(valuesOf(*selected), (std::vector<std::int64_t>{3})) << "the double tap leaves the selection";

  // Exactly 300 ms after the previous tap is already too late, so the limit itself is excluded.
  // The tap counts as a plain one and toggles key 3 off, which empties the selection; this
  // keyboard has not asked for Ctrl.
  clock.advance(std::chrono::microseconds(300'000));
  tap(3);
  EXPECT_EQ(taps, (std::vector<std::int64_t>{3, 3}));
  EXPECT_TRUE(selected->empty());
}

TEST_F(KeyboardWidget, KeysThatAreNotSelectableNeitherTapNorHover) {
  show(makeKeyboard({.selectionLimit = {{0, {0, 8}}}}));
  keys[1]->value()->selectable = false;
  // Writing through value() changes the layout in place and tells no listener, so the change has
  // to be announced by hand.
  keys[1]->notify();
  QTest::mouseMove(keyboard, keyboard->keyBox(keys[0]).center().toPoint());
  EXPECT_EQ(keyboard->hoveringKey().value(), keys[0]);
  EXPECT_TRUE(keys[0]->value()->hovered);

  // Moving onto a key that cannot be selected must also end the hover of the key just left, both
  // in the keyboard's own state and in that key's flag.
  QTest::mouseMove(keyboard, keyboard->keyBox(keys[1]).center().toPoint());
  EXPECT_EQ(keyboard->hoveringKey().value(), std::nullopt);
  EXPECT_FALSE(keys[0]->value()->hovered);
  EXPECT_FALSE(keys[1]->value()->hovered);
  tap(1);
  EXPECT_TRUE(taps.empty());
  EXPECT_TRUE(reports.empty());

  // Hovers a key again, so that the leave event below has something to clear.
  QTest::mouseMove(keyboard, keyboard->keyBox(keys[2]).center().toPoint());
  EXPECT_EQ(keyboard->hoveringKey().value(), keys[2]);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(keyboard, &leave);
  EXPECT_EQ(keyboard->hoveringKey().value(), std::nullopt);
  EXPECT_FALSE(keys[2]->value()->hovered);
}

TEST_F(KeyboardWidget, ADragBoxSelectsTheKeysWhoseTestPointItHolds) {
  auto* board = makeKeyboard({.selectionLimit = {{0, {1, 8}}}, .needCtrlToMultiSelect = true});
  // Handed over from the rubber band, as the pages do.
  auto* overlay = new DragboxOverlay(
      board, [board](QPoint start, QPoint end) { board->dragboxRange().set(Keyboard::DragBox{start, end}); }, [] {});
  show(overlay);
  // From above key 0 to just past the test points of keys 0..2 (16 px below
  // their centres).
  const QRectF first = keyboard->keyBox(keys[0]), third = keyboard->keyBox(keys[2]);
  const QPoint from = (first.topLeft() - QPointF(4, 4)).toPoint();
  // One pixel right of key 2's centre and 17 below it, against 16 for the test point. Key 3 lies
  // further right and keys 4 to 6 a row lower, so their test points stay outside.
  const QPoint to = (third.center() + QPointF(1, 17)).toPoint();
  QTest::mousePress(keyboard, Qt::LeftButton, {}, from);
  // For a move Qt wants NoButton as the button that changed; the held one goes into the next
  // argument. Without LeftButton there this would be a hover and no drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(to), keyboard->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(keyboard, &move);
  QTest::mouseRelease(keyboard, Qt::LeftButton, {}, to);
  EXPECT_EQ(valuesOf(*selected), (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_TRUE(taps.empty()) << "a drag is no tap";

  // A box ending just above the test points holds nothing: no report.
  const std::size_t before = reports.size();
  // 15 px below the centres, one short of the test points: the box covers the middle of the three
  // keys and still takes none.
  const QPoint above = (third.center() + QPointF(1, 15)).toPoint();
  // Sets the range directly, without the rubber band. The corners are expected in global
  // coordinates, hence the mapping.
  keyboard->dragboxRange().set(Keyboard::DragBox{keyboard->mapToGlobal(from), keyboard->mapToGlobal(above)});
  EXPECT_EQ(reports.size(), before);

  // Off screen, a box selects nothing.
  overlay->hide();
  // This box starts at the board's corner and runs 2000 px both ways, far more than the one that
  // took three keys above, so its size is not what holds the report back.
  keyboard->dragboxRange().set(
      Keyboard::DragBox{keyboard->mapToGlobal(QPoint(0, 0)), keyboard->mapToGlobal(QPoint(2000, 2000))});
  EXPECT_EQ(reports.size(), before);
}

TEST_F(KeyboardWidget, KeyRequestsSelectWithoutTheTapCallback) {
  show(makeKeyboard({.selectionLimit = {{0, {1, 1}}}, .needCtrlToMultiSelect = true}));
  // A request selects the key as a tap would and is reported through onKeySelected, but
  // onKeyTapped stays silent, so code that sets it does not set off its own tap handler.
  keyboard->keyTapRequest().set(keys[4]);
  EXPECT_EQ(valuesOf(*selected), (std::vector<std::int64_t>{4}));
  EXPECT_TRUE(taps.empty());
  // Clearing the request is no request: the one report is still that of key 4.
  keyboard->keyTapRequest().set(std::nullopt);
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(KeyboardWidget, InvalidLimitsAndFeedbackWithoutADeviceAreRefused) {
  // The first number of a limit may not exceed the second. The constructor throws, so
  // makeKeyboard() does not get to its assignment and `keyboard` stays null.
  EXPECT_THROW(makeKeyboard({.selectionLimit = {{0, {2, 1}}}}), std::invalid_argument);
  try {
    // Feedback is asked for with no deviceKeys given and no device plugged in. The exact message
    // is compared below, so rewording it breaks this test.
    makeKeyboard({.enableDeviceKeyFeedback = true});
    ADD_FAILURE();
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Can't get current device");
  }
}

TEST_F(KeyboardWidget, RotationTurnsKeysAndPortsAndBackAgain) {
  KeyboardOptions options;
  options.usbPortPositions = {{0, 10}};
  // A quarter turn takes (x, y) to (-y, x). Key 1 is laid out at (10 + 19, 10) = (29, 10) and so
  // ends at (-10, 29).
  options.rotation = 1;
  show(makeKeyboard(options));
  // Built a quarter turn round: the 4 × 2 grid stands 2 wide and 4 high.
  EXPECT_EQ(keys[1]->value()->center, QPointF(-10, 29));
  // The port moves on with the board, from side 0 to side 1, and keeps its offset of 10.
  EXPECT_EQ(keyboard->usbPortPositions(), (UsbPorts{{1, 10}}));
  EXPECT_EQ(keyboard->rotation(), 1);
  const QRectF tall = keyboard->placement().keyRect();
  EXPECT_GT(tall.height(), tall.width());

  // The argument is the rotation to reach, not a turn to add: 0 brings back the centres and ports
  // the board was given.
  keyboard->setRotation(0);
  EXPECT_EQ(keys[1]->value()->center, QPointF(29, 10));
  EXPECT_EQ(keyboard->usbPortPositions(), (UsbPorts{{0, 10}}));
  keyboard->setRotation(7);  // taken modulo four
  EXPECT_EQ(keyboard->rotation(), 3);
  // Three quarter turns from (29, 10): (-10, 29), then (-29, -10), then (10, -29).
  EXPECT_EQ(keys[1]->value()->center, QPointF(10, -29));
  // On side 3 the offset is counted from the other end, so 10 becomes 100 - 10 = 90.
  EXPECT_EQ(keyboard->usbPortPositions(), (UsbPorts{{3, 90}}));
}

TEST_F(KeyboardWidget, TheSizeItAsksForKeepsItsScaleAndHoldsTheBodysShadow) {
  using keyboard_geometry::Placement;
  const std::pair<const char*, KeyHolders> boards[] = {{"a compact 3 x 3 pad", grid(9, 3)},
                                                       {"a wide 10 x 3 board", grid(30, 10)}};
  for (const auto& [what, boardKeys] : boards) {
    SCOPED_TRACE(what);
    // Built without a selection list and not handed to show() of the fixture, so the unique_ptr
    // deletes the board at the end of each round.
    auto board = std::make_unique<Keyboard>(boardKeys, nullptr);
    board->show();
    // At the size it hints at, keys come out at their natural size.
    board->resize(board->sizeHint());
    EXPECT_NEAR(board->keyBox(boardKeys[0]).height(), keyboard_geometry::kNaturalKeySide, 0.5);
    for (int width : {300, 900}) {
      board->resize(width, board->heightForWidth(width));
      // As drawn at that width with no bound on the height: the height it
      // asks for does not shrink the keys again.
      const Placement unbounded(boardKeys, {}, QSizeF(width - 2 * kBodyShadowReach, keyboard_geometry::kUnbounded));
      // The shadow's reach is taken off twice above, once for either side. Equal scales mean that
      // the width alone limits the keys; too small a height from heightForWidth() would give a
      // lower scale here.
      EXPECT_NEAR(*board->keyScale().value(), unbounded.scale(), 1e-9) << width;
      const QRectF shadow = board->placement().body().adjusted(-kBodyShadowReach, -kBodyShadowReach,
                                                               kBodyShadowReach, kBodyShadowReach);
      EXPECT_TRUE(QRectF(board->rect()).contains(shadow)) << width << ": the body's shadow is cut off";
    }
  }
}

TEST_F(KeyboardWidget, KeysDrawInZOrderAndTheTopmostTakesThePointer) {
  // Key 1 lies over key 0's right half and is drawn later.
  keys = holdKeys({keyboard_test::key(0, 20, 20, 40, 18), keyboard_test::key(1, 30, 20, 18, 18)});
  // Assigned by hand because makeKeyboard() would replace these overlapping keys with its own
  // grid.
  keyboard = new Keyboard(keys, nullptr, {.selectionLimit = {{0, {0, 2}}}});
  show(keyboard);
  // Key 0 spans x from 0 to 40 and key 1 from 21 to 39, so key 1's centre lies in both and the
  // later key wins.
  EXPECT_EQ(keyboard->keyAt(keyboard->keyBox(keys[1]).center()), keys[1]);
  // A point near key 0's left edge, which key 1 does not reach.
  EXPECT_EQ(keyboard->keyAt(keyboard->keyBox(keys[0]).topLeft() + QPointF(4, 9)), keys[0]);
  EXPECT_EQ(keyboard->keyAt(QPointF(1, 1)), nullptr);
}

// Accepts gamepad-input rows and counts right clicks, as a drop-target
// overlay of the gamepad page does.
class InputTarget : public KeyOverlay {
 public:
  // Mutable because the overlay interface is const throughout and keys hold their overlays as
  // pointers to const.
  mutable std::vector<std::int64_t> dropped;
  mutable int removes = 0;
  void paint(QPainter& painter, const KeyOverlayContext& context) const override {
    if (context.dropHover) painter.fillRect(context.box, Qt::red);
  }
  bool acceptsDrop(const KeyLayout& row) const override { return row.mode == 240; }
  void drop(const KeyLayout& row) const override { dropped.push_back(row.value); }
  bool secondaryTap() const override { return ++removes, true; }
};

TEST_F(KeyboardWidget, OverlaysTakeDropsOfRowsTheyAcceptAndRightClicks) {
  show(makeKeyboard({}));
  const auto target = std::make_shared<InputTarget>();
  // The key shares ownership with `target`, so the test can still read what the overlay recorded.
  keys[2]->value()->overlays.append(target);
  keys[2]->notify();

  // Qt delivers a move or a drop only to a widget the drag entered.
  const auto dragTo = [&](int key, std::int64_t mode, QEvent::Type type) {
    // The dragged row has the value 7, unlike the keys it is dropped on, so `dropped` shows that
    // the overlay got the row and not its own key.
    KeyLayoutMimeData data(keyboard_test::key(7, 0, 0, 56, 56, mode));
    const QPointF at = keyboard->keyBox(keys[std::size_t(key)]).center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(keyboard, &enter);
    if (type == QEvent::Drop) {
      QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      // Events start out accepted. Ignoring this one first means that isAccepted() can turn true
      // just because a handler accepted it.
      drop.ignore();
      QApplication::sendEvent(keyboard, &drop);
      return drop.isAccepted();
    }
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    move.ignore();
    QApplication::sendEvent(keyboard, &move);
    return move.isAccepted();
  };
  // No leave or drop follows this move, so the drag still hovers over key 2 when the board is
  // grabbed below.
  EXPECT_TRUE(dragTo(2, 240, QEvent::DragMove));
  const QPoint inKey = keyboard->keyBox(keys[2]).center().toPoint();
  EXPECT_EQ(keyboard->grab().toImage().pixelColor(inKey), QColor(Qt::red)) << "the overlay marks the drop target";
  EXPECT_FALSE(dragTo(2, 0, QEvent::DragMove)) << "a row of another mode";
  EXPECT_NE(keyboard->grab().toImage().pixelColor(inKey), QColor(Qt::red));
  EXPECT_FALSE(dragTo(3, 240, QEvent::DragMove)) << "a key without the overlay";
  EXPECT_FALSE(dragTo(3, 240, QEvent::Drop));
  EXPECT_TRUE(dragTo(2, 240, QEvent::Drop));
  EXPECT_EQ(target->dropped, (std::vector<std::int64_t>{7}));

  QTest::mouseClick(keyboard, Qt::RightButton, {}, keyboard->keyBox(keys[2]).center().toPoint());
  QTest::mouseClick(keyboard, Qt::RightButton, {}, keyboard->keyBox(keys[3]).center().toPoint());
  // Key 3 has no overlay, so its right click counts nowhere; neither click reaches the tap
  // callback.
  EXPECT_EQ(target->removes, 1);
  EXPECT_TRUE(taps.empty());
}

TEST_F(KeyboardWidget, ModifierKeysAreWatchedNotConsumed) {
  auto* page = new QWidget;
  auto* field = new QLineEdit(page);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(field);
  layout->addWidget(makeKeyboard({}));
  show(page);
  // The focus is in the text field, not on the keyboard, so the flags can be set just by watching
  // keys meant for other widgets.
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("a b"));
  EXPECT_EQ(field->text(), QStringLiteral("a b"));
  // Pressed and not released, so the flag stays up until the program is left.
  QTest::keyPress(field, Qt::Key_Space);
  EXPECT_TRUE(KeyboardModifierFlags::shared().isSpacePressed);
  // Leaving the program clears what is held: its key-up goes elsewhere.
  QEvent deactivate(QEvent::ApplicationDeactivate);
  QApplication::sendEvent(qApp, &deactivate);
  EXPECT_FALSE(KeyboardModifierFlags::shared().isSpacePressed);
}

TEST_F(KeyboardWidget, KeysHeldOnTheDeviceShowPressedAndOnlyThoseAreNotified) {
  auto device = plug("keyboard").front();
  // The device's key state is passed by address, so the opened context must stay alive as long as
  // the keyboard reads from it.
  show(makeKeyboard({.enableDeviceKeyFeedback = true, .deviceKeys = &openContext(device).keyStatus}));
  std::vector<int> notified(keys.size(), 0);
  std::vector<StateData<KeyLayout>::Listener> listeners;
  // The false means no call on subscribing: the counts start from zero and show changes alone.
  for (std::size_t i = 0; i < keys.size(); ++i)
    listeners.push_back(keys[i]->listen([&notified, i](const auto&) { ++notified[i]; }, false));

  firmware(0).broadcast({0x10, 3});  // key 3 down
  // The device's report arrives through the event loop, so the test has to wait for it instead of
  // checking at once.
  ASSERT_TRUE(processUntil([&] { return keys[3]->value()->pressed; }));
  EXPECT_EQ(notified, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0}));
  const QImage pressed = keyboard->grab().toImage();
  // Four pixels inside the corner, away from the label, so that the pixel shows the key's fill.
  const QPoint inKey = keyboard->keyBox(keys[3]).topLeft().toPoint() + QPoint(4, 4);
  EXPECT_EQ(pressed.pixelColor(inKey).rgb(), KeyboardKeyStyle::fromTheme(Themes::active().colors).pressedColor.rgb());

  firmware(0).broadcast({0x11, 3});  // and up
  ASSERT_TRUE(processUntil([&] { return !keys[3]->value()->pressed; }));
  EXPECT_EQ(notified[3], 2);
  // The listeners write into `notified`, a local of this test, so they must be cancelled before it
  // goes out of scope.
  for (auto& l : listeners) l->cancel();
}

TEST_F(KeyboardWidget, AKeyOnItsOwnTapsDoubleTapsAndHovers) {
  const KeyHolder row = std::make_shared<StateData<KeyLayout>>(KeyLayout::paletteKey("A", 0, 0x400));
  std::vector<std::int64_t> single, twice;
  auto* key = new KeyboardKey(row, {.onTap = [&](const KeyHolder& k) { single.push_back(k->value()->value); },
                                    .onDoubleTap = [&](const KeyHolder& k) { twice.push_back(k->value()->value); }});
  auto* page = new QWidget;
  key->setParent(page);
  show(page);
  EXPECT_EQ(key->size(), QSize(56, 56));
  QTest::mouseClick(key, Qt::LeftButton);
  // 100 ms is within the 300 ms limit, so the next click is a double tap and `single` stays at one
  // entry.
  clock.advance(std::chrono::milliseconds(100));
  QTest::mouseClick(key, Qt::LeftButton);
  EXPECT_EQ(single, (std::vector<std::int64_t>{0x400}));
  EXPECT_EQ(twice, (std::vector<std::int64_t>{0x400}));

  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), key->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(key, &enter);
  EXPECT_TRUE(row->value()->hovered);
  // The widget follows its holder: once notified of the new layout it takes the size from there.
  row->value()->size = QSizeF(112, 56);
  row->notify();
  EXPECT_EQ(key->size(), QSize(112, 56));
}

TEST_F(KeyboardWidget, ALabelThatEvenTheSmallestTextCannotHoldIsReportedCut) {
  struct Case {
    const char* label;
    bool cut;
  };
  const Case cases[] = {
      {"Esc", false},
      {"Left Control", false},  // a second line, or a smaller size
      {"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", true},  // too long even broken between its letters
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14", true},  // more lines than the key holds
  };
  QList<KeyLayout> layouts;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    layouts.append(keyboard_test::key(std::int64_t(i), 10 + 19 * double(i), 10));
    layouts.last().label = QString::fromUtf8(cases[i].label);
  }
  keys = holdKeys(layouts);
  auto* board = new Keyboard(keys, std::make_shared<KeyHolders>());
  auto* page = new QWidget;
  board->setParent(page);
  board->resize(400, board->heightForWidth(400));
  show(page);
  // Grabbing paints the board at its present size, so labelCut() is asked after the labels have
  // been drawn.
  board->grab();
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(board->labelCut(keys[i]), cases[i].cut) << cases[i].label;

  // A key on its own says the same of its label.
  const KeyHolder row = std::make_shared<StateData<KeyLayout>>(KeyLayout::paletteKey(cases[2].label, 0, 0x400));
  auto* key = new KeyboardKey(row);
  key->setParent(page);
  key->grab();
  EXPECT_TRUE(key->labelCut());
  row->value()->label = QStringLiteral("A");
  row->notify();
  // The answer belongs to the latest painting. After the label has changed, the key must be drawn
  // again before it is asked.
  key->grab();
  EXPECT_FALSE(key->labelCut());
}

}  // namespace
