// A seeded sequence on the analog keyboard, whose profiles keep their keys,
// LEDs and analog keys each their own, driven as a user drives it through
// the real widgets: a key's mode, an LED's dark duration and an analog key's
// trigger level edited, interleaved with pages switched in the side menu,
// profiles picked in the frame, the device's own profile key, Save, Back
// (the leave question answered) and the frame opened again, and the
// device's replies held and released at random points. Afterwards:
// - every profile holds the last edit of each record made while it was
//   shown, but for edits the user was told were dropped (a profile the
//   device switched to by itself, and the message after it);
// - no write of an edit reached another profile (the firmware model logs
//   the profile each write went into);
// - whenever the device settles, it is marked saved only when what it
//   stores equals what it holds, the frame shows the profile the device is
//   on and the page shows what the device holds.
//
// Every run takes new seeds, and every failure names its seed and the steps
// taken; ZUVI_SEQUENCE_SEED=<seed> replays that sequence in each of the
// run's sequences (the program's timing varies from one to the next):
//   ZUVI_SEQUENCE_SEED=1234 build/tests/pages/pages_tests --gtest_filter='*ProfileSequence*'
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "logic/pages/config_page.hpp"
#include "pages/analog_key/analog_key_config.hpp"
#include "pages/analog_key/trigger_option.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/frame_bar.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "widgets/common/icon_button.hpp"
#include "pages/key_config/key_config.hpp"
#include "pages/key_config/key_option_list.hpp"
#include "pages/light_config/light_config.hpp"
#include "pages/hand_checks_support.hpp"
#include "pages/page_harness.hpp"
#include "services/device_list/device_list.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "l10n/l10n_wrap.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/common/profile_button.hpp"
#include "widgets/keyboard/keyboard.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using zuvi::api::zuvi_device::ZuviDevice;
using zuvi::testing::Bytes;
namespace fw = zuvi::testing::fw_cmd;

constexpr int kSequencesPerRun = 3;
constexpr int kStepsPerSequence = 250;
constexpr std::uint8_t kProfiles = 4;

// Where the edited fields lie in the firmware's records.
constexpr std::size_t kBindingAt = 16;                // a key's binding on layer 0: its mode byte
constexpr std::size_t kBindingValueAt = kBindingAt + 4;  // the mode's start values, 4 bytes
constexpr std::size_t kLedLayerAt = 16;               // an LED's behaviour on layer 0
constexpr std::size_t kDarkAt = kLedLayerAt + 3;      // its dark duration
constexpr std::uint8_t kBlink = 8;                    // the LED mode that has a dark duration
constexpr std::size_t kTriggerAt = 12;                // an analog key's trigger level, µm

// The records the sequence edits: keys (the key page's and the device's
// index), LEDs (their place on the light page) and analog keys.
constexpr std::array<int, 6> kKeys = {1, 5, 20, 33, 46, 58};
constexpr std::array<int, 5> kLeds = {2, 14, 31, 44, 60};
constexpr std::array<int, 5> kAnalogKeys = {0, 7, 21, 35, 66};
// Key modes whose choice writes the key's record alone.
constexpr std::array<int, 8> kModes = {1, 2, 3, 4, 5, 6, 7, 13};

// The index the keyboard's device lists key LED `position` at.
std::uint8_t deviceIndexOfLed(int position) {
  return std::uint8_t(position < int(zuvi::testing::kKeyboardBackLedsFirstIndex)
                          ? position
                          : position + int(zuvi::testing::kKeyboardBackLeds));
}

enum class Kind { keyMode, darkDuration, triggerLevel };

std::uint8_t commandOf(Kind kind) {
  switch (kind) {
    case Kind::keyMode: return fw::kKeys;
    case Kind::darkDuration: return fw::kLeds;
    case Kind::triggerLevel: return fw::kAnalogV2;
  }
  return 0;
}

const char* nameOf(Kind kind) {
  switch (kind) {
    case Kind::keyMode: return "key mode";
    case Kind::darkDuration: return "dark duration";
    case Kind::triggerLevel: return "trigger level";
  }
  return "";
}

// Whether `record` is `base` with the edit's value in place: the only
// change an edit of its kind makes (the trigger levels typed never reach
// the release level, which would follow them down).
bool carries(Kind kind, const Bytes& base, int value, const Bytes& record) {
  Bytes expected = base;
  switch (kind) {
    case Kind::keyMode: {
      if (record.size() != base.size()) return false;
      // The mode's start values are the page's to choose.
      expected[kBindingAt] = std::uint8_t(value);
      Bytes shown = record;
      std::fill_n(expected.begin() + kBindingValueAt, 4, 0);
      std::fill_n(shown.begin() + kBindingValueAt, 4, 0);
      return shown == expected;
    }
    case Kind::darkDuration: expected[kDarkAt] = std::uint8_t(value); break;
    case Kind::triggerLevel:
      expected[kTriggerAt] = std::uint8_t(value);
      expected[kTriggerAt + 1] = std::uint8_t(value >> 8);
      break;
  }
  return record == expected;
}

std::string hex(const Bytes& bytes) {
  std::ostringstream out;
  for (std::uint8_t b : bytes) out << "0123456789abcdef"[b >> 4] << "0123456789abcdef"[b & 15];
  return out.str();
}

// The keyboard of the sequence: its profiles keep analog records of their
// own too (each a little different, so that a record written into the
// wrong profile shows), its LED effect is off and the LEDs it edits blink
// on layer 0 in every profile, so that the light page offers their dark
// duration.
zuvi::testing::DeviceProfile sequenceKeyboard() {
  zuvi::testing::DeviceProfile profile = zuvi::testing::analog_keyboard();
  profile.keep_per_profile(fw::kAnalogV2);
  for (std::size_t p = 0; p < profile.other_profiles.size(); ++p)
    for (Bytes& record : profile.other_profiles[p].at(fw::kAnalogV2).records)
      record.back() = std::uint8_t(record.back() + 40 * (p + 1));
  profile.tables.at(fw::kLedEffect).records.at(0).at(3) = 0;
  const auto blink = [](zuvi::testing::RecordTable& leds) {
    for (int position : kLeds) {
      std::uint8_t& mode = leds.records.at(deviceIndexOfLed(position)).at(kLedLayerAt);
      mode = std::uint8_t((mode & 0xF0) | kBlink);
    }
  };
  blink(profile.tables.at(fw::kLeds));
  for (auto& own : profile.other_profiles) blink(own.at(fw::kLeds));
  return profile;
}

// The seed of one sequence: the one asked for, or a new one.
std::uint64_t sequenceSeed() {
  if (const QByteArray asked = qgetenv("ZUVI_SEQUENCE_SEED"); !asked.isEmpty()) return asked.toULongLong();
  std::random_device entropy;
  return (std::uint64_t(entropy()) << 32 | entropy()) % 1000000000;
}

class ProfileSequence : public page_test::PageTest, public ::testing::WithParamInterface<int> {
 protected:
  // An edit the user made: a value given to a record while a profile was
  // shown. Typing a number applies each number on the way (1, 13, 137):
  // all of them are edits, each superseded by the next.
  struct Edit {
    Kind kind;
    std::uint8_t index;  // the record's, on the device
    int value;
    int profile;  // shown when it was made
    int step;
    int at;  // in the order of events
  };
  struct Moment {
    int step;
    int at;
  };

  void SetUp() override {
    PageTest::SetUp();
    // Replies are held for a few steps at most; a held reply must not run
    // out of time.
    timing.reply_limit = std::chrono::seconds(30);
    show(new QWidget);
    window()->resize(1200, 900);
  }

  // ---- The random choices ----
  std::mt19937_64 rng;
  int below(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng); }
  template <typename T, std::size_t N>
  T oneOf(const std::array<T, N>& items) {
    return items[std::size_t(below(int(N)))];
  }

  // ---- What happened ----
  ZuviDevice device;
  zuvi::testing::DeviceProfile keyboard = sequenceKeyboard();
  int step = 0;
  int events = 0;
  std::vector<Edit> edits;
  std::vector<Moment> deviceSwitches;  // the device's own profile key
  std::vector<Moment> toldOfDrops;     // "key_edits_dropped" shown
  std::vector<int> quietMoments;       // nothing on its way to the device
  std::vector<std::string> journal;
  std::vector<std::size_t> writesBeforeStep;  // the model's write log, per step
  bool held = false;
  std::set<int> usedValues;
  // The last key tapped and when: a second tap on it within the double-tap
  // time would count as a double tap.
  int lastTapped = -1;
  QElapsedTimer sinceTap;

  void note(const std::string& line) { journal.push_back("step " + std::to_string(step) + ": " + line); }
  std::string story() const {
    std::string all;
    for (const auto& line : journal) all += "  " + line + "\n";
    return all;
  }

  Bytes base(int profile, std::uint8_t cmd, std::uint8_t index) const {
    const auto& table = profile == 0 ? keyboard.tables.at(cmd) : keyboard.other_profiles.at(std::size_t(profile - 1)).at(cmd);
    return table.records.at(index);
  }

  static ConfigurationFrame* frame() { return ConfigurationFrame::current(); }

  // The profile whose tab the frame shows selected; -1 for none.
  static int shownProfile(ConfigurationFrame* frame) {
    for (int p = 0; p < kProfiles; ++p)
      if (auto* tab = find<ProfileButton>(frame, QStringLiteral("profile%1").arg(p)); tab && tab->selected()) return p;
    return -1;
  }
  static bool pickOnItsWay(ConfigurationFrame* frame) {
    for (int p = 0; p < kProfiles; ++p)
      if (auto* tab = find<ProfileButton>(frame, QStringLiteral("profile%1").arg(p)); tab && tab->onItsWay()) return true;
    return false;
  }

  void made(Kind kind, int index, int value, int profile) {
    edits.push_back({kind, std::uint8_t(index), value, profile, step, ++events});
  }

  // A value no edit of this sequence has given its record (nor passes on
  // the way while being typed).
  int freshValue(int from, int to, bool mayEndInZero) {
    for (;;) {
      const int value = from + below(to - from + 1);
      if (!mayEndInZero && value % 10 == 0) continue;
      if (usedValues.insert(value).second) return value;
    }
  }

  // ---- The user's steps ----
  // Taps the key drawn at `position` on the page's keyboard; false when the
  // page no longer shows its keyboard by then.
  template <typename Page>
  bool tapKey(Page* page, int position) {
    const QPointer<Page> alive(page);
    if (position == lastTapped && sinceTap.isValid() && sinceTap.elapsed() < 320) QTest::qWait(int(320 - sinceTap.elapsed()));
    if (!alive || page->state() != DevicePage::State::content || !page->keyboard()) return false;
    Keyboard* keyboard = page->keyboard();
    page_test::clickThroughTheWindow(keyboard, keyboard->keyBox(page->keyLayouts().at(std::size_t(position))).center().toPoint());
    lastTapped = position;
    sinceTap.start();
    return !alive.isNull();
  }

  // Clicks into `edit`, as the pointer does; whether it has the keyboard
  // focus then (the program ran during the click: it may be gone).
  static bool clickInto(QLineEdit* edit) {
    const QPointer<QLineEdit> field(edit);
    // Where it shows once laid out, as the user sees it.
    settle();
    if (!field) return false;
    hand_checks::bringIntoView(field);
    if (!field) return false;
    page_test::clickThroughTheWindow(field);
    return field && QApplication::focusWidget() == field;
  }
  // Types `text` over what the focused field holds, key by key, as the
  // keyboard does (the program does not run in between).
  static void typeOver(const QString& text) {
    if (QWidget* focused = QApplication::focusWidget()) QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    page_test::typeIntoTheFocus(text);
  }

  void editKeyMode(ConfigurationFrame* frame, KeyConfig* page) {
    const int key = oneOf(kKeys);
    if (!tapKey(page, key)) return note("key page: gone before key " + std::to_string(key) + " was tapped");
    QPointer<DropDownSingleSelection> dropdown =
        page->optionList() ? find<DropDownSingleSelection>(page->optionList(), "keyModeDropdown") : nullptr;
    if (!dropdown || !dropdown->isVisible() || page->optionList()->keys().size() != 1) {
      note("key page: key " + std::to_string(key) + " tapped, no key mode shown");
      return;
    }
    int mode = oneOf(kModes);
    while (dropdown->value() == mode) mode = oneOf(kModes);
    page_test::clickThroughTheWindow(dropdown->comboBox());
    QPointer<QAbstractItemView> list = dropdown ? dropdown->comboBox()->view() : nullptr;
    if (!list || !processUntil([&] { return list && list->isVisible() && list->window()->windowHandle(); }, 500)) {
      note("key page: key " + std::to_string(key) + " tapped, the key mode's list out of reach");
      return;
    }
    const auto& options = dropdown->options();
    const auto row = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == mode; });
    ASSERT_NE(row, options.end()) << "mode " << mode;
    const QModelIndex entry = list->model()->index(int(row - options.begin()), 0);
    list->scrollTo(entry);
    QWidget* popup = list->window();
    const QPoint at = list->viewport()->mapTo(popup, list->visualRect(entry).center());
    QTest::mouseMove(popup->windowHandle(), at);
    // The program ran while the pointer moved: the list may have gone.
    if (!list || !list->isVisible() || !dropdown) {
      note("key page: key " + std::to_string(key) + ", the key mode's list closed under the pointer");
      return;
    }
    const int edited = page->optionList()->keys().front().index;
    const int profile = shownProfile(frame);
    // Made as the button goes down, before the program runs again.
    made(Kind::keyMode, edited, mode, profile);
    QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, at);
    note("key page, profile " + std::to_string(profile) + ": key " + std::to_string(edited) + " given mode " +
         std::to_string(mode));
    processUntil([&] { return !list || !list->isVisible(); }, 2000);
  }

  void editDarkDuration(ConfigurationFrame* frame, LightConfig* page) {
    const int position = oneOf(kLeds);
    if (!tapKey(page, position)) return note("light page: gone before LED " + std::to_string(position) + " was tapped");
    QPointer<NumberOptions> field = page->panel() ? find<NumberOptions>(page->panel(), "darkDuration") : nullptr;
    if (!field || !field->isVisible()) {
      note("light page: LED " + std::to_string(position) + " tapped, no dark duration shown");
      return;
    }
    const QString typed = QString::number(freshValue(100, 255, true));
    if (!clickInto(field->lineEdit())) {
      typeOver(typed);
      note("light page: LED " + std::to_string(position) + " tapped, " + typed.toStdString() +
           " typed with the dark duration out of reach");
      return;
    }
    const std::vector<int> selection = page->selection();
    const int profile = shownProfile(frame);
    typeOver(typed);
    EXPECT_EQ(field->lineEdit()->text(), typed) << "step " << step << ": the dark duration keeps what was typed";
    std::string leds;
    for (int selected : selection) {
      const int index = page->leds().at(std::size_t(selected)).deviceIndex;
      for (int digits = 1; digits <= typed.size(); ++digits) made(Kind::darkDuration, index, typed.left(digits).toInt(), profile);
      leds += " " + std::to_string(selected);
    }
    note("light page, profile " + std::to_string(profile) + ": LEDs" + leds + " given dark duration " + typed.toStdString());
  }

  void editTriggerLevel(ConfigurationFrame* frame, AnalogKeyConfig* page) {
    const int key = oneOf(kAnalogKeys);
    if (!tapKey(page, key)) return note("analog page: gone before key " + std::to_string(key) + " was tapped");
    QPointer<TriggerOption> field = find<TriggerOption>(page, "triggerField");
    if (!field || !field->isVisible()) {
      note("analog page: key " + std::to_string(key) + " tapped, no trigger level shown");
      return;
    }
    // 2.001 to 3.999 mm, typed digit by digit: the levels on the way end in
    // 0 and none lies below the release level.
    const int value = freshValue(2001, 3999, false);
    const QString typed = QString::number(value / 1000) + "." + QString::number(value % 1000).rightJustified(3, '0');
    if (!clickInto(field->numberField()->lineEdit())) {
      typeOver(typed);
      note("analog page: key " + std::to_string(key) + " tapped, " + typed.toStdString() +
           " typed with the trigger level out of reach");
      return;
    }
    const std::vector<int> selection = page->selectedKeys();
    const int profile = shownProfile(frame);
    typeOver(typed);
    EXPECT_EQ(field->numberField()->lineEdit()->text(), typed)
        << "step " << step << ": the trigger level keeps what was typed";
    std::string keys;
    for (int edited : selection) {
      for (int passed : {value / 1000 * 1000, value / 100 * 100, value / 10 * 10, value}) made(Kind::triggerLevel, edited, passed, profile);
      keys += " " + std::to_string(edited);
    }
    note("analog page, profile " + std::to_string(profile) + ": keys" + keys + " given trigger level " + typed.toStdString());
  }

  void editOnThePageShown(ConfigurationFrame* frame) {
    // The user waits for the page to show what it read, while the device
    // answers, and looks at it laid out.
    QPointer<DevicePage> page = dynamic_cast<DevicePage*>(frame->pageElement());
    if (page && page->state() == DevicePage::State::loading && !held)
      processUntil([&] { return !page || page->state() != DevicePage::State::loading; }, 5000);
    settle();
    if (!page || page->state() != DevicePage::State::content) {
      note("the page is still loading: the user waits");
      return;
    }
    if (auto* keys = dynamic_cast<KeyConfig*>(page.data())) return editKeyMode(frame, keys);
    if (auto* lights = dynamic_cast<LightConfig*>(page.data())) return editDarkDuration(frame, lights);
    if (auto* analog = dynamic_cast<AnalogKeyConfig*>(page.data())) return editTriggerLevel(frame, analog);
  }

  void showPageFromTheMenu(ConfigurationFrame* frame) {
    static constexpr std::array<ConfigPage, 3> kPages = {ConfigPage::keyConfig, ConfigPage::lightConfig,
                                                          ConfigPage::analogkeyConfig};
    ConfigPage page = oneOf(kPages);
    while (page == frame->currentPage()) page = oneOf(kPages);
    auto* entry = find<QWidget>(frame->sideMenu(), pageClassName(page) + QStringLiteral("Entry"));
    ASSERT_NE(entry, nullptr) << pageClassName(page).toStdString();
    page_test::clickThroughTheWindow(entry);
    note("side menu: " + pageClassName(page).toStdString());
  }

  void pickInTheFrame(ConfigurationFrame* frame) {
    const int profile = below(kProfiles);
    auto* tab = find<ProfileButton>(frame, QStringLiteral("profile%1").arg(profile));
    ASSERT_NE(tab, nullptr);
    page_test::clickThroughTheWindow(tab);
    note("profile " + std::to_string(profile) + " picked in the frame");
  }

  void pressTheDevicesProfileKey() {
    int profile = below(kProfiles);
    while (profile == model(0).selected_profile()) profile = below(kProfiles);
    ASSERT_TRUE(pressTheProfileKey(0, device, std::uint8_t(profile))) << "the device's profile key was not heard";
    deviceSwitches.push_back({step, ++events});
    note("the device's own profile key: profile " + std::to_string(profile));
  }

  void save(ConfigurationFrame* frame) {
    page_test::clickThroughTheWindow(frame->sideMenu()->saveButton());
    note("Save");
  }

  void back(ConfigurationFrame* shown) {
    // Whether the frame will ask is what the Save button shows as the
    // pointer presses Back.
    const bool stay = chance(0.25);
    bool asks = false;
    page_test::clickThroughTheWindow(shown->bar()->backButton(), std::nullopt, [&] {
      asks = unsaved(device);
      if (asks)
        dialogs.answerNext([stay](QDialog* dialog) {
          QTest::mouseClick(find<QAbstractButton>(dialog, stay ? "cancel" : "confirm"), Qt::LeftButton);
        });
    });
    note(std::string("Back") + (asks ? (stay ? ", staying" : ", leaving unsaved") : ""));
    ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && ((asks && stay) || !frame()); }))
        << "step " << step << ": the frame was not left as answered";
  }

  void reopen() {
    if (held) release();
    ASSERT_NE(page_test::openFrame(device), nullptr);
    note("the frame opened again");
  }

  void hold() {
    firmware(0).hold_replies();
    held = true;
    note("the device holds its replies");
  }
  void release() {
    firmware(0).release_replies();
    held = false;
    note("the device answers again");
  }

  // ---- Settling and what holds then ----
  bool settleEverything() {
    if (held) release();
    const bool settled = processUntil(
        [&] {
          if (DeviceList::work(device)->changesLeft() != 0 || !DeviceList::work(device)->earlierWorkDone().is_ready()) return false;
          ConfigurationFrame* shown = frame();
          if (!shown) return true;
          auto* page = dynamic_cast<DevicePage*>(shown->pageElement());
          return page && page->state() != DevicePage::State::loading && !find<QWidget>(page, "busyCover") &&
                 !pickOnItsWay(shown);
        },
        15000);
    settle();
    return settled;
  }

  // The device marked saved stores what it holds: whenever nothing is on
  // its way to it (every write and save answered). Watched all along, as
  // the program runs; told once.
  QTimer quietWatch;
  bool savedMarkFailed = false;
  void watchQuietMoments() {
    quietWatch.setInterval(1);
    QObject::connect(&quietWatch, &QTimer::timeout, [this] {
      if (DeviceList::work(device)->changesLeft() != 0) return;
      if (quietMoments.empty() || quietMoments.back() != events) quietMoments.push_back(++events);
      if (!savedMarkFailed) checkSavedMark();
    });
    quietWatch.start();
  }
  void checkSavedMark() {
    if (unsaved(device)) return;
    std::string differing;
    for (const auto& record : model(0).unsaved_records())
      differing += " (profile " + (record.profile ? std::to_string(*record.profile) : std::string("shared")) +
                   ", command " + std::to_string(record.cmd) + ", record " + std::to_string(record.index) + ")";
    EXPECT_TRUE(differing.empty()) << "step " << step
                                   << ": the device is marked saved, but what it stores differs from what it holds:"
                                   << differing;
    savedMarkFailed = savedMarkFailed || !differing.empty();
  }

  // What holds whenever the device has settled: the saved mark, the frame
  // following the device's profile, the page showing what the device holds.
  void checkSettled(const char* when) {
    SCOPED_TRACE(std::string(when) + ", after step " + std::to_string(step));
    ASSERT_TRUE(settleEverything()) << "the device's writes and the page did not settle";
    checkSavedMark();
    ConfigurationFrame* shown = frame();
    if (!shown) return;
    const int selected = model(0).selected_profile();
    EXPECT_TRUE(processUntil([&] { return shownProfile(shown) == selected; }, 3000))
        << "the frame shows profile " << shownProfile(shown) << " while the device is on profile " << selected;
    checkPageShowsTheDevice(shown);
  }

  void checkPageShowsTheDevice(ConfigurationFrame* shown) {
    auto* page = dynamic_cast<DevicePage*>(shown->pageElement());
    if (!page || page->state() != DevicePage::State::content) return;
    const std::uint8_t on = model(0).selected_profile();
    std::string differing;
    if (auto* keys = dynamic_cast<KeyConfig*>(page)) {
      for (int key : kKeys)
        if (keys->keyInfos().at(std::size_t(key)).into_vec() != model(0).record_in(on, fw::kKeys, std::uint8_t(key)))
          differing += " key " + std::to_string(key);
    } else if (auto* lights = dynamic_cast<LightConfig*>(page)) {
      for (int position : kLeds) {
        const auto& led = lights->leds().at(std::size_t(position));
        if (led.record.into_vec() != model(0).record_in(on, fw::kLeds, std::uint8_t(led.deviceIndex)))
          differing += " LED " + std::to_string(position);
      }
    } else if (auto* analog = dynamic_cast<AnalogKeyConfig*>(page)) {
      for (int key : kAnalogKeys)
        if (analog->records().at(std::size_t(key)).into_vec() != model(0).record_in(on, fw::kAnalogV2, std::uint8_t(key)))
          differing += " analog key " + std::to_string(key);
    }
    EXPECT_TRUE(differing.empty()) << "the page shows records the device does not hold on profile " << int(on) << ":"
                                   << differing;
  }

  // The step in which the write logged at `position` landed.
  int stepOfWrite(std::size_t position) const {
    int found = 0;
    for (std::size_t s = 0; s < writesBeforeStep.size(); ++s)
      if (writesBeforeStep[s] <= position) found = int(s) + 1;
    return found;
  }

  // Whether the user was told that `edit` was dropped: the device's own
  // profile key went down while the edit was still on its way (no quiet
  // moment came between them, when every write had been answered), and the
  // message came after that key and before the next.
  bool toldDropped(const Edit& edit) const {
    const auto quietBetween = [&](int from, int to) {
      return std::any_of(quietMoments.begin(), quietMoments.end(), [&](int at) { return at > from && at < to; });
    };
    for (std::size_t k = 0; k < deviceSwitches.size(); ++k) {
      const int key = deviceSwitches[k].at;
      if (key < edit.at) continue;
      if (quietBetween(edit.at, key)) return false;
      const int nextKey = k + 1 < deviceSwitches.size() ? deviceSwitches[k + 1].at : events + 1;
      for (const Moment& told : toldOfDrops)
        if (told.at > key && told.at < nextKey) return true;
    }
    return false;
  }

  std::string describe(const Edit& edit) const {
    return std::string(nameOf(edit.kind)) + " " + std::to_string(edit.value) + " of record " +
           std::to_string(edit.index) + ", made on profile " + std::to_string(edit.profile) + " in step " +
           std::to_string(edit.step);
  }

  // Every write went into the profile its edit was made on.
  void checkWhereEachWriteWent() {
    const auto writes = model(0).profile_writes();
    for (std::size_t i = 0; i < writes.size(); ++i) {
      const auto& write = writes[i];
      std::optional<Kind> kind;
      for (Kind k : {Kind::keyMode, Kind::darkDuration, Kind::triggerLevel})
        if (commandOf(k) == write.cmd) kind = k;
      const std::string where = "a write of command " + std::to_string(write.cmd) + ", record " +
                                std::to_string(write.index) + " into profile " + std::to_string(write.profile) +
                                " (landed in step " + std::to_string(stepOfWrite(i)) + ")";
      if (!kind) {
        ADD_FAILURE() << where << ": the sequence edits no such record";
        continue;
      }
      const auto itsEdit = [&](const Edit& edit, int profile) {
        return edit.kind == *kind && edit.index == write.index && edit.profile == profile &&
               carries(*kind, base(profile, write.cmd, write.index), edit.value, write.record);
      };
      if (std::any_of(edits.begin(), edits.end(), [&](const Edit& e) { return itsEdit(e, write.profile); })) continue;
      const auto elsewhere = std::find_if(edits.begin(), edits.end(), [&](const Edit& e) {
        return e.profile >= 0 && e.profile != write.profile && itsEdit(e, e.profile);
      });
      if (elsewhere != edits.end())
        ADD_FAILURE() << where << " carries the " << describe(*elsewhere) << ": an edit reached another profile";
      else
        ADD_FAILURE() << where << " carries what no edit made on that profile gave it: " << hex(write.record);
    }
  }

  // Every profile holds the last edit of each record made on it, but those
  // the user was told were dropped; every record the log says nothing of
  // is as the factory left it.
  void checkWhatEachProfileHolds() {
    const auto writes = model(0).profile_writes();
    for (int profile = 0; profile < kProfiles; ++profile)
      for (Kind kind : {Kind::keyMode, Kind::darkDuration, Kind::triggerLevel}) {
        const std::uint8_t cmd = commandOf(kind);
        const std::size_t records = model(0).record_count(cmd);
        for (std::size_t index = 0; index < records; ++index) {
          const auto i = std::uint8_t(index);
          const Bytes held = model(0).record_in(std::uint8_t(profile), cmd, i);
          Bytes logged = base(profile, cmd, i);
          for (const auto& write : writes)
            if (write.profile == profile && write.cmd == cmd && write.index == i) logged = write.record;
          EXPECT_EQ(hex(held), hex(logged)) << "profile " << profile << ", command " << int(cmd) << ", record "
                                            << index << " changed without a write";
          const Edit* last = nullptr;
          for (const Edit& edit : edits)
            if (edit.kind == kind && edit.index == i && edit.profile == profile) last = &edit;
          if (!last || carries(kind, base(profile, cmd, i), last->value, held)) continue;
          if (toldDropped(*last)) continue;
          ADD_FAILURE() << "profile " << profile << " lost the " << describe(*last)
                        << " without the user being told: it holds " << hex(held);
        }
      }
  }

  void run(std::uint64_t seed) {
    rng.seed(seed);
    page_test::ShortMessageWatch messages([this](const QString& text) {
      if (text == AppL10n::of().key_edits_dropped()) {
        toldOfDrops.push_back({step, ++events});
        note("told: " + text.toStdString());
      }
    });
    device = plugProfile(keyboard);
    ASSERT_NE(page_test::openFrame(device), nullptr);
    watchQuietMoments();
    for (step = 1; step <= kStepsPerSequence; ++step) {
      writesBeforeStep.push_back(model(0).profile_writes().size());
      // A list left open (its page read the device again under the
      // pointer) is closed as the user closes it, choosing nothing.
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      ConfigurationFrame* shown = frame();
      if (!shown) {
        // Away from the frame: the device goes on, and the user comes back.
        const int choice = below(10);
        if (choice < 6) reopen();
        else if (choice < 8) pressTheDevicesProfileKey();
        else if (held) release();
        else hold();
        if (HasFatalFailure()) return;
        continue;
      }
      const std::vector<double> weights = {
          6,                  // an edit on the page shown
          2,                  // another page from the side menu
          2,                  // a profile picked in the frame
          1.5,                // the device's own profile key
          1.5,                // Save
          0.6,                // Back
          held ? 0.0 : 2.0,   // the device holds its replies
          held ? 1.2 : 0.0,   // and answers again
          1,                  // a short wait
          0.5,                // everything settles
      };
      switch (std::discrete_distribution<int>(weights.begin(), weights.end())(rng)) {
        case 0: editOnThePageShown(shown); break;
        case 1: showPageFromTheMenu(shown); break;
        case 2: pickInTheFrame(shown); break;
        case 3: pressTheDevicesProfileKey(); break;
        case 4:
          save(shown);
          if (chance(0.5)) checkSettled("a Save");
          break;
        case 5: back(shown); break;
        case 6: hold(); break;
        case 7: release(); break;
        case 8: {
          const int ms = 20 + below(230);
          QTest::qWait(ms);
          note("a wait of " + std::to_string(ms) + " ms");
          break;
        }
        case 9: checkSettled("a quiet moment"); break;
      }
      if (HasFatalFailure()) return;
    }
    checkSettled("the end of the sequence");
    // A sequence whose clicks all missed would prove nothing.
    EXPECT_FALSE(edits.empty()) << "the sequence made no edit";
    EXPECT_FALSE(model(0).profile_writes().empty()) << "no edit reached the device";
    checkWhereEachWriteWent();
    checkWhatEachProfileHolds();
  }
};

TEST_P(ProfileSequence, EveryEditStaysOnItsProfileAndTheSavedMarkTellsTheTruth) {
  const std::uint64_t seed = sequenceSeed();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (ZUVI_SEQUENCE_SEED=" + std::to_string(seed) + " replays it)");
  run(seed);
  if (HasFailure())
    std::cerr << "The sequence of seed " << seed << ":\n" << story();
}

// The sequences of a run, each with a seed of its own.
INSTANTIATE_TEST_SUITE_P(Sequences, ProfileSequence, ::testing::Range(0, kSequencesPerRun));

}  // namespace
