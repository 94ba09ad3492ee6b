// The profile sequence: settling the device, and the checks of what it holds and what the user was told.
#include "pages/profile_sequence.hpp"

namespace profile_sequence {

// Work counts as quiet here even while a calibration runs, since jobs that wait for the user are
// passed over. Everything else has to be done: no writer with changes left, no save under way and
// no profile switch still wanted.
bool ProfileSequence::quietButForCalibrations() const {
  const auto w = work();
  for (const auto& job : w->jobs())
    if (!job->waitsForTheUser()) return false;
  for (const auto& writer : w->writers())
    if (writer->left() > 0) return false;
  return !w->saving() && !w->profileSwitch.value()->wanted;
}

// Ends the running calibration the way a user could, by whichever control the frame offers at the
// moment: the Cancel on a cover, the Cancel beside a flow, or the analog key page itself. The
// order matters, as a cover or a waiting flow is tried before pages are changed. Where no control
// can be reached, the test fails and the run is cancelled directly, so that settling can still go
// on.
void ProfileSequence::cancelTheCalibration() {
  ConfigurationFrame* shown = frame();
  const auto run = calibrationRun();
  if (!run) return;
  // With no frame there is nothing to click, so a run still alive here is reported as a failure
  // before it is ended.
  if (!shown) {
    ADD_FAILURE() << "step " << step << ": a calibration outlived its frame";
    run->cancel();
    return;
  }
  if (coverWithCancel(shown)) return cancelOnTheCover(shown);
  if (cancelBesideAFlow(shown)) return cancelBesideTheFlow(shown);
  // Work already waits for the calibration but no Cancel is on show yet. Picking a profile other
  // than the shown one is expected to bring up a cover with a Cancel within five seconds.
  if (workWaitsForTheCalibration()) {
    const int profile = anotherProfile(shownProfile(shown));
    page_test::clickThroughTheWindow(find<ProfileButton>(shown, QStringLiteral("profile%1").arg(profile)));
    note("profile " + std::to_string(profile) + " picked in the frame, for the Cancel on its cover");
    if (!processUntil([&] { return coverWithCancel(shown) != nullptr; }, 5000)) {
      ADD_FAILURE() << "step " << step << ": a profile picked offers no Cancel of the calibration work waits for";
      run->cancel();
      return;
    }
    return cancelOnTheCover(shown);
  }
  if (shown->currentPage() != ConfigPage::analogkeyConfig) {
    shown->showPage(ConfigPage::analogkeyConfig);
    note("the analog key page shown to end the calibration");
  }
  auto* page = dynamic_cast<AnalogKeyConfig*>(shown->pageElement());
  // The page element is fetched again after the page change, and both its content and its
  // calibrating state are awaited, because cancelCalibration works on the page's own controls.
  if (!page ||
      !processUntil([&] { return page->state() == DevicePage::State::content && page->calibrating(); }, 5000)) {
    ADD_FAILURE() << "step " << step << ": the analog key page does not show the calibration on its way";
    run->cancel();
    return;
  }
  cancelCalibration(page);
}

// Brings the device, its writers and the page to rest within about 20 seconds. Held replies and a
// held write are released first, since work waiting for those answers could not finish. With
// endCalibrations false a calibration may survive, unless other work is blocked by it. The result
// is computed afresh after settle(), so running out of time shows up as false.
bool ProfileSequence::settleEverything(bool endCalibrations) {
  if (held) release();
  if (writeHeld) releaseTheHeldWrite();
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 20000) {
    // A fatal failure raised inside a helper only leaves that helper, so the loop has to look for
    // it itself.
    if (HasFatalFailure()) return false;
    const bool quiet = processUntil(
        [&] {
          // Without a frame, quiet work is enough. With one, the page must also have finished
          // loading, have no busy cover and no profile pick on its way. A page element that is no
          // DevicePage never counts as quiet.
          if (!quietButForCalibrations()) return false;
          if (calibrationRun() && endCalibrations) return false;
          ConfigurationFrame* shown = frame();
          if (!shown) return true;
          auto* page = dynamic_cast<DevicePage*>(shown->pageElement());
          return page && page->state() != DevicePage::State::loading && !find<QWidget>(page, "busyCover") &&
                 !pickOnItsWay(shown);
        },
        300);
    if (quiet) break;
    const auto w = work();
    // Reached after 300 ms without quiet. The calibration is cancelled if the caller wants it
    // gone, or if a save, a wanted switch or other work may be held up by it; otherwise the loop
    // simply waits another round.
    if (calibrationRun() &&
        (endCalibrations || w->saving() || w->profileSwitch.value()->wanted || workWaitsForTheCalibration()))
      cancelTheCalibration();
  }
  settle();
  return quietButForCalibrations() && (!endCalibrations || !calibrationRun());
}

// Records when no changes were left to write, on the same event counter that numbers the device's
// profile keys, so that both can be compared by order. The timer ticks every millisecond on the
// event loop, so a quiet spell during which the loop does not run leaves no entry.
void ProfileSequence::watchQuietMoments() {
  quietWatch.setInterval(1);
  QObject::connect(&quietWatch, &QTimer::timeout, [this] {
    if (work()->changesLeft() != 0) return;
    // One entry is made per quiet spell. With events at 7 the first quiet tick stores 8, and later
    // ticks find 8 at the back and add nothing. Once a profile key has taken 9, the next quiet
    // tick stores 10.
    if (quietMoments.empty() || quietMoments.back() != events) quietMoments.push_back(++events);
    // After one failure the check is no longer repeated from here, or the same fault would be
    // reported at each tick.
    if (!savedMarkFailed) checkSavedMark();
  });
  quietWatch.start();
}

// While the device is marked saved and nothing is on its way, its stored records must equal those
// it holds. The check returns early in other states, where a difference is to be expected.
void ProfileSequence::checkSavedMark() {
  if (unsaved(device) || work()->changesLeft() != 0 || !quietButForCalibrations()) return;
  std::string differing;
  auto records = model(0).unsaved_records();
  // A calibration the program was not waiting for changes the device's record without the program
  // hearing of it, so those analog records, noted by pressAKeyOnTheDevice, are left out of the
  // comparison.
  std::erase_if(records, [&](const auto& record) {
    return record.profile && record.cmd == fw::kAnalogV2 &&
           unheardCalibrations.contains({int(*record.profile), int(record.index)});
  });
  // Four records at most are spelled out; with six differing, the text ends in "and 2 more".
  for (std::size_t i = 0; i < std::min<std::size_t>(records.size(), 4); ++i)
    differing += " (profile " + (records[i].profile ? std::to_string(*records[i].profile) : std::string("shared")) +
                 ", command " + std::to_string(records[i].cmd) + ", record " + std::to_string(records[i].index) + ")";
  if (records.size() > 4) differing += " and " + std::to_string(records.size() - 4) + " more";
  EXPECT_TRUE(differing.empty()) << "step " << step
                                 << ": the device is marked saved, but what it stores differs from what it holds:"
                                 << differing;
  savedMarkFailed = savedMarkFailed || !differing.empty();
}

// The full check at a point of rest: settle first, then compare the saved mark, the profile shown
// and the page's contents. A closed frame ends it after the saved mark, as there is no page to
// compare.
void ProfileSequence::checkSettled(const char* when) {
  SCOPED_TRACE(std::string(when) + ", after step " + std::to_string(step));
  ASSERT_TRUE(settleEverything()) << "the device's writes and the page did not settle";
  checkSavedMark();
  ConfigurationFrame* shown = frame();
  if (!shown) return;
  const int selected = model(0).selected_profile();
  // The frame may follow the device a little later, so the shown profile gets three seconds to
  // catch up with the selected one, which was read once before the wait.
  EXPECT_TRUE(processUntil([&] { return shownProfile(shown) == selected; }, 3000))
      << "the frame shows profile " << shownProfile(shown) << " while the device is on profile " << selected;
  checkPageShowsTheDevice(shown);
}

// Compares the records the page works on with those the device holds on its selected profile, by
// the kind of page shown. A page that is still loading or shows something other than content is
// passed over, and so is a kind not named below.
void ProfileSequence::checkPageShowsTheDevice(ConfigurationFrame* shown) {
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
      // The page lists LEDs by position while the device files them by deviceIndex, so the two
      // sides are looked up with different numbers.
      if (led.record.into_vec() != model(0).record_in(on, fw::kLeds, std::uint8_t(led.deviceIndex)))
        differing += " LED " + std::to_string(position);
    }
    // The effect may be absent on the page; it is compared only when there is one.
    if (lights->effect() && lights->effect()->into_vec() != model(0).record_in(on, fw::kLedEffect, 0))
      differing += " LED effect";
  } else if (auto* analog = dynamic_cast<AnalogKeyConfig*>(page)) {
    // A calibration on its way changes the keys' calibration as it goes.
    const auto withoutCalibration = [](Bytes record) {
      // Both bytes of the calibration value are zeroed on each side, so the rest of the record is
      // still compared. The record is taken by value, which leaves the page's own data untouched.
      record.at(kCalibrationAt) = record.at(kCalibrationAt + 1) = 0;
      return record;
    };
    for (int key : kAnalogKeys)
      if (withoutCalibration(analog->records().at(std::size_t(key)).into_vec()) !=
          withoutCalibration(model(0).record_in(on, fw::kAnalogV2, std::uint8_t(key))))
        differing += " analog key " + std::to_string(key);
    if (const auto run = calibrationRun()) {
      EXPECT_TRUE(analog->calibrating()) << "the page does not find the calibration on its way";
      EXPECT_TRUE(find<QWidget>(analog, "calibrationBar")->isVisible()) << "the calibration's prompt does not show";
    }
  } else if (auto* advanced = dynamic_cast<AdvancedKeyPage*>(page)) {
    for (int key : kToggleKeys)
      if (advanced->keyInfos().at(std::size_t(key)).into_vec() != model(0).record_in(on, fw::kKeys, std::uint8_t(key)))
        differing += " key " + std::to_string(key);
  }
  EXPECT_TRUE(differing.empty()) << "the page shows records the device does not hold on profile " << int(on) << ":"
                                 << differing;
}

// Tells whether the user heard of dropped edits at or after the step in which the key's present
// calibration began. The log is read in order: a value of its own resets the start, and only the
// first mark after it sets it. Marks in steps 5 and 6 give 5, but a mark in 3, a value in 4 and a
// mark in 6 give 6. A key with no mark in the log gives false.
bool ProfileSequence::toldOfADropSinceItBegan(
    int profile, std::uint8_t k, const std::vector<zuvi::testing::FirmwareModel::ProfileWrite>& writes) const {
  int began = -1;  // the step of its first mark; -1 while the key holds a value of its own
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const auto& write = writes[i];
    if (write.profile != profile || write.cmd != fw::kAnalogV2 || write.index != k) continue;
    if (u16At(write.record, kCalibrationAt) != kCalibrating) began = -1;
    else if (began < 0) began = stepOfWrite(i);
  }
  return began >= 0 &&
         std::any_of(toldOfDrops.begin(), toldOfDrops.end(), [&](const Told& told) { return told.step >= began; });
}

// Looks through the analog keys of each profile for ones still calibrating that nothing accounts
// for. A key is excused if the running calibration marked it on that profile, if the page visibly
// shows a calibration on that profile, or if the user was told of a drop since its mark was
// written.
void ProfileSequence::checkNoKeyLeftCalibrating() {
  const auto run = calibrationRun();
  const Calibration* started = run ? startOf(run) : nullptr;
  ConfigurationFrame* shown = frame();
  auto* analog = shown ? dynamic_cast<AnalogKeyConfig*>(shown->pageElement()) : nullptr;
  const bool pageShowsOne = analog && analog->state() == DevicePage::State::content && analog->calibrating() &&
                            find<QWidget>(analog, "calibrationBar")->isVisible();
  std::string left;
  std::string history;  // of the first key left, as the device's log tells it
  int leftCount = 0;
  const auto writes = model(0).profile_writes();
  for (int profile = 0; profile < kProfiles; ++profile)
    for (std::size_t key = 0; key < model(0).record_count(fw::kAnalogV2); ++key) {
      const auto k = std::uint8_t(key);
      // Either sign is enough: the calibrating mark in the stored record, or the device model
      // itself still calibrating the key.
      const bool calibrating = u16At(model(0).record_in(std::uint8_t(profile), fw::kAnalogV2, k), kCalibrationAt) ==
                                   kCalibrating ||
                               model(0).calibrating_in(std::uint8_t(profile), k);
      if (!calibrating) continue;
      if (run && started && started->profile == profile && run->marked().contains(int(key))) continue;
      if (pageShowsOne && shownProfile(shown) == profile) continue;
      if (toldOfADropSinceItBegan(profile, k, writes)) continue;
      if (++leftCount <= 4) left += " (profile " + std::to_string(profile) + ", key " + std::to_string(key) + ")";
      // The history is built for the first key only, from the writes to that key in log order, to
      // keep the failure message readable.
      if (!history.empty()) continue;
      history = "; the writes of profile " + std::to_string(profile) + "'s key " + std::to_string(key) + ":";
      for (std::size_t i = 0; i < writes.size(); ++i)
        if (writes[i].profile == profile && writes[i].cmd == fw::kAnalogV2 && writes[i].index == k)
          history += " step " + std::to_string(stepOfWrite(i)) + (writes[i].by_device ? " (the device)" : "") +
                     " calibration " + std::to_string(u16At(writes[i].record, kCalibrationAt)) + ",";
    }
  if (leftCount > 4) left += " and " + std::to_string(leftCount - 4) + " more";
  EXPECT_TRUE(left.empty()) << "keys are left calibrating on the device with no calibration shown running:" << left
                            << history;
}

// Turns a position in the write log into a step number. Each entry of writesBeforeStep is the
// length of the log when a step began, with entry 0 standing for step 1. With {0, 3, 3, 5},
// position 2 gives step 1 and position 3 gives step 3, the last step begun at or before it. A
// write ahead of the first step gives 0.
int ProfileSequence::stepOfWrite(std::size_t position) const {
  int found = 0;
  for (std::size_t s = 0; s < writesBeforeStep.size(); ++s)
    if (writesBeforeStep[s] <= position) found = int(s) + 1;
  return found;
}

std::string ProfileSequence::describe(const Edit& edit) const {
  return edit.what + ", made on profile " + std::to_string(edit.profile) + " in step " + std::to_string(edit.step);
}

// Tells whether an edit's value ever went out to the device in a write of the program. A fresh
// value identifies its edit, so it counts on whichever profile it landed. Another value could have
// come from elsewhere, so it must be on the edit's own profile and no earlier than its step.
bool ProfileSequence::reached(const Edit& edit,
                              const std::vector<zuvi::testing::FirmwareModel::ProfileWrite>& writes) const {
  const Place place = placeOf(edit.field);
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const auto& write = writes[i];
    if (write.by_device || write.cmd != place.cmd || write.index != edit.index || !edit.matches(write.record)) continue;
    if (edit.fresh || (write.profile == edit.profile && stepOfWrite(i) >= edit.step)) return true;
  }
  return false;
}

// Replays the write log and asks of each write by the program whether an edit of that profile
// explains what it changed. Bytes outside the known fields must stay as the profile's base record
// has them; field bytes are compared with the write before, and each changed field needs an edit
// to account for it.
void ProfileSequence::checkWhereEachWriteWent() {
  const auto writes = model(0).profile_writes();
  std::map<std::tuple<int, std::uint8_t, std::uint8_t>, zuvi::testing::FirmwareModel::ProfileWrite> before;
  std::map<std::string, std::pair<std::string, int>> faults;  // by record and kind: the first, and how many
  const auto fault = [&](const std::string& kind, const auto& write, const std::string& text) {
    const std::string key = kind + std::to_string(write.profile) + "/" + std::to_string(write.cmd) + "/" +
                            std::to_string(write.index);
    // A new entry starts with an empty text and a count of 0, so the first write sets the text and
    // the later ones of the same kind and record just count up. Three alike end as one failure
    // with "(and 2 more writes like it)".
    auto& [first, count] = faults[key];
    if (count++ == 0) first = text;
  };
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const auto& write = writes[i];
    const auto key = std::make_tuple(int(write.profile), write.cmd, write.index);
    // The first write to a record has no predecessor in the log, so the profile's base record
    // stands in for it.
    if (!before.contains(key))
      before[key] = {write.profile, write.cmd, write.index, base(write.profile, write.cmd, write.index)};
    // This comes before the device's own writes are skipped, because they too change what the next
    // write has to be compared with.
    const auto previous = std::exchange(before[key], write);
    if (write.by_device) continue;
    const int landed = stepOfWrite(i);
    const std::string where = "a write of command " + std::to_string(write.cmd) + ", record " +
                              std::to_string(write.index) + " into profile " + std::to_string(write.profile) +
                              " (landed in step " + std::to_string(landed) + ")";
    const Bytes own = base(write.profile, write.cmd, write.index);
    std::set<Field> changed;
    bool restChanged = false;
    for (std::size_t at = 0; at < write.record.size(); ++at) {
      const auto field = fieldAt(write.cmd, at);
      if (!field && write.record[at] != own.at(at)) restChanged = true;
      if (field && write.record[at] != previous.record.at(at)) changed.insert(*field);
    }
    if (restChanged) {
      std::string whose = "no profile's";
      // Names the profile whose base record has the same bytes outside the fields, which shows
      // where a misplaced record came from. If several profiles match, the last one is named.
      for (int p = 0; p < kProfiles; ++p) {
        const Bytes other = base(p, write.cmd, write.index);
        bool same = true;
        for (std::size_t at = 0; at < other.size(); ++at)
          if (!fieldAt(write.cmd, at) && write.record.at(at) != other[at]) same = false;
        if (same) whose = "profile " + std::to_string(p) + "'s";
      }
      fault("rest", write, where + " carries " + whose + " record: " + hex(write.record));
    }
    for (Field field : changed) {
      std::vector<const Edit*> candidates;
      // An edit is a candidate if it was made no later than the write landed, its value matches,
      // and it covers at least one byte that really changed.
      for (const Edit& edit : edits)
        if (edit.field == field && edit.index == write.index && edit.step <= landed && edit.matches(write.record)) {
          const Place place = placeOf(field);
          for (std::size_t at = place.at; at < place.at + place.width; ++at)
            if (write.record[at] != previous.record[at] && edit.covers(at)) {
              candidates.push_back(&edit);
              break;
            }
        }
      const std::string what = where + ", its " + placeOf(field).name;
      // A fresh value names the one edit that asked it; another value is
      // the latest edit's that gives it on that profile.
      const auto fresh = std::find_if(candidates.begin(), candidates.end(), [](const Edit* e) { return e->fresh; });
      if (fresh != candidates.end()) {
        if ((*fresh)->profile != write.profile)
          fault(placeOf(field).name, write,
                what + " carries the " + describe(**fresh) + ": an edit reached another profile");
        continue;
      }
      // For values that several edits may share, one candidate made on the written profile is
      // enough.
      if (std::any_of(candidates.begin(), candidates.end(), [&](const Edit* e) { return e->profile == write.profile; }))
        continue;
      const std::string value = " (calibration " + std::to_string(u16At(write.record, kCalibrationAt)) + ")";
      // The cases run from the most telling to the most general: a calibration cut off while under
      // way, one the device just made being overwritten, a field back at its base value, and last
      // a value with no known origin.
      if (field == Field::calibration && u16At(previous.record, kCalibrationAt) == kCalibrating)
        fault("ends", write,
              what + " ends the key's calibration on the device with a value no edit of that profile gave it" + value);
      else if (field == Field::calibration && previous.by_device)
        fault("overwrites", write,
              what + " overwrites the calibration the device just made with a value no edit of that profile gave it" +
                  value);
      else if (std::equal(own.begin() + std::ptrdiff_t(placeOf(field).at),
                          own.begin() + std::ptrdiff_t(placeOf(field).at + placeOf(field).width),
                          write.record.begin() + std::ptrdiff_t(placeOf(field).at)))
        fault(placeOf(field).name, write,
              what + " goes back to what the profile held before any edit: " + hex(write.record));
      else
        fault(placeOf(field).name, write,
              what + " carries what no edit made on that profile gave it: " + hex(write.record));
    }
  }
  for (const auto& [key, found] : faults)
    ADD_FAILURE() << found.first
                  << (found.second > 1 ? " (and " + std::to_string(found.second - 1) + " more writes like it)" : "");
}

// Both ends are excluded: a quiet moment numbered the same as either event does not lie between
// them.
bool ProfileSequence::quietBetween(int from, int to) const {
  return std::any_of(quietMoments.begin(), quietMoments.end(), [&](int at) { return at > from && at < to; });
}

// Tells whether the device's k-th profile key could have caught the edit before it was written. If
// the edit recorded which key it met, that decides. Otherwise the key must come after the edit
// with no quiet moment between: an edit at 4 is exposed to a key at 5, but not to a key at 7 if
// all was quiet at 6.
bool ProfileSequence::exposed(const Edit& edit, std::size_t k) const {
  if (edit.heardKey) return *edit.heardKey == k;
  const int key = deviceSwitches[k].at;
  return key > edit.at && !quietBetween(edit.at, key);
}

// Gives the index of the latest profile key pressed before the message. The keys are stored with
// rising event numbers, so the last match is the latest; a message ahead of the first key has
// none.
std::optional<std::size_t> ProfileSequence::keyOf(const Told& told) const {
  std::optional<std::size_t> key;
  for (std::size_t k = 0; k < deviceSwitches.size(); ++k)
    if (deviceSwitches[k].at < told.at) key = k;
  return key;
}

// A message accounts for an edit exposed to its own key or to an earlier one, since one message
// may cover several keys.
bool ProfileSequence::toldDropped(const Edit& edit) const {
  for (const Told& told : toldOfDrops) {
    const auto key = keyOf(told);
    if (!key) continue;
    for (std::size_t k = 0; k <= *key; ++k)
      if (exposed(edit, k) && deviceSwitches[k].at < told.at) return true;
  }
  return false;
}

// The reverse of the check for lost edits: each message must have something to tell of, either an
// exposed edit that never reached the device or a log line saying that work was cut short. What
// was found goes into the journal too.
void ProfileSequence::checkWhatEachMessageToldOf() {
  const auto writes = model(0).profile_writes();
  EXPECT_TRUE(zuvi::api::log::wait_until_delivered(std::chrono::seconds(5)));
  const auto lines = log.lines();
  std::optional<std::size_t> previousKey;
  std::size_t previousLines = 0;
  for (const Told& told : toldOfDrops) {
    const auto key = keyOf(told);
    std::string of;
    if (key) {
      std::set<std::string> flows;
      for (const Edit& edit : edits) {
        bool covered = false;
        // A message covers the keys since the previous message's key. After key 1, a message for
        // key 3 looks at keys 2 and 3; a second message for key 3 looks at key 3 again.
        const std::size_t from = !previousKey ? 0 : *previousKey == *key ? *key : *previousKey + 1;
        for (std::size_t k = from; k <= *key; ++k)
          covered = covered || (exposed(edit, k) && deviceSwitches[k].at < told.at);
        if (!covered || reached(edit, writes)) continue;
        if (edit.flow.empty()) of += "; " + describe(edit);
        else if (flows.insert(edit.flow).second) of += "; what is left of " + edit.flow;
      }
    }
    // Searches the log lines added since the previous message. The bound is also cut to the lines
    // fetched, which keeps the index in range.
    for (std::size_t line = previousLines; line < std::min(told.logLines, lines.size()); ++line)
      for (const char* cut : kCutShort)
        if (lines[line].find(cut) != std::string::npos) of += "; the program: " + lines[line];
    previousLines = std::max(previousLines, told.logLines);
    if (key) previousKey = key;
    journal.push_back("the message of step " + std::to_string(told.step) + " told of: " +
                      (of.empty() ? std::string("nothing") : of.substr(2)));
    EXPECT_FALSE(of.empty()) << "the user was told in step " << told.step
                             << " that edits were dropped, but nothing made before was";
  }
}

// Checks the device's end state twice. First each record must equal the last write logged for it,
// or the base if there was none. Then the last edit of each field must either be held there or
// have been reported to the user as dropped.
void ProfileSequence::checkWhatEachProfileHolds() {
  const auto writes = model(0).profile_writes();
  for (int profile = 0; profile < kProfiles; ++profile)
    for (std::uint8_t cmd : kOwnTables)
      for (std::size_t index = 0; index < model(0).record_count(cmd); ++index) {
        const auto i = std::uint8_t(index);
        const Bytes held = model(0).record_in(std::uint8_t(profile), cmd, i);
        Bytes logged = base(profile, cmd, i);
        for (const auto& write : writes)
          if (write.profile == profile && write.cmd == cmd && write.index == i) logged = write.record;
        EXPECT_EQ(hex(held), hex(logged)) << "profile " << profile << ", command " << int(cmd) << ", record "
                                          << index << " changed without a write";
      }
  std::map<std::tuple<int, Field, std::uint8_t>, const Edit*> last;
  // A later edit of the same field, record and profile replaces the earlier one, so a value the
  // user has since overwritten is not demanded.
  for (const Edit& edit : edits) last[{edit.profile, edit.field, edit.index}] = &edit;
  for (const auto& [where, edit] : last) {
    // The device calibrates by itself.
    if (edit->field == Field::calibration) continue;
    const Place place = placeOf(edit->field);
    const Bytes held = model(0).record_in(std::uint8_t(edit->profile), place.cmd, edit->index);
    if (edit->matches(held) || toldDropped(*edit)) continue;
    ADD_FAILURE() << "profile " << edit->profile << " lost the " << describe(*edit)
                  << " without the user being told: it holds " << hex(held);
  }
}

}  // namespace profile_sequence
