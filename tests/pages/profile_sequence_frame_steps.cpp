// The profile sequence: the steps in the frame, on the device and on its replies.
#include "pages/profile_sequence.hpp"

namespace profile_sequence {

// Goes to another page through the side menu. The draw is repeated until it differs from the
// current page, so the step does lead somewhere. With weights adding up to 6.4, the analog key
// page comes up in about 31 of 100 first draws.
void ProfileSequence::showPageFromTheMenu(ConfigurationFrame* frame) {
  static constexpr std::array<ConfigPage, 6> kPages = {ConfigPage::keyConfig,   ConfigPage::lightConfig,
                                                        ConfigPage::analogkeyConfig, ConfigPage::advancedKey,
                                                        ConfigPage::backup,     ConfigPage::deviceOption};
  // The analog key page, with its calibrations, a little more often.
  static constexpr std::array<double, 6> kWeights = {1, 1, 2, 1, 0.7, 0.7};
  std::discrete_distribution<int> pick(kWeights.begin(), kWeights.end());
  ConfigPage page = kPages[std::size_t(pick(rng))];
  while (page == frame->currentPage()) page = kPages[std::size_t(pick(rng))];
  auto* entry = find<QWidget>(frame->sideMenu(), pageClassName(page) + QStringLiteral("Entry"));
  ASSERT_NE(entry, nullptr) << pageClassName(page).toStdString();
  // The entry may be scrolled out of sight, and the click goes through the window, so it has to be
  // visible first.
  hand_checks::bringIntoView(entry);
  page_test::clickThroughTheWindow(entry);
  note("side menu: " + pageClassName(page).toStdString());
}

// Draws until the profile differs from the given one, which needs at least two profiles to come to
// an end.
int ProfileSequence::anotherProfile(int than) {
  int profile = below(kProfiles);
  while (profile == than) profile = below(kProfiles);
  return profile;
}

// The profile may be the one already shown, so picking the current tab is among the cases tried.
void ProfileSequence::pickInTheFrame(ConfigurationFrame* frame) {
  const int profile = below(kProfiles);
  auto* tab = find<ProfileButton>(frame, QStringLiteral("profile%1").arg(profile));
  ASSERT_NE(tab, nullptr);
  page_test::clickThroughTheWindow(tab);
  note("profile " + std::to_string(profile) + " picked in the frame");
}

// Clicks a second profile at the moment the first switch is answered. The listener is set up
// before the first click, so the answer cannot be missed. The second profile differs from the
// first but may be the one shown at the start.
void ProfileSequence::pickAsTheSwitchAnswers(ConfigurationFrame* frame) {
  const int first = anotherProfile(shownProfile(frame));
  const int second = anotherProfile(first);
  const auto& buttons = frame->profileButtons()->buttons();
  // The button may be gone by the time the queued click runs; the QPointer then turns null and the
  // click is skipped.
  QPointer<ProfileButton> next = buttons.at(std::size_t(second));
  // Both flags are shared with the callbacks, because a queued click can still be pending when the
  // wait below gives up and this method returns.
  auto queued = std::make_shared<bool>(false);
  auto clicked = std::make_shared<bool>(false);
  auto heard = frame->configuration().profile.listen(
      [=](const std::optional<int>& profile) {
        // The exchange lets one answer through, so a repeated notice of the same profile queues no
        // second click.
        if (profile != first || std::exchange(*queued, true)) return;
        // A zero timer puts the click off until control is back in the event loop, instead of
        // clicking from inside the notification.
        QTimer::singleShot(0, [=] {
          if (next) QTest::mouseClick(next, Qt::LeftButton);
          *clicked = true;
        });
      },
      /*invokeNow=*/false);
  page_test::clickThroughTheWindow(buttons.at(std::size_t(first)));
  const bool answered = processUntil([&] { return *clicked; }, 3000);
  heard->cancel();
  note("profile " + std::to_string(first) + " picked in the frame" +
       (answered ? ", profile " + std::to_string(second) + " clicked as the switch answered"
                 : ", which did not land"));
}

// Picks a profile while a calibration may hold up the switch. In about 30 of 100 cases the cover
// is left standing, so that later steps run with the pick still waiting.
void ProfileSequence::pickWhileACalibrationWaits(ConfigurationFrame* frame) {
  pickInTheFrame(frame);
  if (!processUntil([&] { return coverWithCancel(frame) != nullptr; }, 1000)) return note("no cover offers a Cancel");
  EXPECT_EQ(coverWithCancel(frame)->waitedFor()->text(), "Waiting for the calibration to end") << "step " << step;
  if (chance(0.7)) cancelOnTheCover(frame);
}

void ProfileSequence::cancelOnTheCover(ConfigurationFrame* frame) {
  BusyCover* cover = coverWithCancel(frame);
  if (!cover) return note("no cover offers a Cancel");
  const auto run = calibrationRun();
  // The marked keys are copied before the click, since the click may end the run, and putBack
  // needs the set as it was.
  const std::set<int> marked = run ? run->marked() : std::set<int>{};
  if (!page_test::clickThroughTheWindow(cover->cancelButton())) return note("the cover's Cancel out of reach");
  if (run) putBack(run, marked, "the cover's Cancel");
  else note("the cover's Cancel");
}

void ProfileSequence::cancelBesideTheFlow(ConfigurationFrame* frame) {
  QAbstractButton* cancel = cancelBesideAFlow(frame);
  if (!cancel) return note("no Cancel beside a flow waiting for the calibration");
  const auto run = calibrationRun();
  const std::set<int> marked = run ? run->marked() : std::set<int>{};
  if (!page_test::clickThroughTheWindow(cancel)) return note("the Cancel beside the flow out of reach");
  if (run) putBack(run, marked, "the Cancel beside the flow waiting for it");
  else note("the Cancel beside the flow waiting for the calibration");
}

// A restore under way is parked first, so that the key is pressed with its write unanswered. The
// event number stored here is what the later checks use to order the key against edits, quiet
// moments and messages.
void ProfileSequence::pressTheDevicesProfileKey() {
  parkTheRestore();
  const int profile = anotherProfile(model(0).selected_profile());
  ASSERT_TRUE(pressTheProfileKey(0, device, std::uint8_t(profile))) << "the device's profile key was not heard";
  deviceSwitches.push_back({step, ++events});
  note("the device's own profile key: profile " + std::to_string(profile));
}

// Stops a running restore in the middle of its work, so that a profile key can fall between a
// write and its answer. During a calibration, or when replies are held already, it relies on the
// held replies; otherwise it holds back the answer of one write to a profile's own tables.
void ProfileSequence::parkTheRestore() {
  const auto restore = restoring.lock();
  if (!restore || restore->ended() || writeHeld) return;
  if (calibrationRun() && !held) hold();
  if (held) {
    // Once the answer given before has taken it to its next write, it
    // waits: nothing more reaches the device for a while.
    std::size_t received = firmware(0).received().size();
    QElapsedTimer still, waited;
    still.start();
    waited.start();
    // The restore counts as parked once 50 ms pass with no new request, and each new one starts
    // that time afresh. One second is the limit in all.
    while (still.elapsed() < 50 && waited.elapsed() < 1000) {
      QThread::msleep(1);
      if (const std::size_t now = firmware(0).received().size(); now != received) {
        received = now;
        still.start();
      }
    }
    return;
  }
  firmware(0).hold_next_write([](const zuvi::testing::FirmwareRequest& request) {
    return std::find(kOwnTables.begin(), kOwnTables.end(), request.cmd) != kOwnTables.end();
  });
  QElapsedTimer waited;
  waited.start();
  while (!firmware(0).write_held() && !restore->ended() && waited.elapsed() < 2000) QThread::msleep(1);
  // If no write was caught, because the restore ended or two seconds passed, the hold is given up
  // again, and writeHeld stays false.
  if (!firmware(0).write_held()) return firmware(0).release_held_write();
  writeHeld = true;
  note("the device keeps the answer of the restore's write in flight");
}

// The hold is armed before the edit, or the edit's write could be answered before it is caught.
// With writeHeld set, the key press at the end finds nothing more to park.
void ProfileSequence::holdAWriteAcrossTheKey(ConfigurationFrame* frame) {
  firmware(0).hold_next_write([](const zuvi::testing::FirmwareRequest& request) {
    return std::find(kOwnTables.begin(), kOwnTables.end(), request.cmd) != kOwnTables.end();
  });
  editOnThePageShown(frame, EditMode::writeToHold);
  if (HasFatalFailure()) return;
  if (!processUntil([&] { return firmware(0).write_held(); }, 1000)) {
    firmware(0).release_held_write();
    return note("no write went out to hold");
  }
  writeHeld = true;
  note("the device keeps the answer of the write in flight");
  pressTheDevicesProfileKey();
}

void ProfileSequence::releaseTheHeldWrite() {
  firmware(0).release_held_write();
  writeHeld = false;
  note("the device answers the write it kept");
}

// Presses a key to a depth of 1500 to 3899 µm and lets it go. While a calibration runs with a
// current key, that key is taken about four times in five, so that calibrations often get
// finished.
void ProfileSequence::pressAKeyOnTheDevice() {
  const auto run = calibrationRun();
  int key = oneOf(kAnalogKeys);
  if (run && run->current() && chance(0.8)) key = *run->current();
  const int depth = 1500 + below(2400);
  const int on = model(0).selected_profile();
  // This has to be read before the press, which may end the key's calibration. The key noted here
  // is later left out of the saved mark check.
  const bool unheard = model(0).calibrating_in(std::uint8_t(on), std::uint8_t(key)) && !waitedFor(on, key);
  if (unheard) unheardCalibrations.insert({on, key});
  model(0).press_key(std::uint8_t(key), std::uint16_t(depth));
  model(0).press_key(std::uint8_t(key), 0);
  note("key " + std::to_string(key) + " pressed on the device, " + std::to_string(depth) + " µm deep" +
       (unheard ? ": it ends a calibration the program does not wait for" : ""));
}

// The program waits for a key only if the running calibration was started on that very profile and
// has the key marked.
bool ProfileSequence::waitedFor(int profile, int key) const {
  const auto run = calibrationRun();
  const Calibration* started = run ? startOf(run) : nullptr;
  return started && started->profile == profile && run->marked().contains(key);
}

void ProfileSequence::save(ConfigurationFrame* frame) {
  page_test::clickThroughTheWindow(frame->sideMenu()->saveButton());
  note("Save");
}

void ProfileSequence::back(ConfigurationFrame* shown) {
  // Whether the frame will ask is what the Save button shows as the
  // pointer presses Back.
  const bool stay = chance(0.25);
  bool asks = false;
  const auto run = calibrationRun();
  const std::set<int> marked = run ? run->marked() : std::set<int>{};
  // The unsaved state is read during the press itself, and the answer is lined up only if a dialog
  // will come; an answer left over would keep allAnswered from being true.
  page_test::clickThroughTheWindow(shown->bar()->backButton(), std::nullopt, [&] {
    asks = unsaved(device);
    if (asks)
      dialogs.answerNext([stay](QDialog* dialog) {
        QTest::mouseClick(find<QAbstractButton>(dialog, stay ? "cancel" : "confirm"), Qt::LeftButton);
      });
  });
  note(std::string("Back") + (asks ? (stay ? ", staying" : ", leaving unsaved") : ""));
  // The frame may stay only if it asked and the answer was to stay. In the other cases it must be
  // gone within the wait, even if staying was drawn but nothing was asked.
  ASSERT_TRUE(processUntil([&] { return dialogs.allAnswered() && ((asks && stay) || !frame()); }))
      << "step " << step << ": the frame was not left as answered" << stateOfTheFrame();
  // The frame closed cancels the calibration.
  if (run && !frame()) putBack(run, marked, "the frame closed");
}

// Collects what could keep the frame open, for the failure message of back(). A wanted switch of
// -1 means that none is wanted.
std::string ProfileSequence::stateOfTheFrame() const {
  ConfigurationFrame* shown = frame();
  if (!shown) return " (no frame)";
  std::ostringstream state;
  state << " (page " << pageClassName(shown->currentPage()).toStdString() << ", a pick "
        << (pickOnItsWay(shown) ? "on its way" : "not on its way") << ", switch wanted "
        << work()->profileSwitch.value()->wanted.value_or(-1) << ", cover "
        << (shown->pageElement() && find<QWidget>(shown->pageElement(), "busyCover") ? "shown" : "none")
        << ", jobs " << work()->jobs().size() << ", changes left " << work()->changesLeft() << ", popup "
        << (QApplication::activePopupWidget() ? QApplication::activePopupWidget()->metaObject()->className() : "none")
        << ", modal "
        << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->objectName().toStdString() : "none")
        << ")";
  return state.str();
}

// Held replies and a held write are released first, so that the new frame does not open on a
// device that keeps silent.
void ProfileSequence::reopen() {
  if (held) release();
  if (writeHeld) releaseTheHeldWrite();
  ASSERT_NE(page_test::openFrame(device), nullptr);
  note("the frame opened again");
}

// The flag goes along with the firmware's own state: settleEverything, reopen and parkTheRestore
// go by it to decide whether replies have to be released or are held already.
void ProfileSequence::hold() {
  firmware(0).hold_replies();
  held = true;
  note("the device holds its replies");
}

void ProfileSequence::release() {
  firmware(0).release_replies();
  held = false;
  note("the device answers again");
}

}  // namespace profile_sequence
