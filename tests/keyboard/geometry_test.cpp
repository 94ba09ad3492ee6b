// Where the drawn keyboard puts its keys, body and port marks; quarter
// turns; double taps; modifier flags. No window.
#include <gtest/gtest.h>

#include <cmath>

#include "keyboard/keyboard_test_support.hpp"
#include "widgets/keyboard/key_rotation.hpp"
#include "widgets/keyboard/keyboard_geometry.hpp"
#include "widgets/keyboard/keyboard_modifiers.hpp"
#include "widgets/keyboard/tap_tracker.hpp"

namespace {

using namespace keyboard_geometry;
using keyboard_test::grid;
using keyboard_test::key;

// Calls the keyboard's geometry and input helpers directly on hand-built keys and compares the
// results with numbers worked out from the inputs. The layout tests follow one chain: keyRect
// gives the area the keys cover, keyScale fits such an area into a space, and Placement combines
// both with the port strips to place body, keys and marks. Later tests cover key shapes, drawing
// order, the drag box, quarter turns, double taps and modifier flags. Each test builds its own
// keys and trackers, so none depends on another having run.
void expectRect(const QRectF& actual, const QRectF& expected) {
  EXPECT_NEAR(actual.left(), expected.left(), 1e-9);
  EXPECT_NEAR(actual.top(), expected.top(), 1e-9);
  EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
  EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// The margin comes from the height on both axes: 0.03 * 37 = 1.11. Taking it from the width of 67
// would give 2.01 and fail here.
TEST(KeyRect, CoversEveryKeyAndGrowsByThreePercentOfItsHeight) {
  // Two keys: one 18 × 18 at (10, 10), one 36 × 18 at (50, 29).
  KeyHolders keys = holdKeys({key(0, 10, 10), key(1, 50, 29, 36, 18)});
  keys.push_back(std::make_shared<StateData<KeyLayout>>());  // a holder without a record is skipped
  // Union: x 1..68, y 1..38 (height 37); grown by 1.11 on every side.
  expectRect(keyRect(keys), QRectF(1 - 1.11, 1 - 1.11, 67 + 2.22, 37 + 2.22));
}

// No keys, a key without size and a row without height all fall back to a box of side 1, so code
// that divides by the width or height never meets zero.
TEST(KeyRect, WithoutAreaIsTheUnitBoxAroundTheOrigin) {
  expectRect(keyRect({}), QRectF(-0.5, -0.5, 1, 1));
  expectRect(keyRect(holdKeys({key(0, 40, 40, 0, 0)})), QRectF(-0.5, -0.5, 1, 1));
  // A row of flat keys has width but no height.
  expectRect(keyRect(holdKeys({key(0, 0, 5, 10, 0), key(1, 20, 5, 10, 0)})), QRectF(-0.5, -0.5, 1, 1));
}

// The expected scale of a compact board is the smaller of 9/21 of the width fit and the whole
// height fit. For 60 by 60 keys in 600 by 120 that is the smaller of 10 * 9/21 = 4.29 and 120 / 60
// = 2, so 2. Boards outside 3/7 to 7/3 take the smaller of the two plain fits: 300 by 100 in 600
// by 600 gives 2.
TEST(KeyScale, CompactBoardsTakeNineTwentyFirstsOfTheWidthTheyWouldFill) {
  struct Case {
    const char* what;
    QSizeF keys, available;
    double scale;
  };
  const double inf = kUnbounded;
  // The share is applied even when neither side bounds the board: the fit then counts as 1 and the
  // scale is this factor itself.
  const double f = kCompactScale;
  const Case cases[] = {
      // W / H below 7/3 (a 3 × 3 keypad): compact, 9/21 of the width it
      // would fill, or what a lower height allows.
      {"1, width binds", {60, 60}, {600, 900}, 10 * f},
      {"1, square", {60, 60}, {600, 600}, 10 * f},
      {"1, height binds", {60, 60}, {600, 120}, 2},
      {"1, height just allows the share", {60, 60}, {600, 600 * f}, 10 * f},
      {"1, height unbounded", {60, 60}, {600, inf}, 10 * f},
      {"1, nothing bounds", {60, 60}, {inf, inf}, f},
      {"1, no space", {60, 60}, {0, 0}, f},
      // W / H at 7/3: still compact.
      {"7/3, width binds", {70, 30}, {700, 1000}, 10 * f},
      {"7/3, height binds", {70, 30}, {7000, 60}, 2},
      // W / H just above 7/3 and at 3: the keys fill the space.
      {"71/30, width binds", {71, 30}, {710, 1000}, 10},
      {"71/30, height binds", {71, 30}, {7100, 60}, 2},
      {"3, width binds", {300, 100}, {600, 600}, 2},
      {"3, height binds", {300, 100}, {6000, 100}, 1},
      {"3, height unbounded", {300, 100}, {600, inf}, 2},
      {"3, nothing bounds", {300, 100}, {inf, inf}, 1},
      // Fit factors not above 0 count as none.
      {"3, no space", {300, 100}, {0, 0}, 1},
      {"3, no width", {300, 100}, {0, 50}, 0.5},
      // A long board turned on its side (W / H = 1/3) is not compact either;
      // a tall one at 3/7 still is.
      {"1/3, height binds", {100, 300}, {600, 600}, 2},
      {"1/3, width binds", {100, 300}, {100, 6000}, 1},
      {"3/7, width binds", {30, 70}, {300, 7000}, 10 * f},
      {"3/7, height binds", {30, 70}, {1000, 700}, 10},
  };
  for (const Case& c : cases) EXPECT_NEAR(keyScale(c.keys, c.available), c.scale, 1e-12) << c.what;
}

TEST(Placement, CentresTheBodyWithItsPortStripsAndPlacesKeysInIt) {
  // A 15 × 5 grid of 19-unit steps: W / H is about 3, so it fills the width.
  const KeyHolders keys = grid(75, 15);
  // Side 0 is the top, so only the top margin is set and the full width of 1000 is left for the
  // keys.
  const Placement placement(keys, {{0, 50}}, QSizeF(1000, 800));
  const QRectF r = placement.keyRect();
  // The keys span 284 by 94 units, and 0.03 * 94 = 2.82 is added on every side, giving 289.64 by
  // 99.64. The width therefore binds with a scale of about 3.45, and the height needed stays far
  // below 800.
  const double s = (1000.0) / r.width();
  EXPECT_NEAR(placement.scale(), s, 1e-9);
  EXPECT_EQ(placement.margins(), QMarginsF(0, kPortMargin, 0, 0));
  // What is centred is the board with its port strip, not the body alone. The body's own centre
  // thus lies half a strip below the middle of the 800 pixels.
  const double outerHeight = r.height() * s + kPortMargin;
  expectRect(placement.outer(), QRectF(0, (800 - outerHeight) / 2, 1000, outerHeight));
  expectRect(placement.body(), placement.outer().adjusted(0, kPortMargin, 0, 0));
  // Key 16 (column 1, row 1) at centre (29, 29).
  const KeyLayout& k = *keys[16]->value();
  expectRect(placement.keyBox(k), QRectF(placement.body().left() + (20 - r.left()) * s,
                                         placement.body().top() + (20 - r.top()) * s, 18 * s, 18 * s));
  // The drag-box test point: the key's centre, 16 px lower.
  const QPointF centre = placement.keyBox(k).center();
  EXPECT_NEAR(placement.dragTestPoint(k).x(), centre.x(), 1e-9);
  EXPECT_NEAR(placement.dragTestPoint(k).y(), centre.y() + kDragTestDrop, 1e-9);
  // A key without width gets an empty box, even though it has a height.
  EXPECT_TRUE(placement.keyBox(key(0, 5, 5, 0, 10)).isEmpty());
}

TEST(Placement, TheFillHeightIsTheHeightInWhichTheScaleStaysAsAtUnboundedHeight) {
  struct Case {
    const char* what;
    KeyHolders keys;
    UsbPorts ports;
  };
  const Case cases[] = {
      {"a row of four", grid(4, 4), {}},
      {"a 3 x 3 pad", grid(9, 3), {}},
      {"a 3 x 3 pad with ports above and below", grid(9, 3), {{0, 50}, {2, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With unbounded height only the width decides the scale, which makes this placement the
    // reference for the two bounded ones below.
    const Placement unbounded(c.keys, c.ports, QSizeF(800, kUnbounded));
    const QRectF r = unbounded.keyRect();
    const double vertical = unbounded.margins().top() + unbounded.margins().bottom();
    // There is no finite height to centre in, so the board starts at the top.
    EXPECT_EQ(unbounded.outer().top(), 0);
    EXPECT_NEAR(unbounded.fillHeight(), vertical + r.height() * unbounded.scale(), 1e-9);
    EXPECT_NEAR(unbounded.outer().height(), unbounded.fillHeight(), 1e-9);
    // Given that height the keys come out the same, the board centred in it;
    // any less height shrinks them.
    const Placement filled(c.keys, c.ports, QSizeF(800, unbounded.fillHeight()));
    EXPECT_NEAR(filled.scale(), unbounded.scale(), 1e-9);
    EXPECT_NEAR(filled.outer().center().y(), unbounded.fillHeight() / 2, 1e-9);
    // At the fill height both limits give the same scale, for compact pads too. One pixel less
    // makes the height the binding side, so the scale must drop.
    EXPECT_LT(Placement(c.keys, c.ports, QSizeF(800, unbounded.fillHeight() - 1)).scale(), unbounded.scale());
  }
}

TEST(Placement, AnAreaAwayFromTheOriginMovesTheLayoutWithIt) {
  const KeyHolders keys = grid(9, 3);
  const UsbPorts ports{{0, 50}};
  const Placement atOrigin(keys, ports, QSizeF(300, 200));
  const Placement moved(keys, ports, QRectF(9, 7, 300, 200));
  // Compared exactly, because the scale may depend only on the area's size and not on where it
  // lies.
  EXPECT_EQ(moved.scale(), atOrigin.scale());
  expectRect(moved.outer(), atOrigin.outer().translated(9, 7));
  expectRect(moved.keyBox(*keys[4]->value()), atOrigin.keyBox(*keys[4]->value()).translated(9, 7));
  EXPECT_EQ(moved.portMark(ports[0])->center, atOrigin.portMark(ports[0])->center + QPointF(9, 7));
}

TEST(NaturalWidth, TypicalKeysComeOutAtTheirNaturalSize) {
  const KeyHolders board = grid(30, 10);  // W / H above 7/3
  // Typical keys are 18 units wide, so this is the scale that draws them kNaturalKeySide pixels
  // wide.
  const double unitScale = kNaturalKeySide / 18;
  EXPECT_NEAR(naturalWidth(board, {}), keyRect(board).width() * unitScale, 1e-9);
  // Sides 1 and 3 are right and left; each adds a strip to the width. The strips hold no keys and
  // so are added after scaling.
  EXPECT_NEAR(naturalWidth(board, {{1, 50}, {3, 50}}), keyRect(board).width() * unitScale + 2 * kPortMargin, 1e-9);
  // A compact pad is widened so that its keys still come out at that size.
  const KeyHolders pad = grid(9, 3);
  // keyScale gives a compact pad only 9/21 of its width fit, so the width is divided by that share
  // first. The placement below feeds the result back in and must arrive at the unit scale again.
  EXPECT_NEAR(naturalWidth(pad, {}), keyRect(pad).width() * unitScale / kCompactScale, 1e-9);
  const double width = naturalWidth(pad, {});
  EXPECT_NEAR(Placement(pad, {}, QSizeF(width, kUnbounded)).scale(), unitScale, 1e-9);
  // An empty board is a case of its own: its fallback box of side 1 would otherwise come out far
  // narrower than one key.
  EXPECT_EQ(naturalWidth({}, {}), kNaturalKeySide);
}

TEST(PortMarks, EntriesOutsideTheRangeDrawNothingButKeepTheirStrip) {
  // Sides 0 to 3 reserve a strip whatever the position, so the positions 0 and 100 still count
  // here. Sides 4 and -1 reserve nothing.
  EXPECT_EQ(portMargins({{0, 0}, {2, 100}}), QMarginsF(0, kPortMargin, 0, kPortMargin));
  EXPECT_EQ(portMargins({{4, 50}, {-1, 50}}), QMarginsF());
  EXPECT_EQ(portMargins({{1, 1}, {3, 99}}), QMarginsF(kPortMargin, 0, kPortMargin, 0));

  const Placement placement(grid(30, 10), {{0, 0}, {2, 100}, {4, 50}}, QSizeF(1000, 600));
  EXPECT_FALSE(placement.portMark({0, 0}));
  EXPECT_FALSE(placement.portMark({2, 100}));
  EXPECT_FALSE(placement.portMark({4, 50}));
}

TEST(PortMarks, RunAlongTheirSideInTheSidesStrip) {
  const Placement placement(grid(30, 10), {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, QSizeF(1000, 600));
  const QRectF b = placement.body();
  // Half a strip is both the mark's distance from the body's edge and the inset that keeps it
  // clear of the corners. Positions 1 to 99 spread evenly between those insets: position 50 lies
  // 49/98, exactly half, of the way along.
  const double h = kPortMargin / 2;
  struct Case {
    UsbPort port;
    QPointF center;
    int turns;
  };
  const Case cases[] = {
      {{0, 1}, {b.left() + h, b.top() - h}, 0},
      {{0, 99}, {b.right() - h, b.top() - h}, 0},
      {{0, 50}, {b.left() + h + 49.0 / 98 * (b.width() - 2 * h), b.top() - h}, 0},
      {{1, 1}, {b.right() + h, b.top() + h}, 1},
      {{1, 99}, {b.right() + h, b.bottom() - h}, 1},
      {{2, 99}, {b.right() - h, b.bottom() + h}, 2},
      {{3, 1}, {b.left() - h, b.top() + h}, 3},
  };
  for (const Case& c : cases) {
    const auto mark = placement.portMark(c.port);
    ASSERT_TRUE(mark) << c.port.side << "," << c.port.position;
    EXPECT_NEAR(mark->center.x(), c.center.x(), 1e-9) << c.port.side << "," << c.port.position;
    EXPECT_NEAR(mark->center.y(), c.center.y(), 1e-9) << c.port.side << "," << c.port.position;
    // The turns equal the side number in every case, so a mark is turned along with the edge it
    // sits on.
    EXPECT_EQ(mark->quarterTurns, c.turns);
    // Every mark lies wholly in the outer box, outside the body.
    const QRectF box(mark->center - QPointF(h, h), QSizeF(kPortMargin, kPortMargin));
    EXPECT_TRUE(placement.outer().contains(box));
    // A mark's box touches the body's edge without overlapping it, and QRectF::intersects is false
    // for boxes that merely touch.
    EXPECT_FALSE(box.intersects(b));
  }
}

TEST(KeyShapes, CornersFollowTheOutlineClassAndRoundKeysAreFound) {
  KeyLayout k = key(0, 0, 0, 40, 20);
  // At scale 2 this fillet gives rounded corners of 4 * 2 = 8. Classes 1 to 4 round two
  // neighbouring corners each and leave the others square. Class 5 ignores the fillet and uses
  // 0.179 * 40 = 7.16 for all four.
  k.fillet = 4;
  using R = std::array<double, 4>;
  const std::pair<int, R> cases[] = {
      {0, {8, 8, 8, 8}}, {1, {8, 0, 0, 8}}, {2, {0, 8, 8, 0}}, {3, {8, 8, 0, 0}},
      {4, {0, 0, 8, 8}}, {5, {0.179 * 40, 0.179 * 40, 0.179 * 40, 0.179 * 40}},
  };
  for (const auto& [keyClass, radii] : cases) {
    k.keyClass = keyClass;
    const R actual = cornerRadii(k, 2);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], radii[i], 1e-9) << "class " << keyClass << " corner " << i;
  }
  KeyLayout round = key(0, 0, 0, 20, 20);
  // Half the side of 20 is the least fillet that makes a circle; 9.9 just misses it.
  round.fillet = 10;
  EXPECT_TRUE(isCircular(round));
  round.fillet = 9.9;
  EXPECT_FALSE(isCircular(round));
  // A fillet beyond half the side does not help when width and height differ, here 20 by 21.
  round.fillet = 30;
  round.size = QSizeF(20, 21);
  EXPECT_FALSE(isCircular(round));
}

TEST(KeyShapes, ShadowModesShadeNoKeyEveryKeyOrTheRoundOnes) {
  KeyLayout round = key(0, 0, 0, 20, 20);
  round.fillet = 10;
  KeyLayout square = key(1, 0, 0, 20, 20);
  square.fillet = 4;
  struct Case {
    KeyboardShadow mode;
    bool round, square;
  };
  const Case cases[] = {
      {KeyboardShadow::none, false, false},
      {KeyboardShadow::all, true, true},
      {KeyboardShadow::overlap, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(castsShadow(c.mode, round), c.round) << int(c.mode);
    EXPECT_EQ(castsShadow(c.mode, square), c.square) << int(c.mode);
  }
}

TEST(DrawingOrder, HigherClassesFirstThenByCentreYPlusHeight) {
  KeyLayout tall = key(0, 0, 0, 10, 40);   // 40
  KeyLayout low = key(1, 0, 15, 10, 10);   // 25
  KeyLayout top = key(2, 0, 0, 10, 10);    // 10
  KeyLayout same = key(3, 5, 0, 10, 10);   // 10: equal, keeps list order
  KeyLayout framed = key(4, 0, 100, 10, 10);
  framed.keyClass = 2;
  const KeyHolders keys = holdKeys({tall, low, top, same, framed});
  // The result lists positions in the input. The framed key comes first for its class, although
  // its sum of 110 is the largest. Keys 2 and 3 tie at 10, so the sort has to be stable for 2 to
  // stay ahead of 3.
  EXPECT_EQ(drawingOrder(keys), (std::vector<std::size_t>{4, 2, 3, 1, 0}));
}

TEST(DragBox, HoldsLeftAndTopEdgesButNotRightAndBottom) {
  const QPointF a(10, 10), b(20, 30);
  // Left and top edges belong to the box and right and bottom do not, so a point on the line
  // between two adjoining boxes is held by one of them only.
  EXPECT_TRUE(boxHolds(a, b, {10, 10}));
  EXPECT_TRUE(boxHolds(b, a, {10, 10}));  // corners in any order
  EXPECT_TRUE(boxHolds(a, b, {19.99, 29.99}));
  EXPECT_FALSE(boxHolds(a, b, {20, 15}));
  EXPECT_FALSE(boxHolds(a, b, {15, 30}));
  EXPECT_FALSE(boxHolds(a, a, {10, 10}));  // an empty box holds nothing
}

TEST(Rotation, OneTurnClockwiseAndFourTurnsAreIdentity) {
  KeyLayout k = key(3, 30, 10, 40, 20);
  k.keyClass = 1;
  KeyHolders keys = holdKeys({k, key(4, -7, 12), key(5, 0, 0, 10, 30)});
  for (int keyClass : {2, 3, 4, 5}) {
    KeyLayout extra = key(6, 1, 2, 3, 4);
    extra.keyClass = keyClass;
    keys.push_back(std::make_shared<StateData<KeyLayout>>(extra));
  }
  keys.push_back(std::make_shared<StateData<KeyLayout>>());  // skipped
  std::vector<KeyLayout> before;
  // Stops one short, because the last holder has no record to copy.
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) before.push_back(*keys[i]->value());
  UsbPorts ports{{0, 10}, {1, 10}, {2, 30}, {3, 70}, {7, 5}};
  const UsbPorts portsBefore = ports;

  rotateAllkeys(keys, ports);
  // With y pointing down, a clockwise quarter turn about the origin takes (x, y) to (-y, x), so
  // (30, 10) becomes (-10, 30), and width and height swap.
  EXPECT_EQ(keys[0]->value()->center, QPointF(-10, 30));
  EXPECT_EQ(keys[0]->value()->size, QSizeF(20, 40));
  EXPECT_EQ(keys[0]->value()->keyClass, 3);
  // The classes move in a ring, 1 to 3 to 2 to 4 and back to 1, while 5 stays. These are the
  // results for the keys added with classes 2, 3, 4 and 5.
  const std::int64_t turnedClasses[] = {4, 2, 1, 5};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(keys[3 + i]->value()->keyClass, turnedClasses[i]);
  // Each side number goes up by one modulo 4. Leaving side 1 or 3 mirrors the position, 10 to 90
  // and 70 to 30, while leaving 0 or 2 keeps it. Side 7 lands on 0 with its position unchanged.
  EXPECT_EQ(ports, (UsbPorts{{1, 10}, {2, 90}, {3, 30}, {0, 30}, {0, 5}}));

  for (int turn = 0; turn < 3; ++turn) rotateAllkeys(keys, ports);
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(*keys[i]->value(), before[i]) << i;
  UsbPorts expected = portsBefore;
  // After becoming {0, 5}, this port goes through {1, 5} and {2, 95} to {3, 95}, so it alone does
  // not return to its start.
  expected[4] = {3, 95};  // a side outside 0..3 joins the sides at its first turn
  EXPECT_EQ(ports, expected);
}

TEST(DoubleTap, SameKeyWithinThreeHundredMillisecondsCounts) {
  using namespace std::chrono;
  steady_clock::time_point now{};
  // The tracker reads the time through this callback, so the test moves the clock by hand and can
  // probe the limit to the microsecond without sleeping.
  TapTracker tracker([&] { return now; });
  const auto a = std::make_shared<int>(1), b = std::make_shared<int>(2);

  EXPECT_FALSE(tracker.tap(a));
  now += microseconds(299'999);
  EXPECT_TRUE(tracker.tap(a));
  now += microseconds(299'999);
  EXPECT_TRUE(tracker.tap(a));  // a third quick tap is another double tap
  now += microseconds(300'000);
  EXPECT_FALSE(tracker.tap(a));  // 300 ms apart: two single taps
  now += microseconds(10);
  EXPECT_FALSE(tracker.tap(b));  // another key
  now += microseconds(10);
  // Only the latest tap counts: the previous one on this key was 20 microseconds ago, but a tap on
  // the other key came between.
  EXPECT_FALSE(tracker.tap(a));
  // A key that is gone never completes a double tap with a new one.
  auto gone = std::make_shared<int>(3);
  EXPECT_FALSE(tracker.tap(gone));
  gone.reset();
  // The new key may be allocated at the address just freed, so a tracker that compared bare
  // addresses could take it for the old one.
  EXPECT_FALSE(tracker.tap(std::make_shared<int>(4)));
}

TEST(ModifierFlags, ReleasingTheRightCtrlLeavesTheLeftOneHeld) {
  KeyboardModifierFlags flags;
  EXPECT_TRUE(flags.apply(QEvent::KeyPress, Qt::Key_Control, 0xffe3, false));
  // The release of the right key is reported as not handled. If it cleared the flag, Ctrl would
  // seem released while the left key is still down.
  EXPECT_FALSE(flags.apply(QEvent::KeyRelease, Qt::Key_Control, 0xffe4, false));
  EXPECT_TRUE(flags.isCtrlPressed);
}

TEST(ModifierFlags, TableOfEvents) {
  struct Case {
    QEvent::Type type;
    int key;
    quint32 native;
    bool repeat;
    bool handled;
    // The flags stand in the order space, Ctrl, Shift, Alt. An empty pair of braces means none is
    // set.
    KeyboardModifierFlags after;
  };
  const Case cases[] = {
      {QEvent::KeyPress, Qt::Key_Control, 0, false, true, {false, true, false, false}},      // no native key: left
      {QEvent::KeyPress, Qt::Key_Control, 0xffe4, false, false, {}},                         // right Ctrl
      {QEvent::KeyPress, Qt::Key_Shift, 0xffe1, false, true, {false, false, true, false}},
      {QEvent::KeyPress, Qt::Key_Shift, 0xffe2, false, false, {}},
      {QEvent::KeyPress, Qt::Key_Alt, 0xffe9, false, true, {false, false, false, true}},
      {QEvent::KeyPress, Qt::Key_Alt, 0xffea, false, false, {}},
      {QEvent::KeyPress, Qt::Key_Space, 0x20, false, true, {true, false, false, false}},
      {QEvent::KeyPress, Qt::Key_Space, 0x20, true, true, {}},  // a repeat changes nothing
      {QEvent::KeyPress, Qt::Key_A, 0x61, false, false, {}},
  };
  for (const Case& c : cases) {
    // Fresh flags for every row, so no row inherits a key held by an earlier one. The repeated
    // space is therefore reported as handled while its flag stays false.
    KeyboardModifierFlags flags;
    EXPECT_EQ(flags.apply(c.type, c.key, c.native, c.repeat), c.handled) << c.key << " " << c.native;
    EXPECT_EQ(flags.isSpacePressed, c.after.isSpacePressed) << c.key;
    EXPECT_EQ(flags.isCtrlPressed, c.after.isCtrlPressed) << c.key;
    EXPECT_EQ(flags.isShiftPressed, c.after.isShiftPressed) << c.key;
    EXPECT_EQ(flags.isAltPressed, c.after.isAltPressed) << c.key;
  }
  KeyboardModifierFlags held{true, true, true, true};
  held.apply(QEvent::KeyRelease, Qt::Key_Space, 0x20, false);
  // A release without a native key counts as the left one, just as a press does, and so clears the
  // flag.
  held.apply(QEvent::KeyRelease, Qt::Key_Alt, 0, false);
  EXPECT_FALSE(held.isSpacePressed);
  EXPECT_FALSE(held.isAltPressed);
  EXPECT_TRUE(held.isCtrlPressed && held.isShiftPressed);
}

}  // namespace
