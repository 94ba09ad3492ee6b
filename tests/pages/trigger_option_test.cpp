// The number fields of the analog key page typed into as a user does, key
// by key after selecting all, and pasted into: what each field then shows,
// what the page's record and the device hold, and what the other fields
// show at once.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "pages/analog_key/analog_key_config.hpp"
#include "pages/analog_key/trigger_option.hpp"
#include "pages/page_harness.hpp"
#include "services/settings/app_settings.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/keyboard/keyboard.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::testing::Bytes;
namespace fw = zuvi::testing::fw_cmd;

// Offsets of a version-2 record as the firmware lays it out. The keyboard's
// keys start with a stroke of 80 (4 mm), RT between its bounds, trigger
// 1200, release 1100, RT upper bound 200, RT lower bound 3800, RT trigger
// and RT release 150.
constexpr std::size_t kStrokeAt = 8;
constexpr std::size_t kTriggerAt = 12;
constexpr std::size_t kReleaseAt = 14;
constexpr std::size_t kRtTopAt = 16;
constexpr std::size_t kRtAreaAt = 18;
constexpr std::size_t kRtTriggerAt = 20;
constexpr std::size_t kRtReleaseAt = 22;

int valueAt(const Bytes& record, std::size_t at) {
  if (at == kStrokeAt) return record.at(at);
  return record.at(at) | record.at(at + 1) << 8;
}

// One value of a record as the device holds it.
struct Held {
  std::size_t at;
  int value;
};
// What the user does after typing.
enum class Then { nothing, enter, tab };

// What a field shows.
struct Shown {
  const char* field;
  const char* text;
};

class TriggerOptionPage : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    AppSettings::devMode = false;
    show(new QWidget);
    window()->resize(1200, 900);
  }

  AnalogKeyConfig* openPage(const ZuviDevice& device) {
    auto* page = page_test::loadedPage<AnalogKeyConfig>(page_test::openFrame(device, ConfigPage::analogkeyConfig));
    if (!page) return nullptr;
    EXPECT_EQ(page->state(), DevicePage::State::content);
    settle();
    return page;
  }

  // Selects `key` alone, as a tap on it does.
  static void select(AnalogKeyConfig* page, std::size_t key) {
    Keyboard* keyboard = page->keyboard();
    QTest::mouseClick(keyboard, Qt::LeftButton, {}, keyboard->keyBox(page->keyLayouts().at(key)).center().toPoint());
    QTest::qWait(320);  // two taps within the double-tap time count as one
    settle();
  }

  static QLineEdit* edit(AnalogKeyConfig* page, const char* field) {
    auto* option = find<TriggerOption>(page, QString::fromLatin1(field));
    return option ? option->numberField()->lineEdit() : nullptr;
  }

  // Clicks into the field and selects all its text.
  static QLineEdit* selectAll(AnalogKeyConfig* page, const char* field) {
    QLineEdit* line = edit(page, field);
    if (!line) return nullptr;
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    return line;
  }

  static bool warningShown(AnalogKeyConfig* page) { return !find<QLabel>(page, "lowValueWarning")->text().isEmpty(); }

  // Waits until the page's writes are done and the device holds `held` for `key`.
  bool deviceHolds(AnalogKeyConfig* page, std::uint8_t key, const std::vector<Held>& held) {
    const bool done = processUntil([&] {
      if (!page->writesDone()) return false;
      const Bytes record = working(0, fw::kAnalogV2, key);
      return std::all_of(held.begin(), held.end(), [&](const Held& h) { return valueAt(record, h.at) == h.value; });
    });
    settle();
    return done;
  }

  void expectHeld(AnalogKeyConfig* page, std::uint8_t key, const std::vector<Held>& held) {
    EXPECT_TRUE(deviceHolds(page, key, held));
    const Bytes device = working(0, fw::kAnalogV2, key);
    const Bytes own = page->records().at(key).into_vec();
    for (const Held& h : held) {
      SCOPED_TRACE(h.at);
      EXPECT_EQ(valueAt(device, h.at), h.value) << "the device";
      EXPECT_EQ(valueAt(own, h.at), h.value) << "the page's record";
    }
  }
};

TEST_F(TriggerOptionPage, TypedValuesGoToTheRecordAndTheDeviceAsTheyAreTyped) {
  struct Case {
    const char* what;
    std::size_t key;
    const char* field;
    const char* typed;
    bool waitsForEnter;  // a low value: the warning shows and nothing is written before Enter
    Then then;
    const char* shown;
    std::vector<Held> held;
    std::vector<Shown> others;  // what the other fields show at once
  };
  const Case cases[] = {
      {"a stroke of 3.3 mm lowers every deeper level to it", 10, "strokeField", "3.3", false, Then::nothing, "3.300",
       {{kStrokeAt, 66}, {kRtAreaAt, 3300}, {kTriggerAt, 1200}, {kRtTopAt, 200}},
       {{"rtLowerField", "3.300"}, {"triggerField", "1.200"}}},
      {"a stroke of 1.5 mm is the least stroke, 2 mm, once entered", 11, "strokeField", "1.5", false, Then::enter,
       "2.000", {{kStrokeAt, 40}, {kRtAreaAt, 2000}, {kTriggerAt, 1200}},
       {{"rtLowerField", "2.000"}, {"releaseField", "1.100"}}},
      {"a stroke of 1.8 mm is 2 mm once the field is left", 17, "strokeField", "1.8", false, Then::tab, "2.000",
       {{kStrokeAt, 40}, {kRtAreaAt, 2000}}, {}},
      {"a trigger of 0.2 mm applies at once and keeps the release 50 µm above", 12, "triggerField", "0.2", false,
       Then::nothing, "0.200", {{kTriggerAt, 200}, {kReleaseAt, 150}}, {{"releaseField", "0.150"}}},
      {"a trigger of 0.08 mm waits for Enter", 13, "triggerField", "0.08", true, Then::enter, "0.080",
       {{kTriggerAt, 80}, {kReleaseAt, 30}}, {{"releaseField", "0.030"}}},
      {"1.001 mm is 1001 µm", 14, "triggerField", "1.001", false, Then::nothing, "1.001",
       {{kTriggerAt, 1001}, {kReleaseAt, 951}}, {}},
      {"a release within 50 µm of the trigger raises the trigger", 15, "releaseField", "1.18", false, Then::nothing,
       "1.180", {{kReleaseAt, 1180}, {kTriggerAt, 1230}}, {{"triggerField", "1.230"}}},
      {"an RT release below the RT trigger lowers the RT trigger", 16, "rtReleaseField", "0.1", false, Then::nothing,
       "0.100", {{kRtReleaseAt, 100}, {kRtTriggerAt, 100}}, {{"rtTriggerField", "0.100"}}},
  };
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openPage(device);
  ASSERT_NE(page, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    select(page, c.key);
    ASSERT_EQ(page->selectedKeys(), std::vector<int>{int(c.key)});
    const Bytes before = working(0, fw::kAnalogV2, std::uint8_t(c.key));
    QLineEdit* line = selectAll(page, c.field);
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, QString::fromLatin1(c.typed));
    settle();
    if (c.waitsForEnter) {
      EXPECT_TRUE(warningShown(page));
      EXPECT_TRUE(page->writesDone());
      EXPECT_EQ(working(0, fw::kAnalogV2, std::uint8_t(c.key)), before);
    }
    if (c.then == Then::enter) QTest::keyClick(line, Qt::Key_Return);
    if (c.then == Then::tab) QTest::keyClick(line, Qt::Key_Tab);
    expectHeld(page, std::uint8_t(c.key), c.held);
    EXPECT_EQ(edit(page, c.field)->text().toStdString(), c.shown);
    EXPECT_FALSE(warningShown(page));
    for (const Shown& other : c.others) {
      ASSERT_NE(edit(page, other.field), nullptr) << other.field;
      EXPECT_EQ(edit(page, other.field)->text().toStdString(), other.text) << other.field;
    }
  }
}

// Pasted text that is far beyond the range, or infinite, stands for the
// nearer end of the range; NaN is no number and changes nothing.
TEST_F(TriggerOptionPage, PastedHugeOrNonFiniteNumbersTakeTheNearerEndOfTheRange) {
  struct Case {
    std::size_t key;
    const char* field;
    const char* pasted;
    const char* shown;
    std::vector<Held> held;
  };
  const Case cases[] = {
      {20, "rtLowerField", "9e9", "4.000", {{kRtAreaAt, 4000}, {kRtTopAt, 200}}},
      {21, "rtLowerField", "inf", "4.000", {{kRtAreaAt, 4000}}},
      {22, "rtLowerField", "-inf", "0.000", {{kRtAreaAt, 0}, {kRtTopAt, 0}}},
      {23, "rtLowerField", "nan", "3.800", {{kRtAreaAt, 3800}, {kRtTopAt, 200}}},
      {24, "triggerField", "9e9", "4.000", {{kTriggerAt, 4000}, {kReleaseAt, 1100}}},
      {25, "strokeField", "1e300", "4.000", {{kStrokeAt, 80}, {kRtAreaAt, 3800}}},
  };
  const ZuviDevice device = plug("keyboard").front();
  AnalogKeyConfig* page = openPage(device);
  ASSERT_NE(page, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.pasted);
    select(page, c.key);
    QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
    QLineEdit* line = selectAll(page, c.field);
    ASSERT_NE(line, nullptr);
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    expectHeld(page, std::uint8_t(c.key), c.held);
    EXPECT_EQ(line->text().toStdString(), c.shown);
  }
}

}  // namespace
