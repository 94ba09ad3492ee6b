// The common elements: drop-downs, the option editor, the colour field, the
// drag box, hover and profile buttons, panels and the battery indicator.
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/layout_audit.hpp"
#include "pages/page_harness.hpp"
#include "services/device_list/device_list.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "themes/ui_metrics.hpp"
#include "widgets/common/battery_level.hpp"
#include "widgets/common/color_picker/color_picker.hpp"
#include "widgets/common/color_picker/color_picker_io.hpp"
#include "widgets/common/color_picker/color_text.hpp"
#include "widgets/common/color_picker/hsv_picker.hpp"
#include "widgets/common/dragbox_overlay.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/hover_color_picker.hpp"
#include "widgets/common/navigation.hpp"
#include "widgets/common/options/custom.hpp"
#include "widgets/common/outlined_field.hpp"
#include "widgets/common/profile_button.hpp"
#include "widgets/common/state_builder.hpp"
#include "widgets/common/text_input_filter.hpp"
#include "widgets/common/widget_container.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;

class Elements : public page_test::PageTest {
 protected:
  // A page holding `element` at its natural height.
  static QWidget* alone(QWidget* element) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(element);
    column->addStretch();
    return page;
  }
};

TEST(DropdownLabels, EqualLabelsGetOneSpaceAndTheCallersListStaysAsItWas) {
  struct Case {
    std::vector<QString> labels;
    std::vector<QString> shown;
  };
  const Case cases[] = {
      {{"A", "A", "A"}, {"A", "A ", "A "}},
      {{"A", "B", "A", "B"}, {"A", "B", "A ", "B "}},
      {{"A ", "A", "A"}, {"A ", "A", "A "}},
      {{}, {}},
      {{"Only"}, {"Only"}},
  };
  for (const auto& c : cases) {
    std::vector<DropdownOption> options;
    for (int i = 0; i < int(c.labels.size()); ++i) options.emplace_back(i, c.labels[std::size_t(i)]);
    const auto before = options;
    EXPECT_EQ(dropdownDisplayLabels(options), c.shown);
    DropDownSingleSelection dropdown(QStringLiteral("L"), std::nullopt, {}, options);
    EXPECT_EQ(dropdown.options(), before);
    for (int i = 0; i < int(c.shown.size()); ++i) EXPECT_EQ(dropdown.comboBox()->itemText(i), c.shown[std::size_t(i)]);
  }
}

TEST_F(Elements, SingleChoiceCallsBackForTheUsersChoiceOnlyAndDescribesItself) {
  std::vector<int> chosen;
  auto* dropdown = new DropDownSingleSelection(
      QStringLiteral("Speed"), 2, [&](int value) { chosen.push_back(value); },
      {{1, QStringLiteral("Slow")}, {2, QStringLiteral("Fast")}, {7, QStringLiteral("Off")}});
  show(alone(dropdown));
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(dropdown->description(), QStringLiteral("Speed: Fast"));
  EXPECT_EQ(dropdown->comboBox()->maxVisibleItems() * 48, 480);  // at most 500 tall
  window()->resize(420, 120);
  shoot(window(), QStringLiteral("dropdown_single"));

  dropdown->setValue(99);  // not listed: nothing shown, nothing reported
  EXPECT_EQ(dropdown->value(), std::nullopt);
  EXPECT_EQ(dropdown->description(), QStringLiteral("Speed: Unknown"));
  dropdown->setValue(1);
  EXPECT_TRUE(chosen.empty());

  QTest::keyClick(dropdown->comboBox(), Qt::Key_Down);  // the user moves to the next entry
  EXPECT_EQ(chosen, std::vector<int>{2});
  dropdown->comboBox()->activated(2);
  EXPECT_EQ(chosen, (std::vector<int>{2, 7}));
  // The entry shown, picked again, is confirmed as it stands: no choice.
  dropdown->comboBox()->activated(2);
  dropdown->setValue(1);
  dropdown->comboBox()->activated(0);
  EXPECT_EQ(chosen, (std::vector<int>{2, 7}));
}

TEST_F(Elements, MultiChoiceReportsTheStartingTicksInOptionOrderThenTheUsersInTheirOrder) {
  std::vector<std::vector<int>> reports;
  const std::vector<DropdownOption> options = {{1, "One"}, {2, "Two"}, {3, "Three"}, {4, "Four"}, {5, "Five"}};
  auto* dropdown = new DropdownMultiSelection(QStringLiteral("Keys"), options, {4, 2, 9},
                                              [&](const std::vector<int>& values) { reports.push_back(values); });
  show(alone(dropdown));
  EXPECT_EQ(dropdown->selectedValues(), (std::vector<int>{2, 4}));
  EXPECT_EQ(dropdown->summary(), QStringLiteral("Two, Four"));
  EXPECT_EQ(dropdown->description(), QStringLiteral("Keys: (2, Two)+(4, Four)"));
  window()->resize(420, 120);
  shoot(window(), QStringLiteral("dropdown_multiple"));

  // The list opens under the field; clicking rows ticks and unticks them.
  dropdown->openList();
  QListWidget* list = dropdown->list();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
  auto click = [&](int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  };
  click(4);
  click(0);
  click(1);
  EXPECT_EQ(reports, (std::vector<std::vector<int>>{{2, 4, 5}, {2, 4, 5, 1}, {4, 5, 1}}));
  EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(dropdown->summary(), QStringLiteral("Four, Five, One"));
  click(2);
  EXPECT_EQ(dropdown->summary(), QStringLiteral("4 selected"));
  for (int value : {4, 5, 1, 3}) dropdown->toggle(value);
  // Nothing ticked reads as such, not as an empty field.
  EXPECT_EQ(dropdown->summary(), AppL10n::of().none());
  EXPECT_EQ(dropdown->findChild<QComboBox*>()->currentText(), AppL10n::of().none());
  EXPECT_EQ(dropdown->description(), QStringLiteral("Keys: "));
  EXPECT_TRUE(reports.back().empty());
}

TEST_F(Elements, CustomOptionsPicksTheDropdownAndReportsLists) {
  std::vector<std::vector<int>> reports;
  const std::vector<std::pair<QString, int>> options = {{"Left", 1}, {"Right", 2}, {"Both", 3}};
  auto report = [&](const std::vector<int>& values) { reports.push_back(values); };
  CustomOptions single(QStringLiteral("Side"), options, {3, 1}, true, report);
  ASSERT_NE(single.single(), nullptr);
  EXPECT_EQ(single.multiple(), nullptr);
  EXPECT_EQ(single.single()->value(), 3);
  EXPECT_EQ(single.description(), QStringLiteral("Both"));
  single.single()->comboBox()->activated(0);
  EXPECT_EQ(reports, std::vector<std::vector<int>>{{1}});

  CustomOptions empty(QStringLiteral("Side"), options, {}, true, report);
  EXPECT_EQ(empty.single()->value(), std::nullopt);

  CustomOptions multiple(QStringLiteral("Side"), options, {2, 1}, false, report);
  ASSERT_NE(multiple.multiple(), nullptr);
  EXPECT_EQ(multiple.description(), QStringLiteral("Left+Right"));
  multiple.multiple()->toggle(3);
  EXPECT_EQ(reports.back(), (std::vector<int>{1, 2, 3}));
}

TEST(ColorText, FieldTextParsingAndHexForms) {
  struct Case {
    QString typed;
    QString kept;               // what the input filter leaves
    std::optional<QRgb> color;  // what the kept text means
  };
  const Case cases[] = {
      {"1a", "1a", 0xFF1A0000},
      {"#", "#", 0xFF000000},
      {"", "", 0xFF000000},
      {"#12345678", "#123456", 0xFF123456},
      {"#abcdef", "#abcdef", 0xFFABCDEF},
      {"ff00zz", "ff00", 0xFFFF0000},
      {"##12", "#", 0xFF000000},
      {"x12", "", 0xFF000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    EXPECT_EQ(filterColorText(c.typed), c.kept);
    const auto parsed = parseColorText(c.kept);
    ASSERT_EQ(parsed.has_value(), c.color.has_value());
    if (parsed) {
      EXPECT_EQ(parsed->rgba(), *c.color);
    }
  }
  EXPECT_EQ(parseColorText(QStringLiteral("1234567")), std::nullopt);
  EXPECT_EQ(parseColorText(QStringLiteral("#12G")), std::nullopt);
  EXPECT_EQ(colorToHexString(QColor(255, 0, 0)), QStringLiteral("FFFF0000"));
  EXPECT_EQ(colorToHexString(QColor::fromRgba(0x00010203)), QStringLiteral("00010203"));
  EXPECT_EQ(colorFieldText(QColor::fromRgba(0x7F0A0B0C)), QStringLiteral("#0A0B0C"));
}

TEST_F(Elements, ColorFieldReportsTypedColoursAndItsSwitchTurnsAlphaOnAndOff) {
  std::vector<QRgb> reports;
  auto* picker = new ColorPicker(QStringLiteral("Colour"), QColor::fromRgba(0xFF102030), true,
                                 [&](const QColor& color) { reports.push_back(color.rgba()); });
  show(picker);
  EXPECT_EQ(picker->field()->text(), QStringLiteral("#102030"));
  ASSERT_NE(picker->switchBox(), nullptr);
  EXPECT_TRUE(picker->switchBox()->isChecked());

  picker->field()->clear();
  QTest::keyClicks(picker->field(), QStringLiteral("1a"));
  EXPECT_EQ(reports.back(), 0xFF1A0000u);
  EXPECT_EQ(picker->field()->text(), QStringLiteral("1a"));

  picker->switchBox()->click();
  EXPECT_EQ(reports.back(), 0x001A0000u);
  EXPECT_EQ(picker->field()->text(), QStringLiteral("#1A0000"));
  EXPECT_FALSE(picker->switchBox()->isChecked());

  picker->field()->selectAll();
  QTest::keyClicks(picker->field(), QStringLiteral("#00ff00zz"));
  EXPECT_EQ(picker->field()->text(), QStringLiteral("#00ff00"));
  EXPECT_EQ(reports.back(), 0xFF00FF00u);
  EXPECT_TRUE(picker->switchBox()->isChecked());
  EXPECT_EQ(picker->color().rgba(), 0xFF00FF00u);

  // Left with a short text, the field reads as the colour it stands for.
  picker->field()->setFocus();
  picker->field()->selectAll();
  QTest::keyClicks(picker->field(), QStringLiteral("12"));
  EXPECT_EQ(picker->field()->text(), QStringLiteral("12"));
  QTest::keyClick(picker->field(), Qt::Key_Return);
  EXPECT_EQ(picker->field()->text(), QStringLiteral("#120000"));
  EXPECT_EQ(reports.back(), 0xFF120000u);
}

// A field of one line and one of several, each taking three characters at
// most: typed "abcd" key by key, each shows "abc" and its own listeners
// hear "a", "ab" and "abc", never the refused "abcd"; a refused key
// typed inside the text is not heard either, and the cursor stays.
TEST_F(Elements, AFilteredFieldsListenersNeverHearARefusedText) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  auto* line = new QLineEdit;
  auto* text = new QPlainTextEdit;
  column->addWidget(line);
  column->addWidget(text);
  show(page);
  const auto atMostThree = [] { return std::vector<TextInputFilter>{acceptWhen([](const QString& t) { return t.size() <= 3; })}; };
  installFilters(line, atMostThree());
  installFilters(text, atMostThree());
  QStringList heardInLine, heardInText;
  QObject::connect(line, &QLineEdit::textChanged, line, [&](const QString& t) { heardInLine << t; });
  QObject::connect(text, &QPlainTextEdit::textChanged, text, [&] { heardInText << text->toPlainText(); });
  const struct {
    QWidget* field;
    std::function<QString()> shown;
    std::function<int()> cursor;
    const QStringList& heard;
  } fields[] = {
      {line, [&] { return line->text(); }, [&] { return line->cursorPosition(); }, heardInLine},
      {text, [&] { return text->toPlainText(); }, [&] { return text->textCursor().position(); }, heardInText},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.field->metaObject()->className());
    f.field->setFocus();
    QTest::keyClicks(f.field, QStringLiteral("abcd"));
    EXPECT_EQ(f.shown(), QStringLiteral("abc"));
    QTest::keyClick(f.field, Qt::Key_Left);
    QTest::keyClicks(f.field, QStringLiteral("x"));
    EXPECT_EQ(f.shown(), QStringLiteral("abc"));
    EXPECT_EQ(f.cursor(), 2);
    EXPECT_EQ(f.heard, (QStringList{"a", "ab", "abc"}));
  }
}

// A filter that keeps a leading part takes a paste as far as it fits in
// front of what follows it, the cursor after it; a typed key that does not
// fit is refused whole, in a field of one line and in one of several.
TEST(TextInputFilter, AnEditCutShortKeepsWhatFitsOfItAndNeverWhatStood) {
  const std::vector<TextInputFilter> hex{keepLeadingMatch(QRegularExpression(QStringLiteral("#?[0-9A-F]{0,6}")))};
  struct Case {
    const char* what;
    QString before, edited;
    std::optional<QString> taken;
    std::optional<int> cursor;
  };
  const Case cases[] = {
      {"typed, it fits", "#FF50", "#FF500", "#FF500", std::nullopt},
      {"no hex digit typed inside", "#FF5000", "#FFx5000", std::nullopt, std::nullopt},
      {"no hex digit over all", "#FF5000", "x", std::nullopt, std::nullopt},
      {"a seventh digit at the end", "#FF5000", "#FF50001", std::nullopt, std::nullopt},
      {"a seventh digit inside", "#FF5000", "#F1F5000", std::nullopt, std::nullopt},
      {"a paste over all", "#FF5000", "#12345678", "#123456", 7},
      {"a paste into an empty field", "", "#ABCDEF01", "#ABCDEF", 7},
      {"a paste inside, cut to the room", "#F0", "#1234F0", "#1234F0", std::nullopt},
      {"a paste inside, too long", "#F0", "#123456F0", "#1234F0", 5},
      {"a paste of no digit", "#F0", "#xyzF0", std::nullopt, std::nullopt},
      {"taken away", "#FF5000", "#FF500", "#FF500", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<TakenEdit> taken = takeEdit(hex, c.before, c.edited);
    ASSERT_EQ(taken.has_value(), c.taken.has_value());
    if (!taken) continue;
    EXPECT_EQ(taken->text, *c.taken);
    EXPECT_EQ(taken->cursor, c.cursor);
  }
}

TEST_F(Elements, ALiveColourFieldFollowsTheDialogAndCancelGoesBack) {
  std::vector<QRgb> reports;
  auto* picker = new ColorPicker(QStringLiteral("Colour"), QColor::fromRgba(0xFF336699), false,
                                 [&](const QColor& color) { reports.push_back(color.rgba()); });
  picker->setLive(true);
  show(picker);

  // Two clicks in the value area are reported as they happen; Cancel then
  // reports the colour the dialog opened on.
  QRgb touched = 0;
  dialogs.answerNext([&](QDialog* dialog) {
    auto* hsv = find<QWidget>(dialog, "hsvPicker");
    QTest::mouseClick(hsv, Qt::LeftButton, {}, QPoint(hsv->width() - 8, 8));
    QTest::mouseClick(hsv, Qt::LeftButton, {}, QPoint(8, 8));
    touched = reports.empty() ? 0 : reports.back();
    EXPECT_EQ(reports.size(), 2u) << "each touch, before OK or Cancel";
    find<QAbstractButton>(dialog, "cancel")->click();
  });
  picker->swatch()->click();
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && !page_test::openDialog("colorPickerDialog"); }));
  EXPECT_NE(touched, 0xFF336699u);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports.back(), 0xFF336699u);
  EXPECT_EQ(picker->field()->text(), QStringLiteral("#336699"));
}

TEST_F(Elements, ColorDialogAnswersTheTouchedColourOnOkAndNothingOnCancel) {
  std::vector<QRgb> reports;
  auto* picker = new ColorPicker(QStringLiteral("Colour"), QColor::fromRgba(0xFF336699), false,
                                 [&](const QColor& color) { reports.push_back(color.rgba()); });
  show(picker);
  EXPECT_EQ(picker->switchBox(), nullptr);

  // Untouched, OK confirms the starting colour: no edit to report.
  dialogs.answerNext([](QDialog* dialog) { find<QAbstractButton>(dialog, "ok")->click(); });
  picker->swatch()->click();
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && !page_test::openDialog("colorPickerDialog"); }));
  settle();
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(picker->field()->text(), QStringLiteral("#336699"));
  EXPECT_EQ(picker->window()->focusWidget(), picker->swatch());

  // A click in the value area's top-right corner picks the hue at full
  // saturation and value; Cancel drops it.
  dialogs.answerNext([](QDialog* dialog) {
    auto* hsv = find<QWidget>(dialog, "hsvPicker");
    QTest::mouseClick(hsv, Qt::LeftButton, {}, QPoint(hsv->width() - 8, 8));
    find<QAbstractButton>(dialog, "cancel")->click();
  });
  picker->swatch()->click();
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && !page_test::openDialog("colorPickerDialog"); }));
  EXPECT_TRUE(reports.empty());

  dialogs.answerNext([](QDialog* dialog) {
    auto* hsv = find<QWidget>(dialog, "hsvPicker");
    QTest::mouseClick(hsv, Qt::LeftButton, {}, QPoint(hsv->width() - 8, 8));
    find<QAbstractButton>(dialog, "ok")->click();
  });
  picker->swatch()->click();
  ASSERT_TRUE(processUntil([&] { return reports.size() == 1; }));
  const QColor picked = QColor::fromRgba(reports.back());
  EXPECT_GT(picked.saturation(), 240);
  EXPECT_GT(picked.value(), 240);
  EXPECT_EQ(picker->field()->text(), colorFieldText(picked));
  shootDialog(QStringLiteral("color_picker_dialog"), [picker] {
    return ColorPickerPlatform::colorPickerDialog(picker, QStringLiteral("Color"), QColor(0x4C, 0xAF, 0x50), {});
  });
}

// A press on a knob takes it where it stands, wherever on the knob it
// lands: without a move the colour stays and nothing is reported. A drag
// moves the knob by as much as the pointer; a press off the knob brings it
// there.
TEST_F(Elements, AColourKnobPressedWithoutAMoveChangesNothing) {
  auto* hsv = new HsvPicker(QColor(0, 0, 255));
  std::vector<QColor> reports;
  hsv->onChanged = [&](const QColor& color) { reports.push_back(color); };
  show(hsv);
  window()->resize(420, 320);
  settle();
  const struct {
    const char* knob;
    QPointF (HsvPicker::*centre)() const;
    QRect (HsvPicker::*part)() const;
  } knobs[] = {{"area", &HsvPicker::areaKnob, &HsvPicker::valueArea}, {"hue", &HsvPicker::hueKnob, &HsvPicker::hueBar}};
  for (const auto& k : knobs) {
    SCOPED_TRACE(k.knob);
    const QPoint knob = (hsv->*k.centre)().toPoint();
    const QPoint middle = (hsv->*k.part)().center();
    // A pixel off the knob's middle, towards its part's, each way it can go.
    for (const QPoint off : {QPoint(middle.x() > knob.x() ? 1 : -1, 0), QPoint(0, middle.y() > knob.y() ? 1 : -1),
                             QPoint(middle.x() > knob.x() ? 4 : -4, 3)}) {
      QTest::mouseClick(hsv, Qt::LeftButton, {}, knob + off);
      EXPECT_EQ(hsv->color().name().toStdString(), "#0000ff") << off.x() << ", " << off.y();
    }
  }
  EXPECT_TRUE(reports.empty());

  // Held 2 px off its middle and dragged 10 px left: the knob follows the
  // pointer's move, not the point it was held by.
  const QPointF knob = hsv->areaKnob();
  const QPoint held = knob.toPoint() + QPoint(-2, 2);
  QTest::mousePress(hsv, Qt::LeftButton, {}, held);
  QMouseEvent move(QEvent::MouseMove, QPointF(held - QPoint(10, 0)), hsv->mapToGlobal(QPointF(held - QPoint(10, 0))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(hsv, &move);
  QTest::mouseRelease(hsv, Qt::LeftButton, {}, held - QPoint(10, 0));
  EXPECT_NEAR(hsv->areaKnob().x(), knob.x() - 10, 0.5);
  EXPECT_NEAR(hsv->areaKnob().y(), knob.y(), 0.5);
  ASSERT_EQ(reports.size(), 1u);

  // Off the knob, a press brings it there.
  const QRect area = hsv->valueArea();
  QTest::mouseClick(hsv, Qt::LeftButton, {}, area.center());
  EXPECT_NEAR(hsv->areaKnob().x(), area.center().x(), 1);
  EXPECT_NEAR(hsv->areaKnob().y(), area.center().y(), 1);
  EXPECT_EQ(reports.size(), 2u);
}

TEST_F(Elements, DragBoxReportsGlobalCornersLetsThePointerThroughAndShowsItsButtons) {
  auto* keyboard = new QWidget;
  keyboard->setFixedSize(400, 200);
  int childPresses = 0;
  struct Counter : QObject {
    int* count;
    explicit Counter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress) ++*count;
      return false;
    }
  } counter(&childPresses);
  keyboard->installEventFilter(&counter);
  std::vector<std::pair<QPoint, QPoint>> drags;
  int rotations = 0;
  auto* overlay = new DragboxOverlay(
      keyboard, [&](QPoint a, QPoint b) { drags.emplace_back(a, b); }, [&] { ++rotations; });
  show(overlay);
  EXPECT_EQ(overlay->flipButton(), nullptr);
  ASSERT_NE(overlay->rotateButton(), nullptr);
  overlay->rotateButton()->click();
  EXPECT_EQ(rotations, 1);
  EXPECT_GT(overlay->rotateButton()->mapTo(overlay, QPoint(0, 0)).x(), overlay->width() / 2);
  // The button stands beside the child: nothing of the keyboard lies under it.
  const QRect button(overlay->rotateButton()->mapTo(overlay, QPoint(0, 0)), overlay->rotateButton()->size());
  EXPECT_FALSE(button.intersects(keyboard->geometry())) << "button over the child";

  // A click without moving: two equal points, no box.
  QTest::mouseClick(keyboard, Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].first, drags[0].second);
  EXPECT_EQ(drags[0].first, keyboard->mapToGlobal(QPoint(10, 10)));
  EXPECT_EQ(childPresses, 1);

  QTest::mousePress(keyboard, Qt::LeftButton, {}, QPoint(20, 30));
  QMouseEvent move(QEvent::MouseMove, QPointF(120, 90), keyboard->mapToGlobal(QPointF(120, 90)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(keyboard, &move);
  const auto box = *overlay->dragBox().value();
  EXPECT_EQ(box.first, keyboard->mapTo(overlay, QPoint(20, 30)));
  EXPECT_EQ(box.second, keyboard->mapTo(overlay, QPoint(120, 90)));
  grab(overlay, QStringLiteral("dragbox_overlay_dragging"));
  QTest::mouseRelease(keyboard, Qt::LeftButton, {}, QPoint(120, 90));
  ASSERT_EQ(drags.size(), 2u);
  EXPECT_EQ(drags[1], std::make_pair(keyboard->mapToGlobal(QPoint(20, 30)), keyboard->mapToGlobal(QPoint(120, 90))));
  EXPECT_EQ(overlay->dragBox().value()->first, overlay->dragBox().value()->second);
  EXPECT_EQ(childPresses, 2);

  auto* flipping = new DragboxOverlay(new QWidget, {}, [] {}, [] {});
  ASSERT_NE(flipping->flipButton(), nullptr);
  delete flipping;
}

TEST_F(Elements, HoverGrowsTheChildAndProfileTabsTakeTaps) {
  int enters = 0, exits = 0;
  auto* swatch = new QLabel(QStringLiteral("x"));
  swatch->setFixedSize(40, 40);
  swatch->setMinimumSize(0, 0);
  swatch->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  auto* hover = new HoverReact(swatch, [&] { ++enters; }, [&] { ++exits; });
  hover->resize(44, 44);
  show(hover);
  const QSize rest = swatch->size();
  // The pointer may stand on the window when it shows: count from here.
  enters = exits = 0;
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(hover, &enter);
  EXPECT_TRUE(processUntil([&] { return hover->scale() == 1.1; }));
  EXPECT_GT(swatch->width(), rest.width());
  EXPECT_EQ(enters, 1);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(hover, &leave);
  EXPECT_TRUE(processUntil([&] { return hover->scale() == 1.0; }));
  EXPECT_EQ(swatch->size(), rest);
  EXPECT_EQ(exits, 1);

  int taps = 0;
  ProfileButton selected(QStringLiteral("Profile 1"), true, [&] { ++taps; });
  ProfileButton other(QStringLiteral("Profile 2"), false, [&] { ++taps; });
  EXPECT_EQ(selected.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(other.cursor().shape(), Qt::PointingHandCursor);
  selected.click();
  other.click();
  EXPECT_EQ(taps, 2);
}

// The selected tab and the hovered one stand out from the bar in either
// theme, each from the other, and both are rounded rather than blocks.
TEST_F(Elements, ProfileTabsShowSelectionAndHoverInTheThemesColours) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  auto* selected = new ProfileButton(QStringLiteral("Profile 1"), true, {});
  auto* other = new ProfileButton(QStringLiteral("Profile 2"), false, {});
  layout->addWidget(selected);
  layout->addWidget(other);
  show(row);
  // Lightness apart, on the 0-255 scale: 8 is well above what an eye misses.
  const auto apart = [](const QColor& a, const QColor& b) { return std::abs(a.lightness() - b.lightness()) >= 8; };
  const auto pixel = [](QWidget* tab, QPoint at) { return QColor(tab->grab().toImage().pixel(at)); };
  const QPoint inside(ui::kSpaceM, selected->height() / 2);
  const QPoint corner(ui::kSpaceXs + 1, (selected->height() - ui::kControlHeight) / 2 + 1);
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    useTheme(dark);
    const ColorScheme& colors = Themes::active().colors;
    EXPECT_EQ(pixel(other, inside).rgb(), colors.surface.rgb());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(other, &enter);
    const QColor hovered = pixel(other, inside);
    EXPECT_TRUE(apart(hovered, colors.surface)) << hovered.name().toStdString();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(other, &leave);
    EXPECT_EQ(pixel(selected, inside).rgb(), colors.secondaryContainer.rgb());
    EXPECT_TRUE(apart(colors.secondaryContainer, colors.surface));
    EXPECT_NE(pixel(selected, inside), hovered);
    EXPECT_EQ(pixel(selected, corner).rgb(), colors.surface.rgb());
  }
  // Tabs give up room down to their label, never below it.
  EXPECT_LE(selected->sizeHint().width(), ProfileButton::kWidth);
  EXPECT_GT(selected->minimumSizeHint().width(), selected->fontMetrics().horizontalAdvance(selected->text()));
  // The second tab hovered.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(other, &enter);
  window()->resize(300, 72);
  shoot(window(), "profile_tabs");
}

TEST_F(Elements, PanelPlacesChildrenAndItsHeaderCarriesTheTooltipAsPlainText) {
  auto* label = new QLabel(QStringLiteral("child"));
  auto* panel = new WidgetContainer({{label, QPoint(30, 40)}}, 300, 120);
  QWidget* header = WidgetContainer::buildHeader(panel, QPoint(12, 8), QStringLiteral("Title"),
                                                 QStringLiteral("<b>not bold</b>"));
  show(panel);
  EXPECT_EQ(panel->size(), QSize(300, 120));
  EXPECT_EQ(label->pos(), QPoint(30, 40));
  EXPECT_EQ(header->pos(), QPoint(12, 8));
  auto* info = find<QLabel>(header, "headerInfo");
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->toolTip().contains(QStringLiteral("&lt;b&gt;")));
  EXPECT_EQ(label->size(), label->sizeHint());
  shoot(panel, QStringLiteral("widget_container"));
  EXPECT_EQ(find<QLabel>(WidgetContainer::buildHeader(panel, {}, QStringLiteral("No tip")), "headerInfo"), nullptr);
}

TEST_F(Elements, AnOutlinedControlKeepsItsHeightInAColumnTooShortForIt) {
  // The column scrolls rather than squeezing its fields: a one-line field
  // is as high as the outline makes it, a taller control as high as itself.
  auto* line = new QLineEdit;
  auto* lines = new QPlainTextEdit;
  lines->setFixedHeight(120);
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->addWidget(new OutlinedField(QStringLiteral("Line"), line));
  layout->addWidget(new OutlinedField(QStringLiteral("Lines"), lines));
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setWidget(column);
  show(scroll);
  window()->resize(400, 100);
  settle();
  EXPECT_EQ(line->height(), ui::kControlHeight);
  EXPECT_EQ(lines->height(), 120);
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
}

// A caption longer than its field breaks between words into the lines it
// needs: it shows whole, the outline runs through its last line, and the
// control stands below the lines before it. Wide again, it takes one line.
TEST_F(Elements, AFieldCaptionLongerThanItsFieldShowsWholeOnTheLinesItNeeds) {
  auto* line = new QLineEdit;
  auto* field = new OutlinedField(QStringLiteral("Смещение мыши по горизонтали (-128, 127)"), line);
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(field);
  layout->addStretch();
  show(page);
  auto* caption = field->findChild<QLabel*>();
  ASSERT_NE(caption, nullptr);
  for (const int width : {600, 200, 130, 600}) {
    SCOPED_TRACE(width);
    window()->resize(width, 300);
    settle();
    const int lineHeight = caption->heightForWidth(QWIDGETSIZE_MAX);
    EXPECT_TRUE(field->rect().contains(caption->geometry()));
    EXPECT_GE(caption->height(), caption->heightForWidth(caption->width())) << "its lines need more height";
    EXPECT_EQ(caption->height() == lineHeight, width == 600) << "one line where the field has room for it";
    EXPECT_EQ(line->y(), caption->height() - lineHeight / 2);
    EXPECT_EQ(line->height(), ui::kControlHeight);
  }
}

// A drop-down whose longest label does not fit on one line shows each label
// whole on the lines it needs, and is as tall as the longest needs whichever
// is chosen: a choice moves nothing below it. Wide, it takes one line.
TEST_F(Elements, ADropDownLabelTooLongForOneLineShowsWholeAndAChoiceMovesNothing) {
  auto* dropdown = new DropDownSingleSelection(QStringLiteral("Режим клавиши"), 0, {},
                                               {{0, QStringLiteral("Мышь")},
                                                {1, QStringLiteral("Мультимедиа: нажатие/удержание")}});
  auto* below = new QLineEdit;
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(dropdown);
  layout->addWidget(below);
  layout->addStretch();
  show(page);
  window()->resize(240, 300);
  settle();
  const int belowAt = below->y();
  for (const int value : {1, 0}) {
    SCOPED_TRACE(value);
    dropdown->setValue(value);
    settle();
    window()->grab();  // painted as a screenshot paints it
    const auto findings = layout_audit::audit(window());
    for (const auto& finding : findings) ADD_FAILURE() << layout_audit::describe(finding).toStdString();
    EXPECT_EQ(below->y(), belowAt);
  }
  EXPECT_GT(dropdown->comboBox()->height(), ui::kControlHeight);
  window()->resize(600, 300);
  settle();
  EXPECT_EQ(dropdown->comboBox()->height(), ui::kControlHeight);
}

TEST(BatteryView, ThresholdsAndSpecialLevels) {
  using Kind = BatteryView::Kind;
  struct Case {
    std::optional<int> level;
    bool failed;
    Kind kind;
    AppIcon icon;
  };
  const Case cases[] = {
      {std::nullopt, false, Kind::nothing, AppIcon::batteryFull},
      {0, false, Kind::nothing, AppIcon::batteryFull},
      {-3, false, Kind::nothing, AppIcon::batteryFull},
      {101, false, Kind::nothing, AppIcon::batteryFull},
      {255, false, Kind::disconnected, AppIcon::batteryAlert},
      {1, false, Kind::level, AppIcon::batteryAlert},
      {10, false, Kind::level, AppIcon::batteryAlert},
      {11, false, Kind::level, AppIcon::battery1Bar},
      {25, false, Kind::level, AppIcon::battery1Bar},
      {26, false, Kind::level, AppIcon::battery2Bars},
      {50, false, Kind::level, AppIcon::battery2Bars},
      {51, false, Kind::level, AppIcon::battery3Bars},
      {80, false, Kind::level, AppIcon::battery3Bars},
      {81, false, Kind::level, AppIcon::batteryFull},
      {100, false, Kind::level, AppIcon::batteryFull},
      {100, true, Kind::failed, AppIcon::batteryAlert},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level.value_or(-1000));
    const BatteryView view = BatteryLevel::view({c.level, c.failed});
    EXPECT_EQ(view.kind, c.kind);
    if (view.kind == Kind::level || view.kind == Kind::failed) {
      EXPECT_EQ(view.icon, c.icon);
    }
    if (view.kind == Kind::level) {
      EXPECT_EQ(view.percent, *c.level);
    }
  }
}

QString batteryText(QWidget* indicator) {
  auto* text = indicator->findChild<QLabel*>(QStringLiteral("batteryText"));
  return text && text->isVisibleTo(indicator) ? text->text() : QString();
}

TEST_F(Elements, BatteryPollShowsTheLevelKeepsPollingThroughFailuresAndStopsWithItsIndicators) {
  timing.reply_limit = kSilentDeviceReplyLimit;
  const auto devices = plug("keyboard");
  const auto device = devices.front();
  auto* page = new QWidget;
  QPointer<QWidget> indicator = BatteryLevel::batteryWidget(device, page);
  show(page);
  EXPECT_TRUE(BatteryLevel::polling(device.uuid));
  ASSERT_TRUE(processUntil([&] { return batteryText(indicator) == QStringLiteral("Battery 87%"); }, 4000));
  // A second indicator shares the poll.
  QWidget* second = BatteryLevel::batteryWidget(device, page);
  settle();
  EXPECT_EQ(batteryText(second), QStringLiteral("Battery 87%"));
  // The level is worded in the user's language.
  AppLocale::setLocate(QLocale(QStringLiteral("zh")));
  ASSERT_TRUE(processUntil([&] { return batteryText(indicator) == QStringLiteral("电量 87%"); }));
  AppLocale::setLocate(std::nullopt);
  ASSERT_TRUE(processUntil([&] { return batteryText(indicator) == QStringLiteral("Battery 87%"); }));

  // The same level read again leaves the indicator as it is (two more reads:
  // the first of them may have been under way already).
  const auto reads = [&] {
    const auto received = firmware(0).received();
    return std::count_if(received.begin(), received.end(), [](const auto& r) { return r.cmd == 0x00; });
  };
  const QWidget* shown = static_cast<StateBuilderBase*>(indicator.data())->content();
  const auto readsSoFar = reads();
  ASSERT_TRUE(processUntil([&] { return reads() >= readsSoFar + 2; }, 4000));
  settle();
  EXPECT_EQ(static_cast<StateBuilderBase*>(indicator.data())->content(), shown);

  // The device stops answering: the failure shows, the poll goes on, and the
  // level comes back with the answers.
  firmware(0).drop_replies(3);
  ASSERT_TRUE(processUntil([&] { return batteryText(indicator) == AppL10n::of().read_device_failed(); }, 6000));
  EXPECT_TRUE(BatteryLevel::polling(device.uuid));
  ASSERT_TRUE(processUntil([&] { return batteryText(indicator) == QStringLiteral("Battery 87%"); }, 8000));

  // While a page of no device is open above the start screen, the poll
  // reads nothing.
  pushPage(new QWidget);
  settle();
  const auto before = reads();
  QTest::qWait(2500);
  EXPECT_EQ(reads(), before);
  EXPECT_TRUE(BatteryLevel::polling(device.uuid));

  // Gone indicators end the poll.
  delete second;
  delete indicator.data();
  ASSERT_TRUE(processUntil([&] { return !BatteryLevel::polling(device.uuid); }, 3000));
}

// A device that reports level 0 has no battery to tell of: its indicator
// shows nothing and the device is not asked again, until a new indicator of
// it starts a poll of its own.
TEST_F(Elements, BatteryLevelZeroEndsThePollUntilANewIndicator) {
  zuvi::testing::DeviceProfile profile = zuvi::testing::small_keypad();
  profile.battery = 0;
  const auto device = plugProfile(profile);
  const auto reads = [&] {
    const auto received = firmware(0).received();
    return std::count_if(received.begin(), received.end(), [](const auto& r) { return r.cmd == 0x00; });
  };
  auto* page = new QWidget;
  show(page);
  for (const char* indicatorMade : {"first", "second"}) {
    SCOPED_TRACE(indicatorMade);
    const auto readsBefore = reads();
    QWidget* indicator = BatteryLevel::batteryWidget(device, page);
    EXPECT_TRUE(BatteryLevel::polling(device.uuid));
    ASSERT_TRUE(processUntil([&] { return !BatteryLevel::polling(device.uuid); }, 4000)) << "the poll goes on";
    EXPECT_EQ(reads(), readsBefore + 1);
    QTest::qWait(2500);
    EXPECT_EQ(reads(), readsBefore + 1) << "the device was asked again";
    EXPECT_EQ(batteryText(indicator), QString());
  }
}

}  // namespace
