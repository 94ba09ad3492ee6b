// The small editors of key arguments offscreen: the mouse buttons as bits,
// the fixed tables, the open device's function layers, and the password and
// text slots read from the emulated keypad (two passwords, "hunter22" and an
// empty one; two texts, "hello" and a GB18030 greeting): loading, the
// context's cache, a read the device never answers, a device without slots.
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "device_context/device_configuration.hpp"
#include "pages/page_harness.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/key_options/device_read_area.hpp"
#include "widgets/key_options/fn_layers_dropdown.hpp"
#include "widgets/key_options/indicator_led.hpp"
#include "widgets/key_options/joystick_axis.hpp"
#include "widgets/key_options/media.hpp"
#include "widgets/key_options/mouse_keys.hpp"
#include "widgets/key_options/password.hpp"
#include "widgets/key_options/texts.hpp"

namespace {

using page_test::processUntil;
using page_test::settle;
namespace fw = zuvi::testing::fw_cmd;

QStringList itemsOf(const DropDownSingleSelection* dropdown) {
  QStringList items;
  for (int i = 0; i < dropdown->comboBox()->count(); ++i) items << dropdown->comboBox()->itemText(i);
  return items;
}

// In a settings column, as the key option list places its editors.
QWidget* column(std::initializer_list<QWidget*> editors) {
  // Adding an editor to the layout makes the page its parent, so the page owns the editors and the
  // raw pointers in the tests stay valid only as long as it lives.
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(24, 8, 24, 8);
  layout->setSpacing(8);
  for (QWidget* editor : editors) layout->addWidget(editor);
  // The stretch takes up the spare height of the 420 pixel page. Without it the editors could be
  // spread or stretched, and the height comparison in the last test would measure the page rather
  // than the editor.
  layout->addStretch();
  page->resize(360, 420);
  return page;
}

// Works for both editors that read the device, since each exposes its area(). The content state
// says only that the read has ended well: a device with no slots reaches it too, with an empty
// dropdown.
template <typename Editor>
bool showsSlots(const Editor* editor) {
  return editor->area()->state() == DeviceReadArea::State::content;
}

// Plugs an emulated keypad and counts what it is asked. Tests fill or clear the context's cache
// through the editors, then compare readsOf() before and after to tell a cached answer from a new
// read.
class KeyOptionEditors : public page_test::PageTest {
 protected:
  // The emulated keypad's context, as a configuration frame opens it.
  DeviceConfiguration& keypad() { return openContext(plug("keypad").front()); }

  // The read requests of `cmd` the keypad's firmware has received.
  std::size_t readsOf(std::uint8_t cmd) {
    // The count covers the whole life of the first plugged device, so a test has to take a
    // baseline and compare with it rather than expect a fixed number.
    std::size_t reads = 0;
    for (const auto& request : firmware(0).received())
      if (request.cmd == cmd) ++reads;
    return reads;
  }
};

TEST_F(KeyOptionEditors, MouseButtonsAreTickedByTheirBitsAndReportedAsOneByte) {
  std::vector<std::vector<int>> reports;
  // The argument 5 is 4 + 1, so the buttons with the values 1 and 4 start ticked and the one with
  // the value 2 does not.
  auto* buttons =
      new MouseKeyOptions(QStringLiteral("Buttons"), 5, [&](const std::vector<int>& byte) { reports.push_back(byte); });
  show(column({buttons}));
  ASSERT_EQ(buttons->items().size(), 7u);
  EXPECT_EQ(buttons->items()[1].label, QStringLiteral("Right Button"));
  EXPECT_EQ(buttons->selectedValues(), (std::vector<int>{1, 4}));
  EXPECT_EQ(buttons->summary(), QStringLiteral("Left Button, Middle Button"));

  // toggle() takes the button's bit value, not its position. From 5, adding 2 gives 7; taking 1
  // away then gives 6. The second report builds on the first, so the editor has to keep its own
  // running value.
  buttons->toggle(2);
  buttons->toggle(1);
  EXPECT_EQ(reports, (std::vector<std::vector<int>>{{7}, {6}}));
}

TEST_F(KeyOptionEditors, FixedTableDropdownsShowTheValueAndReportTheChosenEntry) {
  // Each case makes a dropdown around a reporting callback. `activated` is a row index while
  // `reported` is the value stored for that row, and the two need not be equal.
  struct Case {
    const char* what;
    std::function<DropDownSingleSelection*(std::function<void(int)>)> make;
    int count;
    QStringList someItems;  // from the first
    QString shown;
    int activated;  // the entry the user picks
    int reported;
  };
  // Row and value relate differently in each table. Row 7 of the media keys reports 8; the
  // joystick axes use the row itself, so 8 shows the ninth entry; the indicators are bits, so 4
  // shows row 2 (1 << 2) and row 4 reports 16 (1 << 4).
  const Case cases[] = {
      {"media keys", [](auto report) { return new MediaOptions(QStringLiteral("Media"), 12, report); }, 30,
       {"Brightness+", "Brightness-"}, "Play/Pause", 7, 8},
      {"joystick axes",
       [](auto report) { return new JoystickAxisOptions(QStringLiteral("Axis"), 8, report); }, 9,
       {"X", "Y", "Rx", "Ry", "Z", "Rz", "MouseX", "MouseY", "MouseScroll"}, "MouseScroll", 0, 0},
      {"lock indicators",
       [](auto report) { return new IndicatorLedOptions(QStringLiteral("Indicator"), 4, report); }, 5,
       {"NumLock", "CapsLock", "ScrollLock", "ComposeLock", "KanaLock"}, "ScrollLock", 4, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> reports;
    DropDownSingleSelection* dropdown = c.make([&](int value) { reports.push_back(value); });
    show(column({dropdown}));
    EXPECT_EQ(dropdown->comboBox()->count(), c.count);
    // Only as many leading entries as the case lists are compared, which lets the media case name
    // two of its 30; the count above covers the rest.
    EXPECT_EQ(itemsOf(dropdown).mid(0, c.someItems.size()), c.someItems);
    EXPECT_EQ(dropdown->comboBox()->currentText(), c.shown);
    // Showing the initial value must not count as a choice, or merely opening an editor would
    // report a change.
    EXPECT_TRUE(reports.empty());
    // Emitting the signal stands in for the user's pick without opening the popup. Qt sends
    // activated() only for user choices, not when the code sets the index.
    dropdown->comboBox()->activated(c.activated);
    EXPECT_EQ(reports, std::vector<int>{c.reported});
  }
}

TEST_F(KeyOptionEditors, FunctionLayersAreThoseTheOpenDeviceCounts) {
  DeviceConfiguration& context = keypad();
  const FnLayersDropdown unknown(QStringLiteral("Layer"), 0, context, {});
  EXPECT_EQ(unknown.comboBox()->count(), 0) << "no layers before a page has counted them";

  // The count is set before the next editor is made. Three layers give the entries 0 to 2, so the
  // value 2 selects the last one.
  context.setFnLayerCount(3);
  std::vector<int> reports;
  auto* layers =
      new FnLayersDropdown(QStringLiteral("Layer"), 2, context, [&](int layer) { reports.push_back(layer); });
  show(column({layers}));
  EXPECT_EQ(itemsOf(layers), (QStringList{"fn 0", "fn 1", "fn 2"}));
  EXPECT_EQ(layers->value(), 2);
  layers->comboBox()->activated(1);
  EXPECT_EQ(reports, std::vector<int>{1});
}

TEST_F(KeyOptionEditors, PasswordSlotsAreReadOnceAndNeverShowAPassword) {
  DeviceConfiguration& context = keypad();
  std::vector<int> reports;
  auto* first = new PasswordOptions(QStringLiteral("Password"), 1, context, [&](int slot) { reports.push_back(slot); });
  EXPECT_EQ(first->area()->state(), DeviceReadArea::State::loading);
  QWidget* page = show(column({first}));
  // The reply needs a running event loop to arrive. This is an assertion because the checks below
  // use the filled dropdown.
  ASSERT_TRUE(processUntil([&] { return showsSlots(first); }));
  EXPECT_EQ(itemsOf(first->dropdown()), (QStringList{"1", "2"}));
  EXPECT_EQ(first->dropdown()->value(), 1);
  EXPECT_EQ(context.cachedPasswordSlots(), 2);
  // The number of requests one load takes is left open: the test needs only that it is above zero
  // and does not grow for the second editor.
  const std::size_t reads = readsOf(fw::kPasswords);
  EXPECT_GT(reads, 0u);

  auto* second = new PasswordOptions(QStringLiteral("Password"), 0, context, {});
  page->layout()->addWidget(second);
  // No wait comes before this check, so the slots must come from the context's cache and not from
  // a reply.
  ASSERT_TRUE(showsSlots(second)) << "the second editor shows at once";
  EXPECT_EQ(itemsOf(second->dropdown()), (QStringList{"1", "2"}));
  // Pending work runs before the count is compared, so that a read sent a little late would still
  // be noticed.
  settle();
  EXPECT_EQ(readsOf(fw::kPasswords), reads) << "without reading the device";

  // Searching for the start of the password also catches a shortened one. Both the description and
  // the labels inside the editor are checked, for the editor that read the device and the one that
  // used the cache.
  for (const auto* editor : {first, second}) {
    EXPECT_FALSE(editor->dropdown()->description().contains(QStringLiteral("hunter")));
    for (const QLabel* label : editor->findChildren<QLabel*>())
      EXPECT_FALSE(label->text().contains(QStringLiteral("hunter")));
  }
  first->dropdown()->comboBox()->activated(0);
  EXPECT_EQ(reports, std::vector<int>{0});

  // The passwords page forgets the count as it opens: the next editor reads.
  context.clearCachedPasswordSlots();
  // This editor is never put on a page, yet it loads: making it is enough to start the read.
  const PasswordOptions third(QStringLiteral("Password"), 0, context, {});
  EXPECT_FALSE(showsSlots(&third));
  EXPECT_TRUE(processUntil([&] { return showsSlots(&third); }));
  EXPECT_GT(readsOf(fw::kPasswords), reads);
}

TEST_F(KeyOptionEditors, TextsAreOfferedByNumberAndTextAndKeptForTheNextEditor) {
  DeviceConfiguration& context = keypad();
  std::vector<std::vector<int>> reports;
  auto* first = new TextsOptions(QStringLiteral("Text"), 1, context,
                                 [&](const std::vector<int>& slot) { reports.push_back(slot); });
  show(column({first}));
  ASSERT_TRUE(processUntil([&] { return showsSlots(first); }));
  // The label counts slots from 1 but the value counts from 0, so the initial value 1 is the entry
  // "2: ..." and picking "1: hello" reports {0}.
  const QStringList offered{QStringLiteral("1: hello"), QStringLiteral("2: \u4F60\u597D")};
  EXPECT_EQ(itemsOf(first->dropdown()), offered);
  EXPECT_EQ(first->dropdown()->value(), 1);
  first->dropdown()->comboBox()->activated(0);
  EXPECT_EQ(reports, std::vector<std::vector<int>>{{0}});

  const std::size_t reads = readsOf(fw::kTexts);
  const TextsOptions second(QStringLiteral("Text"), 0, context, {});
  ASSERT_TRUE(showsSlots(&second));
  EXPECT_EQ(itemsOf(second.dropdown()), offered);
  settle();
  EXPECT_EQ(readsOf(fw::kTexts), reads);

  // The texts page forgets them as it opens, and may change them.
  context.clearCachedTexts();
  // The record changes on the device only after the cache is cleared, so "bye" can appear only if
  // the third editor reads again.
  model(0).set_record(fw::kTexts, 0, {'b', 'y', 'e', 0});
  const TextsOptions third(QStringLiteral("Text"), 0, context, {});
  EXPECT_TRUE(processUntil([&] { return showsSlots(&third); }));
  // value(0) gives an empty string for an empty list, so a read that did not finish fails the
  // comparison instead of crashing the test.
  EXPECT_EQ(itemsOf(third.dropdown()).value(0), QStringLiteral("1: bye"));
}

TEST_F(KeyOptionEditors, AReadTheDeviceNeverAnswersEndsInAMessageNotInLoading) {
  // Set before keypad() opens the context, so that the shorter limit already holds for the reads
  // below.
  timing.reply_limit = std::chrono::milliseconds(200);  // the library gives up sooner
  DeviceConfiguration& context = keypad();
  // The reads must be silenced before the editors are made, because making an editor starts its
  // read.
  model(0).silence_reads_from(fw::kPasswords, 0);
  model(0).silence_reads_from(fw::kTexts, 0);
  auto* password = new PasswordOptions(QStringLiteral("Password"), 0, context, {});
  auto* text = new TextsOptions(QStringLiteral("Text"), 0, context, {});
  QWidget* page = show(column({password, text}));

  // The loading state has to be checked, and its picture taken, before the loop below lets the
  // reply limit pass.
  for (const DeviceReadArea* area : {password->area(), text->area()}) {
    EXPECT_EQ(area->state(), DeviceReadArea::State::loading);
    const auto* loading = qobject_cast<const QLabel*>(area->currentWidget());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->text(), QStringLiteral("Loading..."));
    EXPECT_EQ(loading->alignment(), Qt::AlignCenter);
  }
  shoot(page, QStringLiteral("key_option_editors_loading"));

  for (const DeviceReadArea* area : {password->area(), text->area()}) {
    ASSERT_TRUE(processUntil([&] { return area->state() == DeviceReadArea::State::failed; }, 10000));
    const auto* message = qobject_cast<const QLabel*>(area->currentWidget());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Failed to communicate with device"));
  }
  shoot(page, QStringLiteral("key_option_editors_read_failed"));
  // An empty optional means "not known", as opposed to a count of 0, so a later editor is not told
  // that the device has no slots.
  EXPECT_EQ(context.cachedPasswordSlots(), std::nullopt) << "a failed read is not remembered";
  EXPECT_EQ(context.cachedTexts(), std::nullopt);
}

TEST_F(KeyOptionEditors, ADeviceWithoutSlotsOffersNoneRatherThanAFailure) {
  // The tables are removed from a copy of the profile before it is plugged in, so the firmware
  // never offers them.
  zuvi::testing::DeviceProfile profile = zuvi::testing::small_keypad();
  profile.tables.erase(fw::kPasswords);
  profile.tables.erase(fw::kTexts);
  DeviceConfiguration& context = openContext(plugProfile(profile));
  const PasswordOptions password(QStringLiteral("Password"), 0, context, {});
  const TextsOptions text(QStringLiteral("Text"), 0, context, {});
  ASSERT_TRUE(processUntil([&] { return showsSlots(&password) && showsSlots(&text); }));
  EXPECT_EQ(password.dropdown()->comboBox()->count(), 0);
  EXPECT_EQ(text.dropdown()->comboBox()->count(), 0);
  // Here 0 and an empty list are cached as known answers, whereas the failed read above leaves
  // both optionals empty.
  EXPECT_EQ(context.cachedPasswordSlots(), 0) << "a whole list, if empty, is an answer";
  EXPECT_EQ(context.cachedTexts(), QStringList());
}

TEST_F(KeyOptionEditors, ReadEditorsKeepTheirHeightFromLoadingToTheDropdown) {
  DeviceConfiguration& context = keypad();
  context.setFnLayerCount(3);
  // Without the delay the replies might arrive before the loading height is measured, and the test
  // would compare the dropdown with itself.
  firmware(0).delay_replies(std::chrono::milliseconds(100));  // the reads stay pending while shown
  auto* password = new PasswordOptions(QStringLiteral("Password"), 0, context, {});
  auto* text = new TextsOptions(QStringLiteral("Text"), 1, context, {});
  // One editor of each kind shares the page for the picture. Their values follow the tables above:
  // 3 ticks the bits 1 and 2, axis 6 is MouseX and layer 1 is "fn 1" of the three counted.
  QWidget* page = show(column({new MouseKeyOptions(QStringLiteral("Buttons"), 3, {}),
                               new MediaOptions(QStringLiteral("Media"), 8, {}),
                               new JoystickAxisOptions(QStringLiteral("Axis"), 6, {}),
                               new FnLayersDropdown(QStringLiteral("Layer"), 1, context, {}), password, text,
                               new IndicatorLedOptions(QStringLiteral("Indicator"), 2, {})}));
  const int loadingHeight = password->height();
  ASSERT_TRUE(processUntil([&] { return showsSlots(password) && showsSlots(text); }));
  settle();
  EXPECT_EQ(password->height(), loadingHeight) << "the rows below stay put when the slots arrive";
  EXPECT_EQ(text->height(), password->height());
  shoot(page, QStringLiteral("key_option_editors"));
}

}  // namespace
