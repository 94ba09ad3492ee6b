// The colour tables page on the analog keyboard, whose tables hold 16
// colours each while their count bytes say 16, 8, 6 and 3: every colour
// shown, the label formats, and each way of changing a colour (dialog, menu,
// Ctrl+V) writing the whole table that holds it, count and all, for a save
// to store; copy and paste keys only while the page has the focus.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "pages/color_table/color_swatch.hpp"
#include "pages/color_table/color_table_assets.hpp"
#include "pages/color_table/color_table_model.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/page_harness.hpp"
#include "widgets/common/color_picker/hsv_picker.hpp"
#include "widgets/common/hover_color_picker.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::api::zuvi_device::structures::ColorTable;
using zuvi::api::zuvi_device::structures::RwBytes;
namespace fw = zuvi::testing::fw_cmd;

constexpr std::size_t kHead = 2;
constexpr std::size_t kColors = 16;  // in every table of the keyboard

class ColorTablePage : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    show(new QWidget);
    window()->resize(1200, 800);
  }

  ColorTableAssets* open() {
    frame = page_test::openFrame(plug("keyboard").front(), ConfigPage::colorTable);
    auto* page = page_test::loadedPage<ColorTableAssets>(frame);
    if (page) settle();
    return page;
  }

  static void hover(ColorTableAssets* page, int table, int entry) {
    auto* react = dynamic_cast<HoverReact*>(page->swatch(table, entry)->parentWidget());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(react, &enter);
  }
  static void unhover(ColorTableAssets* page, int table, int entry) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(page->swatch(table, entry)->parentWidget(), &leave);
  }

  // The colour of entry `entry` of table `table` as the device holds it.
  Bytes deviceColor(int table, int entry) {
    const Bytes record = working(0, fw::kColorTables, std::uint8_t(table));
    const auto at = kHead + 3 * std::size_t(entry);
    return {record[at], record[at + 1], record[at + 2]};
  }

  // The one write of table `table` since `before` writes, the table as the
  // device holds it now.
  void expectTableWritten(int table, std::size_t before) {
    ASSERT_TRUE(processUntil([&] { return writesOf(fw::kColorTables).size() > before; }));
    settle();
    const auto writes = writesOf(fw::kColorTables);
    ASSERT_EQ(writes.size(), before + 1);
    EXPECT_EQ(writes.back(), working(0, fw::kColorTables, std::uint8_t(table))) << "the whole table";
    EXPECT_TRUE(unsaved(frame->configuration().device()));
  }

  ConfigurationFrame* frame = nullptr;
};

TEST(ColorTableModel, AnEntryIsAWindowOntoItsTable) {
  const auto table = ColorTable::new_(RwBytes::new_(std::vector<std::uint8_t>(kHead + 3 * 4, 0x11)));
  const auto entries = table.data();
  ASSERT_EQ(entries.size(), 4u);
  color_table::setRgb(entries[1], {1, 2, 3});
  EXPECT_EQ(color_table::rgbOf(entries[1]), (lighting::RgbColor{1, 2, 3}));
  const auto bytes = table.into_vec();
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + kHead + 2, bytes.begin() + kHead + 7)),
            (std::vector<std::uint8_t>{0x11, 1, 2, 3, 0x11}));
}

TEST_F(ColorTablePage, ShowsEveryColourOfEveryTableInHex) {
  ColorTableAssets* page = open();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->tables().size(), 4u);
  for (int table = 0; table < 4; ++table) {
    ASSERT_EQ(working(0, fw::kColorTables, std::uint8_t(table)).size(), kHead + 3 * kColors);
    for (int entry = 0; entry < int(kColors); ++entry) {
      ColorSwatch* swatch = page->swatch(table, entry);
      ASSERT_NE(swatch, nullptr) << "table " << table << " entry " << entry << ", whatever the count says";
      const Bytes held = deviceColor(table, entry);
      EXPECT_EQ(swatch->color(), (lighting::RgbColor{held[0], held[1], held[2]}));
    }
    EXPECT_EQ(page->swatch(table, int(kColors)), nullptr) << "table " << table;
  }
  EXPECT_EQ(page->swatch(0, 1)->label(), QStringLiteral("#1000F7"));

  QTest::mouseClick(find<QRadioButton>(page, "colorFormatRGB"), Qt::LeftButton);
  EXPECT_EQ(page->colorFormat(), lighting::ColorFormat::rgb);
  EXPECT_EQ(page->swatch(3, 0)->label(), QStringLiteral("R:    0\nG:180\nB:255"));
  shoot(window(), QStringLiteral("color_table_rgb"));
  QTest::mouseClick(find<QRadioButton>(page, "colorFormatHSV"), Qt::LeftButton);
  EXPECT_EQ(page->swatch(0, 0)->label(), QStringLiteral("H:240.00\nS:    1.00\nV:    1.00"));
  shoot(window(), QStringLiteral("color_table_hsv"));
}

TEST_F(ColorTablePage, ThePickerWritesTheWholeTableOnOkAndNothingOnCancel) {
  ColorTableAssets* page = open();
  ASSERT_NE(page, nullptr);
  const Bytes before = working(0, fw::kColorTables, 2);

  dialogs.answerNext([](QDialog* dialog) { QTest::mouseClick(find<QPushButton>(dialog, "cancel"), Qt::LeftButton); });
  QTest::mouseClick(page->swatch(2, 4), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
  settle();
  EXPECT_TRUE(writesOf(fw::kColorTables).empty());
  EXPECT_EQ(working(0, fw::kColorTables, 2), before);

  dialogs.answerNext([](QDialog* dialog) {
    auto* picker = find<HsvPicker>(dialog, "hsvPicker");
    picker->setColor(QColor(0, 255, 0));
    picker->onChanged(QColor(0, 255, 0));
    QTest::mouseClick(find<QPushButton>(dialog, "ok"), Qt::LeftButton);
  });
  QTest::mouseClick(page->swatch(2, 4), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
  expectTableWritten(2, 0);
  EXPECT_EQ(deviceColor(2, 4), (Bytes{0, 255, 0}));
  Bytes expected = before;
  expected[kHead + 12] = 0;
  expected[kHead + 13] = 255;
  expected[kHead + 14] = 0;
  EXPECT_EQ(working(0, fw::kColorTables, 2), expected) << "the other colours stay";
  EXPECT_EQ(page->swatch(2, 4)->label(), QStringLiteral("#00FF00"));
  EXPECT_EQ(page->window()->focusWidget(), page) << "the page takes the focus back";
}

// The picker closed with OK on the colour it opened on writes nothing, nor
// does a press on its knob that does not move (a pixel off the knob's
// middle, towards the area's, as a hand presses it); the device stays saved.
TEST_F(ColorTablePage, ThePickerConfirmedUnchangedWritesNothing) {
  ColorTableAssets* page = open();
  ASSERT_NE(page, nullptr);
  ColorSwatch* blue = page->swatch(0, 0);
  ASSERT_EQ(blue->label(), QStringLiteral("#0000FF"));
  const ZuviDevice device = frame->configuration().device();
  for (const bool pressKnob : {false, true}) {
    SCOPED_TRACE(pressKnob ? "knob pressed" : "untouched");
    QColor shown;
    dialogs.answerNext([&](QDialog* dialog) {
      auto* picker = find<HsvPicker>(dialog, "hsvPicker");
      if (pressKnob) {
        const QPoint knob = picker->areaKnob().toPoint();
        const QPoint centre = picker->valueArea().center();
        const QPoint offMiddle(knob.x() + (centre.x() > knob.x() ? 1 : -1), knob.y() + (centre.y() > knob.y() ? 1 : -1));
        QTest::mouseClick(picker, Qt::LeftButton, {}, offMiddle);
      }
      shown = picker->color();
      QTest::mouseClick(find<QPushButton>(dialog, "ok"), Qt::LeftButton);
    });
    QTest::mouseClick(blue, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered(); }));
    settle();
    EXPECT_EQ(shown.name().toStdString(), "#0000ff");
    program_test::await(device.get_device_info());
    EXPECT_TRUE(writesOf(fw::kColorTables).empty());
    EXPECT_EQ(deviceColor(0, 0), (Bytes{0, 0, 255}));
    EXPECT_FALSE(unsaved(device));
  }
}

// A colour past the table's count is the table's like any other: it is
// written in the whole table, whose count and other colours go back as they
// were, and a save stores that.
TEST_F(ColorTablePage, AColourPastTheCountIsWrittenWithTheCountKeptAndSaved) {
  ColorTableAssets* page = open();
  ASSERT_NE(page, nullptr);
  const Bytes before = working(0, fw::kColorTables, 3);
  ASSERT_EQ(before[0], 3) << "the count";
  ASSERT_TRUE(page->hasFocus());
  ASSERT_NE(page->swatch(3, 12), nullptr);
  QApplication::clipboard()->setText(QStringLiteral("#0A0B0C"));
  hover(page, 3, 12);
  QTest::keyClick(page, Qt::Key_V, Qt::ControlModifier);
  expectTableWritten(3, 0);
  Bytes expected = before;
  expected[kHead + 36] = 0x0A;
  expected[kHead + 37] = 0x0B;
  expected[kHead + 38] = 0x0C;
  EXPECT_EQ(working(0, fw::kColorTables, 3), expected);
  EXPECT_EQ(page->swatch(3, 12)->label(), QStringLiteral("#0A0B0C"));

  QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return !unsaved(frame->configuration().device()); }));
  EXPECT_EQ(stored(0, fw::kColorTables, 3), expected);
}

// Save pressed right after a colour is written, while the device has not yet
// answered the write: the save goes out once it has, and stores it.
TEST_F(ColorTablePage, ASavePressedRightAfterAWriteWaitsForItAndStoresIt) {
  ColorTableAssets* page = open();
  ASSERT_NE(page, nullptr);
  const auto saves = [&] {
    const auto received = firmware(0).received();
    return std::count_if(received.begin(), received.end(), [](const auto& r) { return r.cmd == fw::kSave; });
  };
  QApplication::clipboard()->setText(QStringLiteral("#102030"));
  firmware(0).hold_replies();
  hover(page, 1, 2);
  QTest::keyClick(page, Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(processUntil([&] { return !writesOf(fw::kColorTables).empty(); }));
  QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(saves(), 0) << "the save went out before the write was answered";
  firmware(0).release_replies();
  ASSERT_TRUE(processUntil([&] { return !unsaved(frame->configuration().device()); }));
  const Bytes table = stored(0, fw::kColorTables, 1);
  EXPECT_EQ(Bytes(table.begin() + kHead + 6, table.begin() + kHead + 9), (Bytes{0x10, 0x20, 0x30}));
}

TEST_F(ColorTablePage, TheMenuCopiesAndPastes) {
  ColorTableAssets* page = open();
  ASSERT_NE(page, nullptr);
  auto* swatch = page->swatch(1, 2);
  QTest::mouseClick(swatch, Qt::RightButton, {}, QPoint(10, 10));
  ASSERT_NE(page->menu(), nullptr);
  find<QAction>(page->menu(), "copy")->trigger();
  const Bytes held = deviceColor(1, 2);
  EXPECT_EQ(QApplication::clipboard()->text(), lighting::clipboardText({held[0], held[1], held[2]}));

  QApplication::clipboard()->setText(QStringLiteral("#00ff80"));
  QTest::mouseClick(page->swatch(1, 5), Qt::RightButton, {}, QPoint(10, 10));
  find<QAction>(page->menu(), "paste")->trigger();
  expectTableWritten(1, 0);
  EXPECT_EQ(deviceColor(1, 5), (Bytes{0, 255, 128}));
}

TEST_F(ColorTablePage, CtrlCAndCtrlVActOnTheSwatchUnderThePointer) {
  ColorTableAssets* page = open();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->hasFocus());
  hover(page, 0, 3);
  QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), page->swatch(0, 3)->label());

  // What is no colour changes nothing.
  for (const char* text : {"#12345", "1234567", "#12345G"}) {
    QApplication::clipboard()->setText(QString::fromLatin1(text));
    QTest::keyClick(page, Qt::Key_V, Qt::ControlModifier);
  }
  settle();
  EXPECT_TRUE(writesOf(fw::kColorTables).empty());

  QApplication::clipboard()->setText(QStringLiteral("#FF0000"));
  hover(page, 3, 2);
  QTest::keyClick(page, Qt::Key_V, Qt::ControlModifier);
  expectTableWritten(3, 0);
  EXPECT_EQ(deviceColor(3, 2), (Bytes{255, 0, 0}));

  // With no swatch under the pointer the keys are taken and do nothing.
  unhover(page, 3, 2);
  QApplication::clipboard()->setText(QStringLiteral("#0000FF"));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
  QApplication::sendEvent(page, &press);
  EXPECT_TRUE(press.isAccepted());
  settle();
  EXPECT_EQ(writesOf(fw::kColorTables).size(), 1u);
}

// Under the pointer a swatch grows by a tenth about its centre, and shrinks
// back when the pointer leaves.
TEST_F(ColorTablePage, ASwatchGrowsByATenthUnderThePointer) {
  ColorTableAssets* page = open();
  ASSERT_NE(page, nullptr);
  ColorSwatch* swatch = page->swatch(0, 1);
  const QRect rest = swatch->geometry();
  hover(page, 0, 1);
  ASSERT_TRUE(processUntil([&] { return swatch->width() == 88; })) << "80 px wide at rest";
  EXPECT_NEAR(swatch->height(), 121, 1) << "110 px high at rest";
  EXPECT_LE((swatch->geometry().center() - rest.center()).manhattanLength(), 1);
  unhover(page, 0, 1);
  EXPECT_TRUE(processUntil([&] { return swatch->geometry() == rest; }));
}

TEST_F(ColorTablePage, CopyAndPasteKeysElsewhereStayTheFieldsOwn) {
  ColorTableAssets* page = open();
  ASSERT_NE(page, nullptr);
  hover(page, 0, 0);
  // A text field outside the page has the focus: its Ctrl+V pastes there.
  auto* field = new QLineEdit(window());
  field->show();
  field->setFocus();
  QApplication::clipboard()->setText(QStringLiteral("#123456"));
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(field->text(), QStringLiteral("#123456"));
  settle();
  EXPECT_TRUE(writesOf(fw::kColorTables).empty());
}

TEST_F(ColorTablePage, Screenshots) {
  ColorTableAssets* page = open();
  ASSERT_NE(page, nullptr);
  for (const auto& [width, layout] : {std::pair{1200, "wide"}, std::pair{900, "narrow"}}) {
    window()->resize(width, 800);
    settle();
    shoot(window(), QStringLiteral("color_table_%1").arg(layout));
  }
}

}  // namespace
