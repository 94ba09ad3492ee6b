// The colour tables page on the analog keyboard, whose tables hold 16
// colours of which 16, 8, 6 and 3 are in use: the swatches shown, the label
// formats, and each way of changing a colour (dialog, menu, Ctrl+V) writing
// the whole table that holds it; copy and paste keys only while the page has
// the focus.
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
#include "pages/page_harness.hpp"
#include "widgets/common/color_picker/hsv_picker.hpp"
#include "widgets/common/hover_color_picker.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::api::zuvi_device::structures::ColorTable;
using zuvi::api::zuvi_device::structures::RwBytes;
namespace fw = zuvi::testing::fw_cmd;

constexpr std::size_t kHead = 2;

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

TEST(ColorTableModel, ShowsNoMoreColoursThanTheTableCounts) {
  struct Case {
    std::uint8_t count;
    std::size_t entries;  // whole 3-byte entries in the record
    std::size_t shown;
  };
  for (const Case c : {Case{16, 16, 16}, Case{6, 16, 6}, Case{0, 16, 0}, Case{20, 16, 16}, Case{3, 2, 2}}) {
    std::vector<std::uint8_t> bytes{c.count, 0};
    for (std::size_t i = 0; i < c.entries * 3; ++i) bytes.push_back(std::uint8_t(i));
    bytes.push_back(0xAA);  // a byte short of another entry
    const auto table = ColorTable::new_(RwBytes::new_(bytes));
    const auto shown = color_table::shownColors(table);
    EXPECT_EQ(shown.size(), c.shown) << int(c.count) << " of " << c.entries;
    if (c.shown > 1) {
      color_table::setRgb(shown[1], {1, 2, 3});
      EXPECT_EQ(table.into_vec()[kHead + 3], 1) << "an entry is a window onto the table";
      EXPECT_EQ(color_table::rgbOf(shown[1]), (lighting::RgbColor{1, 2, 3}));
    }
  }
}

TEST_F(ColorTablePage, ShowsEveryTableWithTheColoursInUseInHex) {
  ColorTableAssets* page = open();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->tables().size(), 4u);
  const int inUse[] = {16, 8, 6, 3};
  for (int table = 0; table < 4; ++table) {
    for (int entry = 0; entry < inUse[table]; ++entry) {
      ColorSwatch* swatch = page->swatch(table, entry);
      ASSERT_NE(swatch, nullptr);
      const Bytes held = deviceColor(table, entry);
      EXPECT_EQ(swatch->color(), (lighting::RgbColor{held[0], held[1], held[2]}));
    }
    EXPECT_EQ(page->swatch(table, inUse[table]), nullptr) << "table " << table;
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
