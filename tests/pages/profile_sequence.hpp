#pragma once
// The fixture of the profile sequence (profile_sequence_test.cpp): the user's
// steps, what they did, and the checks of what the device holds afterwards.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "l10n/l10n_wrap.hpp"
#include "logic/pages/config_page.hpp"
#include "pages/advanced_key/advanced_key_page.hpp"
#include "pages/analog_key/analog_key_config.hpp"
#include "pages/analog_key/calibration_run.hpp"
#include "pages/analog_key/trigger_option.hpp"
#include "pages/backup_restore/backup_data.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/frame_bar.hpp"
#include "pages/configuration_frame/profile_selector.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/hand_checks_support.hpp"
#include "pages/key_config/key_config.hpp"
#include "pages/key_config/key_option_list.hpp"
#include "pages/light_config/light_config.hpp"
#include "pages/page_harness.hpp"
#include "services/device_list/device_list.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "support/log_capture.hpp"
#include "widgets/common/busy_cover.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/number_options.hpp"
#include "widgets/common/profile_button.hpp"
#include "widgets/keyboard/keyboard.hpp"
#include "pages/profile_sequence_records.hpp"

namespace profile_sequence {

using page_test::find;
using page_test::processUntil;
using page_test::settle;

class ProfileSequence : public page_test::PageTest, public ::testing::WithParamInterface<int> {
 protected:
  // What the user did to a field of a record while a profile was shown (a
  // flow the user started counts, a calibration marking keys, Cancel
  // putting them back): the bytes it gives the record, or, where the
  // program chooses them, what the record holds once it has its effect.
  // Typing a number applies each number on the way (1, 13, 137): all of
  // them are edits, each superseded by the next; the number typed is
  // fresh, a value no other edit gives that field.
  struct Edit {
    std::string what;  // as the journal names it
    Field field;
    std::uint8_t index;  // the record's, on the device
    std::vector<std::pair<std::size_t, std::uint8_t>> sets;
    std::function<bool(const Bytes&)> fits;  // when `sets` is empty
    bool fresh = false;
    int profile = 0;  // shown when it was made
    int step = 0;
    int at = 0;  // in the order of events
    // Made after the device's own profile key (that index in
    // deviceSwitches) was heard, before the page could read the new profile.
    std::optional<std::size_t> heardKey;
    // The flow it is part of (a calibration, Clear Calibration), as the
    // journal names it; empty for an edit of the user's own.
    std::string flow;

    bool matches(const Bytes& record) const {
      if (sets.empty()) return fits && fits(record);
      return std::all_of(sets.begin(), sets.end(),
                         [&](const auto& set) { return set.first < record.size() && record[set.first] == set.second; });
    }
    bool covers(std::size_t offset) const {
      if (sets.empty()) {
        const Place place = placeOf(field);
        return offset >= place.at && offset < place.at + place.width;
      }
      return std::any_of(sets.begin(), sets.end(), [&](const auto& set) { return set.first == offset; });
    }
  };
  struct Moment {
    int step;
    int at;
  };
  struct Told {
    int step;
    int at;
    std::size_t logLines;  // delivered by then
  };
  // A calibration the user started, and the profile it was started on.
  struct Calibration {
    std::weak_ptr<CalibrationRun> run;
    int profile;
  };

  void SetUp() override {
    PageTest::SetUp();
    // Clear Calibration is a developer's tool.
    AppSettings::devMode = true;
    // Replies are held for a few steps at most; a held reply must not run
    // out of time.
    timing.reply_limit = std::chrono::seconds(30);
    show(new QWidget);
    window()->resize(1200, 900);
    ASSERT_TRUE(files.isValid());
  }
  void TearDown() override {
    AppSettings::devMode = false;
    PageTest::TearDown();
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
  zuvi::testing::LogCapture log;
  QTemporaryDir files;
  int step = 0;
  int events = 0;
  std::vector<Edit> edits;
  std::vector<Moment> deviceSwitches;  // the device's own profile key
  std::vector<Told> toldOfDrops;       // "key_edits_dropped" shown
  std::vector<int> quietMoments;       // nothing on its way to the device
  std::vector<Calibration> calibrations;
  // Keys whose calibration a press on the device ended while the program
  // waited for none (one cut short, or left by a Cancel whose writes were
  // dropped): the device changed their records where the program could
  // not hear it, and no saved mark can tell of that.
  std::set<std::pair<int, int>> unheardCalibrations;
  std::vector<std::string> journal;
  std::vector<std::size_t> writesBeforeStep;  // the model's write log, per step
  bool held = false;       // the device holds its replies
  bool writeHeld = false;  // the device keeps one write's answer
  std::weak_ptr<DeviceJob> restoring;  // the last restore started
  std::map<std::pair<Field, std::uint8_t>, std::set<int>> usedValues;  // per field of a record
  // When each key was tapped last: a second tap on it within the double-tap
  // time would count as a double tap (a tap on another key that a cover took
  // meanwhile does not part them).
  std::map<int, QElapsedTimer> sinceTap;

  std::size_t logSeen = 0;  // the log lines the journal has taken in
  void note(const std::string& line) {
    if (qEnvironmentVariableIsSet("ZUVI_SEQUENCE_LOG")) {
      const auto levels = log.levels();
      const auto lines = log.lines();
      for (; logSeen < std::min(lines.size(), levels.size()); ++logSeen)
        if (levels[logSeen] >= zuvi::api::log::Level::warning) journal.push_back("    log: " + lines[logSeen]);
    }
    journal.push_back("step " + std::to_string(step) + ": " + line);
  }
  std::string story() const {
    std::string all;
    for (const auto& line : journal) all += "  " + line + "\n";
    return all;
  }

  Bytes base(int profile, std::uint8_t cmd, std::uint8_t index) const {
    const auto& table =
        profile == 0 ? keyboard.tables.at(cmd) : keyboard.other_profiles.at(std::size_t(profile - 1)).at(cmd);
    return table.records.at(index);
  }

  static ConfigurationFrame* frame() { return ConfigurationFrame::current(); }
  std::shared_ptr<DeviceWork> work() const { return DeviceList::work(device); }

  // The profile whose tab the frame shows selected; -1 for none.
  static int shownProfile(ConfigurationFrame* frame) {
    for (int p = 0; p < kProfiles; ++p)
      if (auto* tab = find<ProfileButton>(frame, QStringLiteral("profile%1").arg(p)); tab && tab->selected()) return p;
    return -1;
  }
  static bool pickOnItsWay(ConfigurationFrame* frame) {
    for (int p = 0; p < kProfiles; ++p)
      if (auto* tab = find<ProfileButton>(frame, QStringLiteral("profile%1").arg(p)); tab && tab->onItsWay())
        return true;
    return false;
  }
  // The cover over the page that offers the Cancel of what a pick waits
  // for, or nullptr.
  static BusyCover* coverWithCancel(ConfigurationFrame* frame) {
    if (!frame || !frame->pageElement()) return nullptr;
    auto* cover = find<BusyCover>(frame->pageElement(), "busyCover");
    return cover && cover->isVisible() && cover->cancelButton()->isVisible() ? cover : nullptr;
  }
  // The Cancel of the calibration that a restore or Clear Calibration asked
  // on the page shown waits for, offered beside it; or nullptr.
  static QAbstractButton* cancelBesideAFlow(ConfigurationFrame* frame) {
    if (!frame || !frame->pageElement()) return nullptr;
    auto* cancel = find<QAbstractButton>(frame->pageElement(), "cancelCalibration");
    return cancel && cancel->isVisible() ? cancel : nullptr;
  }
  // The calibration on its way: the newest run not cancelled (one
  // cancelled may still be writing its keys back as the next one starts).
  std::shared_ptr<CalibrationRun> calibrationRun() const {
    const auto jobs = work()->jobs();
    for (auto job = jobs.rbegin(); job != jobs.rend(); ++job)
      if (auto run = std::dynamic_pointer_cast<CalibrationRun>(*job); run && !run->ended() && !run->cancelled())
        return run;
    return nullptr;
  }
  // Whether work asked after the calibration on its way waits for it to
  // end (a restore, Clear Calibration, a switch): then no page loads.
  bool workWaitsForTheCalibration() const {
    const auto run = calibrationRun();
    if (!run) return false;
    const auto jobs = work()->jobs();
    const auto at = std::find(jobs.begin(), jobs.end(), run);
    return at != jobs.end() &&
           std::any_of(std::next(at), jobs.end(), [](const auto& job) { return !job->waitsForTheUser(); });
  }
  const Calibration* startOf(const std::shared_ptr<CalibrationRun>& run) const {
    for (const Calibration& started : calibrations)
      if (started.run.lock() == run) return &started;
    return nullptr;
  }

  // ---- The edits ----
  void made(Edit edit);
  static std::vector<std::pair<std::size_t, std::uint8_t>> bytesOf(std::size_t at, int value, std::size_t width);
  // What the repeat time `value` of a media key gives its record.
  static std::vector<std::pair<std::size_t, std::uint8_t>> repeatTime(int value);

  // A value no edit of this sequence has given `field` of any of
  // `records` (nor passes on the way while being typed); none once they are
  // used up.
  std::optional<int> freshValue(Field field, const std::vector<std::uint8_t>& records, int from, int to,
                                bool mayEndInZero);

  // ---- The user's hands ----
  // Taps the key drawn at `position` on the page's keyboard; false when the
  // page no longer shows its keyboard by then.
  template <typename Page>
  bool tapKey(Page* page, int position) {
    const QPointer<Page> alive(page);
    if (const auto last = sinceTap.find(position); last != sinceTap.end() && last->second.elapsed() < 320)
      QTest::qWait(int(320 - last->second.elapsed()));
    if (!alive || page->state() != DevicePage::State::content || !page->keyboard()) return false;
    Keyboard* keyboard = page->keyboard();
    page_test::clickThroughTheWindow(keyboard,
                                     keyboard->keyBox(page->keyLayouts().at(std::size_t(position))).center().toPoint());
    sinceTap[position].start();
    return !alive.isNull();
  }

  // Clicks into `edit`, as the pointer does; whether it has the keyboard
  // focus then (the program ran during the click: it may be gone).
  static bool clickInto(QLineEdit* edit);
  // Brings `button` into view and clicks it through the window; whether the
  // click reached it. `asItGoesDown` runs right before the press.
  static bool press(QAbstractButton* button, const std::function<void()>& asItGoesDown = {});
  // The same for a button whose click edits the profile shown: the profile
  // `frame` shows as the button goes down (the program runs while the
  // pointer comes, a switch may land), or none when the click missed it.
  static std::optional<int> pressOnTheProfileShown(ConfigurationFrame* frame, QAbstractButton* button);
  // What a click in the middle of `widget` would land on, as the journal
  // names it.
  static std::string whatIsUnder(QWidget* widget);
  // Types `text` over what the focused field holds, key by key, as the
  // keyboard does (the program does not run in between).
  static void typeOver(const QString& text);

  // A number typed into a field: the records it edits, the number typed and
  // those applied on the way (the last is the one typed), and what each
  // gives a record.
  struct Typing {
    QPointer<QLineEdit> line;
    Field field;
    std::vector<std::uint8_t> records;
    QString text;
    std::vector<int> passed;
    std::function<std::vector<std::pair<std::size_t, std::uint8_t>>(int)> gives;
    std::string what;  // "LED 14's dark duration"
  };
  // Clicks into the field and types, as the user does; with
  // `asTheKeyIsHeard` the device's own profile key goes down between the
  // click and the first keystroke, heard while the UI does not run.
  void type(ConfigurationFrame* frame, Typing typing, bool asTheKeyIsHeard);
  // The numbers applied while `text` is typed digit by digit.
  static std::vector<int> prefixes(const QString& text);

  // ---- Steps on the key page ----
  // A key's mode chosen through the drop-down's list; whether it was.
  bool chooseMode(ConfigurationFrame* frame, KeyConfig* page, DropDownSingleSelection* shown, int mode);

  // A key tapped, given the media mode (or another) and, as a media key, a
  // repeat time.
  void editKey(ConfigurationFrame* frame, KeyConfig* page, bool asTheKeyIsHeard);

  // ---- Steps on the light page ----
  void editDarkDuration(ConfigurationFrame* frame, LightConfig* page, bool asTheKeyIsHeard);

  // The LED effect switched on or off, or its speed or brightness typed.
  void editEffect(ConfigurationFrame* frame, LightConfig* page, bool asTheKeyIsHeard);

  // ---- Steps on the analog key page ----
  void editTriggerLevel(ConfigurationFrame* frame, AnalogKeyConfig* page, bool asTheKeyIsHeard);

  // Calibrate on the keys selected, or Calibrate All.
  void calibrate(ConfigurationFrame* frame, AnalogKeyConfig* page, bool all);

  // Each result a calibration takes is the record its profile holds: a key
  // the device still calibrates there has none yet (a record read once the
  // device had left the profile is another profile's).
  void watchTheResults(const std::shared_ptr<CalibrationRun>& run, int profile);

  // What Cancel of `run` (or the frame closed) puts back: every key it
  // marked as the user acted (`marked`) goes back to a record that is not
  // calibrating.
  void putBack(const std::shared_ptr<CalibrationRun>& run, const std::set<int>& marked, const std::string& how);

  void cancelCalibration(AnalogKeyConfig* page);

  // ---- Steps on the advanced key page ----
  // A toggle key made on a key, or the one it has opened; its delay typed
  // and Done.
  void editToggleKey(ConfigurationFrame* frame, AdvancedKeyPage* page);

  // ---- Steps on the backup page ----
  // A file of a few records of the profile shown, each with a fresh value,
  // restored whole.
  void restore(ConfigurationFrame* frame, DevicePage* page);
  // The records a restore file gives, each with a fresh value, as edits of
  // the profile shown.
  std::vector<Edit> restoredRecords(int profile);

  // ---- Steps on the device options page ----
  void clearCalibration(ConfigurationFrame* frame, DevicePage* page);

  // ---- Edits on the page shown ----
  // How an edit is made: as any, typed as the device's own profile key is
  // heard, or with its first write's answer to be kept.
  enum class EditMode { plain, asTheKeyIsHeard, writeToHold };

  void editOnThePageShown(ConfigurationFrame* frame, EditMode mode = EditMode::plain);

  // ---- Steps in the frame ----
  void showPageFromTheMenu(ConfigurationFrame* frame);

  int anotherProfile(int than);

  void pickInTheFrame(ConfigurationFrame* frame);

  // A profile picked, and another clicked right as the device answers the
  // first switch: it is queued behind the frame's hearing of the answer.
  void pickAsTheSwitchAnswers(ConfigurationFrame* frame);

  // A profile picked while a calibration waits for its key: the cover says
  // so and offers its Cancel, which the user mostly clicks.
  void pickWhileACalibrationWaits(ConfigurationFrame* frame);

  void cancelOnTheCover(ConfigurationFrame* frame);
  // The calibration's Cancel beside a restore or Clear Calibration that
  // waits for it.
  void cancelBesideTheFlow(ConfigurationFrame* frame);

  void pressTheDevicesProfileKey();

  // A restore writes from the library's threads, each record as the one
  // before is answered: its next write may be on the wire as the device's
  // key goes down, and then the device stores it into the profile the key
  // chose, which no program can prevent. So the key goes down while the
  // restore waits for an answer: one the device holds, or the answer of its
  // next write, which the device takes in and keeps.
  // (A calibration on its way reads its key every 100 ms: a kept answer
  // would be taken for the answer of its read, so then the device holds
  // every reply instead.)
  void parkTheRestore();

  // An edit whose first write the device takes in and keeps the answer of,
  // and the device's own profile key pressed while that write is in flight.
  void holdAWriteAcrossTheKey(ConfigurationFrame* frame);
  void releaseTheHeldWrite();

  // A key pressed down and let go on the device: the key a calibration
  // waits for, mostly.
  void pressAKeyOnTheDevice();
  // Whether the program waits for the calibration of `key` on `profile` so
  // that the saved mark can tell of its result: a calibration of that
  // profile on its way marks it (it counts as a change left until it has
  // taken the result in). A calibration the analog key page found on the
  // device is heard only at the page's next read, after the device changed
  // the record: the mark cannot tell of it meanwhile.
  bool waitedFor(int profile, int key) const;

  void save(ConfigurationFrame* frame);

  void back(ConfigurationFrame* shown);

  // What the frame shows, for a failure that finds it stuck.
  std::string stateOfTheFrame() const;

  void reopen();

  void hold();
  void release();

  // ---- Settling and what holds then ----
  // Nothing on its way but a calibration waiting for its key.
  bool quietButForCalibrations() const;

  // Cancels the calibration as the user does: on the cover that waits for
  // it, or beside the restore or Clear Calibration that waits for it; else,
  // while work waits for it (no page loads), on the cover of a profile
  // picked; else on the analog key page (shown for it).
  void cancelTheCalibration();

  // Settles the device: the replies and the kept write answered, and a
  // calibration that a Save or a pick waits for cancelled; with
  // `endCalibrations` every calibration.
  bool settleEverything(bool endCalibrations = false);

  // The device marked saved stores what it holds: whenever nothing is on
  // its way to it (every write and save answered, and every job ended but a
  // calibration waiting for its keys: a job takes in the answer to its last
  // write, and marks the device, after the writer has counted it answered).
  // Watched all along, as the program runs; told once.
  QTimer quietWatch;
  bool savedMarkFailed = false;
  void watchQuietMoments();
  void checkSavedMark();

  // What holds whenever the device has settled: the saved mark, the frame
  // following the device's profile, the page showing what the device holds.
  void checkSettled(const char* when);

  void checkPageShowsTheDevice(ConfigurationFrame* shown);

  // Whether the user was told of a drop since the calibration that key `k`
  // of `profile` is in began (the first mark written after the key last held
  // a value of its own): a calibration cut short as the device left its
  // profile, or its Cancel whose writes back were dropped, leaves the keys
  // calibrating on that profile, which the program cannot reach from
  // another; the analog key page finds it there again.
  bool toldOfADropSinceItBegan(int profile, std::uint8_t k,
                               const std::vector<zuvi::testing::FirmwareModel::ProfileWrite>& writes) const;

  // No key of any profile is left calibrating on the device but those of a
  // calibration shown running (one on its way marks them, its page finds
  // it, or the analog key page shows the profile's calibration it found),
  // and those of a calibration the user was told was cut short.
  void checkNoKeyLeftCalibrating();

  // ---- The writes and the edits that asked them ----
  // The step in which the write logged at `position` landed.
  int stepOfWrite(std::size_t position) const;

  std::string describe(const Edit& edit) const;

  // The host's writes logged of record `index` of `cmd`, in order.
  bool reached(const Edit& edit, const std::vector<zuvi::testing::FirmwareModel::ProfileWrite>& writes) const;

  // Every write is tied to the edit that asked it, which was made on the
  // profile it went into: the fields it changes carry the values of that
  // edit (a fresh value names it alone), and the rest of the record is that
  // profile's. A fault is told once per record and kind, with the count of
  // the writes like it.
  void checkWhereEachWriteWent();

  // ---- The drops the user was told of ----
  bool quietBetween(int from, int to) const;
  // Whether the device's own key `k` dropped `edit` if it was still on its
  // way: heard as it was typed, or pressed after it while it was on its way
  // (no quiet moment came between them, when every write had been answered).
  bool exposed(const Edit& edit, std::size_t k) const;
  // The device key whose drop each message told of: the last before it.
  std::optional<std::size_t> keyOf(const Told& told) const;
  // Whether the user was told that `edit` was dropped: a message came after
  // a device key that could have dropped it.
  bool toldDropped(const Edit& edit) const;

  // Each message told of something dropped: the edits it covers that the
  // device never received, or a flow the program says it cut short.
  void checkWhatEachMessageToldOf();

  // Every profile holds the last edit of each field made on it, but those
  // the user was told were dropped; every record holds what the log says
  // it went through, or what the factory left it.
  void checkWhatEachProfileHolds();

  void run(std::uint64_t seed);
};

}  // namespace profile_sequence
