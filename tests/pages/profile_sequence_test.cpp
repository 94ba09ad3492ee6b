// A seeded sequence on the analog keyboard, whose profiles keep their keys,
// LEDs, LED effect, analog keys and advanced keys each their own, driven as
// a user drives it through the real widgets. Its steps, chosen by weight:
// - edits on the page shown: a key's mode and the repeat time of a media
//   key (key page), an LED's dark duration and the LED effect (light page),
//   an analog key's trigger level, a calibration of the keys selected or of
//   all keys and its Cancel (analog key page), a toggle key made and its
//   delay (advanced key page), a restore of a file (backup page) and Clear
//   Calibration (device options, developer mode), each of which waits for a
//   calibration on its way, with the calibration's Cancel beside it;
// - pages switched in the side menu, profiles picked in the frame (also a
//   second one queued as the first switch answers, and one while a
//   calibration waits, whose cover's Cancel ends the calibration), Save,
//   Back (the leave question answered) and the frame opened again;
// - the device's own profile key, also heard while the user types (before
//   the UI ran) and while exactly one write is in flight (its answer kept by
//   the firmware); a key pressed on the device, which ends its calibration;
// - the device's replies held and released at random points.
// Afterwards:
// - every write the device logged is tied to what asked it, by a value that
//   edit alone gives its record where it has one, and went into the profile
//   it was made on; what the write carries besides is the record of that
//   profile;
// - every profile holds the last edit of each field made while it was
//   shown, but for edits the user was told were dropped: each message names
//   the edits it told of (those the device then never received) or the flow
//   it cut short (the program's log says which);
// - no key of any profile is left calibrating unless a calibration still
//   shows it running, or the user was told that its calibration was cut
//   short; each result a calibration takes (watched as they come) is one
//   its profile holds;
// - whenever nothing is on its way to the device, it is marked saved only
//   when what it stores equals what it holds (but for a calibration the
//   device ended while the program waited for none); whenever it settles,
//   the frame shows the profile the device is on, the page what the device
//   holds, and a calibration on its way is found again by the analog key
//   page.
//
// Every run takes new seeds, and every failure names its seed and the steps
// taken; ZUVI_SEQUENCE_SEED=<seed> replays that sequence in each of the
// run's sequences (the program's timing varies from one to the next):
//   ZUVI_SEQUENCE_SEED=1234 build/tests/pages/pages_tests --gtest_filter='*ProfileSequence*'
// With ZUVI_SEQUENCE_LOG set, the steps told of a failure carry the
// program's warnings between them.
#include "pages/profile_sequence.hpp"

namespace profile_sequence {

void ProfileSequence::run(std::uint64_t seed) {
  rng.seed(seed);
  page_test::ShortMessageWatch messages([this](const QString& text) {
    if (text != AppL10n::of().key_edits_dropped()) return;
    // What the program logged before it told.
    zuvi::api::log::wait_until_delivered(std::chrono::milliseconds(200));
    toldOfDrops.push_back({step, ++events, log.lines().size()});
    note("told: " + text.toStdString());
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
      else if (writeHeld) releaseTheHeldWrite();
      else if (held) release();
      else hold();
      if (HasFatalFailure()) return;
      continue;
    }
    const bool running = calibrationRun() != nullptr;
    const bool freeToSwitch = !held && !writeHeld && !running;
    const std::vector<double> weights = {
        6,                                    // an edit on the page shown
        2.5,                                  // another page from the side menu
        2,                                    // a profile picked in the frame
        1.5,                                  // the device's own profile key
        1.5,                                  // Save
        0.6,                                  // Back
        held ? 0.0 : 2.0,                     // the device holds its replies
        held ? 1.2 : 0.0,                     // and answers again
        1,                                    // a short wait
        0.5,                                  // everything settles
        freeToSwitch ? 0.7 : 0.0,             // a pick queued as a switch answers
        0.8,                                  // an edit typed as the device's key is heard
        held || writeHeld || running ? 0.0 : 0.8,  // a write kept in flight across the device's key
        writeHeld ? 1.5 : 0.0,                // the kept write answered
        running ? 1.5 : 0.2,                  // a key pressed on the device
        coverWithCancel(shown) || cancelBesideAFlow(shown) ? 1.0 : 0.0,  // the cover's Cancel, or a flow's
        running ? 1.0 : 0.0,                  // a pick while a calibration waits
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
      case 10: pickAsTheSwitchAnswers(shown); break;
      case 11: editOnThePageShown(shown, EditMode::asTheKeyIsHeard); break;
      case 12: holdAWriteAcrossTheKey(shown); break;
      case 13: releaseTheHeldWrite(); break;
      case 14: pressAKeyOnTheDevice(); break;
      case 15:
        if (coverWithCancel(shown)) cancelOnTheCover(shown);
        else cancelBesideTheFlow(shown);
        break;
      case 16: pickWhileACalibrationWaits(shown); break;
    }
    if (HasFatalFailure()) return;
  }
  // The end is a step of its own: what it writes (a calibration ended)
  // lands after the last step's edits.
  writesBeforeStep.push_back(model(0).profile_writes().size());
  checkSettled("the end of the sequence");
  if (HasFatalFailure()) return;
  checkNoKeyLeftCalibrating();
  // The user ends a calibration still on its way, and all settles.
  ASSERT_TRUE(settleEverything(/*endCalibrations=*/true)) << "the calibration on its way did not end";
  checkSavedMark();
  checkNoKeyLeftCalibrating();
  // A sequence whose clicks all missed would prove nothing.
  EXPECT_FALSE(edits.empty()) << "the sequence made no edit";
  EXPECT_FALSE(model(0).profile_writes().empty()) << "no edit reached the device";
  checkWhereEachWriteWent();
  checkWhatEachMessageToldOf();
  checkWhatEachProfileHolds();
}

TEST_P(ProfileSequence, EveryEditStaysOnItsProfileAndTheSavedMarkTellsTheTruth) {
  const std::uint64_t seed = sequenceSeed();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (ZUVI_SEQUENCE_SEED=" + std::to_string(seed) + " replays it)");
  run(seed);
  if (HasFailure()) std::cerr << "The sequence of seed " << seed << ":\n" << story();
}

// The sequences of a run, each with a seed of its own.
INSTANTIATE_TEST_SUITE_P(Sequences, ProfileSequence, ::testing::Range(0, kSequencesPerRun));

}  // namespace profile_sequence
