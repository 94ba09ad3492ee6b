// The profile sequence: the steps on the pages of the frame: the edits and the flows the user starts.
#include "pages/profile_sequence.hpp"

namespace profile_sequence {

// Opens the drop-down, points at the wanted entry and clicks it. False means that no entry was
// clicked and nothing was journalled; true means that the click was sent, not that the page took
// the mode.
bool ProfileSequence::chooseMode(ConfigurationFrame* frame, KeyConfig* page, DropDownSingleSelection* shown, int mode) {
  QPointer<DropDownSingleSelection> dropdown(shown);
  const QPointer<KeyConfig> alive(page);
  std::string under;
  // Looked up during the click, so that the note names what lay there at that moment and not what
  // lies there after the wait below.
  page_test::clickThroughTheWindow(dropdown->comboBox(), std::nullopt,
                                   [&] { under = whatIsUnder(dropdown ? dropdown->comboBox() : nullptr); });
  QPointer<QAbstractItemView> list = dropdown ? dropdown->comboBox()->view() : nullptr;
  // The list must have a native window as well as be visible, because the mouse events below are
  // sent to that window.
  if (!list || !processUntil([&] { return list && list->isVisible() && list->window()->windowHandle(); }, 500)) {
    note("key page: the key mode's list out of reach, the click fell on " + under);
    return false;
  }
  const auto& options = dropdown->options();
  // Options pair a mode with its entry, and an option's position is also its row in the list. The
  // row therefore comes from searching for the mode, not from the mode's number.
  const auto row = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == mode; });
  EXPECT_NE(row, options.end()) << "mode " << mode;
  if (row == options.end()) return false;
  const QModelIndex entry = list->model()->index(int(row - options.begin()), 0);
  list->scrollTo(entry);
  QWidget* popup = list->window();
  // visualRect answers in the viewport's coordinates, while the events go to the popup's window,
  // so the point has to be mapped.
  const QPoint at = list->viewport()->mapTo(popup, list->visualRect(entry).center());
  QTest::mouseMove(popup->windowHandle(), at);
  // The program ran while the pointer moved: the list may have gone.
  if (!list || !list->isVisible() || !dropdown || !alive || page->optionList()->keys().size() != 1) {
    note("key page: the key mode's list closed under the pointer");
    return false;
  }
  // Taken from the page and not from the key tapped earlier: the edit goes to the key selected
  // now, and the check above made sure that it is exactly one.
  const int edited = page->optionList()->keys().front().index;
  const int profile = shownProfile(frame);
  // Made as the button goes down, before the program runs again.
  made({"key mode " + std::to_string(mode) + " of key " + std::to_string(edited), Field::binding,
        std::uint8_t(edited), {}, [mode](const Bytes& record) { return record.at(kBindingAt) == mode; }, false,
        profile});
  QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, at);
  note("key page, profile " + std::to_string(profile) + ": key " + std::to_string(edited) + " given mode " +
       std::to_string(mode));
  // Gives the popup up to two seconds to close, so that the next look at the page does not meet
  // it. The outcome is not checked.
  processUntil([&] { return !list || !list->isVisible(); }, 2000);
  return true;
}

// Taps a key, gives it another mode where needed, and types a repeat time if it ends up as a media
// key. When the device's key is to be heard during the typing, the mode is left alone, so the step
// goes on only with a key that is a media key already.
void ProfileSequence::editKey(ConfigurationFrame* frame, KeyConfig* page, bool asTheKeyIsHeard) {
  const int key = oneOf(kKeys);
  const QPointer<KeyConfig> alive(page);
  if (!tapKey(page, key)) return note("key page: gone before key " + std::to_string(key) + " was tapped");
  // Looks the drop-down up afresh at each call, because the options can be rebuilt or the page
  // deleted whenever the program runs. Gives null unless exactly one key is selected, as the edits
  // below name a single key.
  const auto shownMode = [&]() -> QPointer<DropDownSingleSelection> {
    if (!alive) return nullptr;
    auto* dropdown =
        page->optionList() ? find<DropDownSingleSelection>(page->optionList(), "keyModeDropdown") : nullptr;
    if (!dropdown || !dropdown->isVisible() || page->optionList()->keys().size() != 1) return nullptr;
    return dropdown;
  };
  QPointer<DropDownSingleSelection> dropdown = shownMode();
  if (!dropdown) return note("key page: key " + std::to_string(key) + " tapped, no key mode shown");
  const bool media = dropdown->value() == kMediaMode;
  if (!asTheKeyIsHeard && (!media || chance(0.3))) {
    // A key of another kind becomes a media key at least six times in ten. The redraw below skips
    // the mode already shown, since choosing it again would change nothing; it relies on kModes
    // holding some other mode.
    int mode = !media && chance(0.6) ? kMediaMode : oneOf(kModes);
    while (dropdown->value() == mode) mode = oneOf(kModes);
    // Only a media key has a repeat time to type, so any other mode ends the step here. A failed
    // choice has left its own note.
    if (!chooseMode(frame, page, dropdown, mode) || mode != kMediaMode) return;
    settle();
    dropdown = shownMode();
    if (!dropdown || dropdown->value() != kMediaMode) return note("key page: the media key's options not shown");
  } else if (!media) {
    return note("key page: key " + std::to_string(key) + " is no media key");
  }
  // The repeat time: the one number field of a media key.
  if (!shownMode()) return note("key page: gone before the repeat time was typed");
  // Found by its type among the visible widgets of the options, as no object name is used for it
  // here. The pointer is guarded because type() runs the program before it reaches the line.
  QPointer<NumberOptions> field;
  for (auto* widget : page->optionList()->findChildren<QWidget*>())
    if (auto* number = dynamic_cast<NumberOptions*>(widget); number && number->isVisible()) field = number;
  if (!field) return note("key page: key " + std::to_string(key) + ", no repeat time shown");
  const int edited = page->optionList()->keys().front().index;
  // Every value from 100 to 255 fits one byte and has three digits. The numbers on the way, such
  // as 1 and 18 for 187, stay at 25 or below and so never equal a full value from this range.
  const std::optional<int> value = freshValue(Field::binding, {std::uint8_t(edited)}, 100, 255, true);
  if (!value) return note("key page: every repeat time used");
  const QString text = QString::number(*value);
  type(frame, {field->lineEdit(), Field::binding, {std::uint8_t(edited)}, text, prefixes(text), repeatTime,
               "key page: key " + std::to_string(edited) + "'s repeat time"},
       asTheKeyIsHeard);
}

// Taps an LED and types one dark duration for the whole selection, which can hold more LEDs than
// the one tapped.
void ProfileSequence::editDarkDuration(ConfigurationFrame* frame, LightConfig* page, bool asTheKeyIsHeard) {
  const int position = oneOf(kLeds);
  if (!tapKey(page, position)) return note("light page: gone before LED " + std::to_string(position) + " was tapped");
  QPointer<NumberOptions> field = page->panel() ? find<NumberOptions>(page->panel(), "darkDuration") : nullptr;
  if (!field || !field->isVisible())
    return note("light page: LED " + std::to_string(position) + " tapped, no dark duration shown");
  // Records, text and numbers on the way start empty: the value can be drawn only once the
  // selected LEDs are known, because it must be new to each of their records.
  Typing typing{field->lineEdit(), Field::darkDuration, {}, {}, {}, [](int v) { return bytesOf(kDarkAt, v, 1); },
                "light page: LEDs"};
  for (int selected : page->selection()) {
    // The page selects LEDs by position, but the device stores them under their own index. The
    // edit needs the device's index, while the note keeps the position.
    typing.records.push_back(std::uint8_t(page->leds().at(std::size_t(selected)).deviceIndex));
    typing.what += " " + std::to_string(selected);
  }
  typing.what += "' dark duration";
  const std::optional<int> value = freshValue(Field::darkDuration, typing.records, 100, 255, true);
  if (!value) return note("light page: every dark duration used");
  typing.text = QString::number(*value);
  typing.passed = prefixes(typing.text);
  type(frame, std::move(typing), asTheKeyIsHeard);
}

// Works on the effect's switch and its numbers. An effect that is off is switched on first and
// then given a number in the same step; one that is on is switched off in about three of ten
// steps, which ends the step. While the device's key is to be heard the switch is left alone.
void ProfileSequence::editEffect(ConfigurationFrame* frame, LightConfig* page, bool asTheKeyIsHeard) {
  QPointer<QAbstractButton> toggle = page->effectSwitch();
  if (!toggle) return note("light page: no LED effect switch");
  const bool on = toggle->isChecked();
  if (!asTheKeyIsHeard && (!on || chance(0.3))) {
    const std::uint8_t next = on ? 0 : 1;
    // The switch's edit must name the profile shown as the button went down, so the press itself
    // reports it.
    const auto switched = pressOnTheProfileShown(frame, toggle);
    if (!switched) return note("light page: the LED effect switch out of reach");
    const int profile = *switched;
    made({std::string("LED effect ") + (next ? "on" : "off"), Field::effectSwitch, 0,
          bytesOf(kEffectSwitchAt, next, 1), {}, false, profile});
    note("light page, profile " + std::to_string(profile) + ": the LED effect switched " + (next ? "on" : "off"));
    if (!next) return;
    // Switching the effect on changes what the panel shows, so the page is laid out again before
    // its number fields are looked for.
    settle();
  }
  const bool speed = chance(0.5);
  QPointer<NumberOptions> field =
      page->panel() ? find<NumberOptions>(page->panel(), speed ? "effectSpeed" : "effectBrightness") : nullptr;
  if (!field || !field->isVisible()) return note("light page: no LED effect shown");
  // Speed and brightness both live in record 0 but keep separate lists of used values. With 11 as
  // the lowest value, the single digit on the way, such as 4 for 47, cannot equal a full value.
  const std::optional<int> value =
      freshValue(speed ? Field::effectSpeed : Field::effectBrightness, {0}, 11, 99, false);
  if (!value) return note("light page: every effect value used");
  const std::size_t at = speed ? kEffectSpeedAt : kEffectBrightnessAt;
  const QString text = QString::number(*value);
  type(frame,
       {field->lineEdit(),
        speed ? Field::effectSpeed : Field::effectBrightness,
        {0},
        text,
        prefixes(text),
        [at](int v) { return bytesOf(at, v, 1); },
        std::string("light page: the effect's ") + (speed ? "speed" : "brightness")},
       asTheKeyIsHeard);
}

// Taps an analog key and types one trigger level for all selected keys. The level is handled as a
// whole number of thousandths of a millimetre and becomes a decimal only in the text typed.
void ProfileSequence::editTriggerLevel(ConfigurationFrame* frame, AnalogKeyConfig* page, bool asTheKeyIsHeard) {
  const int key = oneOf(kAnalogKeys);
  if (!tapKey(page, key)) return note("analog page: gone before key " + std::to_string(key) + " was tapped");
  QPointer<TriggerOption> field = find<TriggerOption>(page, "triggerField");
  if (!field || !field->isVisible())
    return note("analog page: key " + std::to_string(key) + " tapped, no trigger level shown");
  // 2.001 to 3.999 mm, typed digit by digit: the levels on the way end in
  // 0 and none lies below the release level.
  Typing typing{field->numberField()->lineEdit(), Field::trigger, {}, {}, {},
                [](int v) { return bytesOf(kTriggerAt, v, 2); }, "analog page: keys"};
  for (int selected : page->selectedKeys()) {
    // Analog keys need no translation: the page's key number is the record's index, unlike the
    // LEDs of the light page.
    typing.records.push_back(std::uint8_t(selected));
    typing.what += " " + std::to_string(selected);
  }
  typing.what += "' trigger level";
  // A last digit of 0 is ruled out because the levels on the way all end in 0. A level found in a
  // record is thereby known to be either a full one or one passed while typing.
  const std::optional<int> value = freshValue(Field::trigger, typing.records, 2001, 3999, false);
  if (!value) return note("analog page: every trigger level used");
  // The padding keeps zeros after the point: 2045 becomes "2.045", where 45 unpadded would give
  // "2.45".
  typing.text = QString::number(*value / 1000) + "." + QString::number(*value % 1000).rightJustified(3, '0');
  // What the field holds after each digit, the rest read as zeros: 2345 passes 2000, 2300, 2340
  // and 2345. The full level must come last, because type() takes the last number as the one typed
  // in full.
  typing.passed = {*value / 1000 * 1000, *value / 100 * 100, *value / 10 * 10, *value};
  type(frame, std::move(typing), asTheKeyIsHeard);
}

// Starts a calibration of the selected keys or of all of them, and journals the mark that each of
// their records should then carry. It does nothing while the page shows a calibration, so a
// running one is never started over.
void ProfileSequence::calibrate(ConfigurationFrame* frame, AnalogKeyConfig* page, bool all) {
  if (page->calibrating()) return note("analog page: a calibration shows already");
  if (!all) {
    const int key = oneOf(kAnalogKeys);
    if (!tapKey(page, key)) return note("analog page: gone before key " + std::to_string(key) + " was tapped");
  }
  if (!all && page->selectedKeys().empty()) return note("analog page: no key selected to calibrate");
  // What the page shows as the button goes down: the program runs while
  // the pointer comes.
  const QPointer<AnalogKeyConfig> alive(page);
  int profile = -1;
  std::vector<int> keys;
  // Fills profile and keys from within the click. The page may be gone by then, hence the guarded
  // pointer; for Calibrate All the keys stay empty and are filled in from the model below.
  const auto asItGoesDown = [&] {
    profile = shownProfile(frame);
    if (alive && !all) keys = alive->selectedKeys();
  };
  if (!press(find<QAbstractButton>(page, all ? "calibrateAllButton" : "calibrateButton"), asItGoesDown))
    return note("analog page: the calibrate button out of reach");
  // The click alone does not prove a start. Without a run nothing is journalled, since no record
  // would be expected to carry the mark.
  const auto run = calibrationRun();
  if (!run) return note("analog page: no calibration started");
  // Kept with the profile it started on, so that putting the keys back later can name that profile
  // even when the frame shows another one.
  calibrations.push_back({run, profile});
  watchTheResults(run, profile);
  std::vector<int> marked = keys;
  if (all)
    for (std::size_t key = 0; key < model(0).record_count(fw::kAnalogV2); ++key) marked.push_back(int(key));
  // One press makes many edits. The shared flow name ties them together, and the step's number
  // tells two calibrations of the same kind apart.
  const std::string flow = std::string(all ? "Calibrate All" : "the calibration") + " of step " + std::to_string(step);
  for (int key : marked)
    made({"calibration mark of analog key " + std::to_string(key), Field::calibration, std::uint8_t(key),
          bytesOf(kCalibrationAt, kCalibrating, 2), {}, false, profile, 0, 0, std::nullopt, flow});
  std::string named;
  for (int key : keys) named += " " + std::to_string(key);
  note("analog page, profile " + std::to_string(profile) + ": " +
       (all ? "Calibrate All" : "Calibrate on keys" + named));
}

// Checks each answer the run reports against the device model. If the key's record on the starting
// profile still holds the calibrating mark while the run already has another value, that value
// cannot have come from this profile.
void ProfileSequence::watchTheResults(const std::shared_ptr<CalibrationRun>& run, int profile) {
  // Told once per calibration, at its first such key; the journal counts them.
  auto wrong = std::make_shared<int>(0);
  // The connection ends with quietWatch, its context object. The run is captured weakly because a
  // shared pointer held by a connection on the run itself would keep the run alive.
  QObject::connect(run.get(), &CalibrationRun::keyAnswered, &quietWatch,
                   [this, weak = std::weak_ptr<CalibrationRun>(run), profile, wrong](int key) {
                     const auto answered = weak.lock();
                     const auto result = answered ? answered->result(key) : std::nullopt;
                     // An answer that is missing, belongs to a cancelled run or is still the
                     // calibrating mark says nothing about where a result came from.
                     if (!result || answered->cancelled() || result->max_value() == kCalibrating) return;
                     const Bytes held = model(0).record_in(std::uint8_t(profile), fw::kAnalogV2, std::uint8_t(key));
                     if (u16At(held, kCalibrationAt) != kCalibrating) return;
                     // The count sits behind a shared pointer because the lambda's own captures
                     // are constant. The first wrong key fails the test; later ones only raise the
                     // count in the note.
                     if ((*wrong)++ == 0)
                       ADD_FAILURE() << "step " << step << ": the calibration of profile " << profile
                                     << " took calibration " << result->max_value().value_or(0) << " as key " << key
                                     << "'s result while the device still calibrates it on that profile";
                     note("the calibration of profile " + std::to_string(profile) + " took a result for key " +
                          std::to_string(key) + " that its profile does not hold (" + std::to_string(*wrong) +
                          " so far)");
                   });
}

// Journals that marked keys lose their calibrating mark. The value that returns is not fixed here,
// so the expectation is only that the record no longer holds the mark. The edits go to the profile
// the run started on, not the one shown; a run with no recorded start is skipped.
void ProfileSequence::putBack(const std::shared_ptr<CalibrationRun>& run, const std::set<int>& marked,
                              const std::string& how) {
  const Calibration* started = startOf(run);
  if (!started) return;
  std::string keys;
  for (int key : marked) {
    made({"calibration of analog key " + std::to_string(key) + " put back (" + how + ")", Field::calibration,
          std::uint8_t(key), {}, [](const Bytes& record) { return u16At(record, kCalibrationAt) != kCalibrating; },
          false, started->profile, 0, 0, std::nullopt, how + " of step " + std::to_string(step)});
    keys += " " + std::to_string(key);
  }
  note(how + ": the calibration of profile " + std::to_string(started->profile) + " puts back keys" + keys);
}

void ProfileSequence::cancelCalibration(AnalogKeyConfig* page) {
  QPointer<QAbstractButton> cancel = find<QAbstractButton>(page, "cancelCalibrationButton");
  if (!cancel || !cancel->isVisible()) return note("analog page: no calibration to cancel");
  // Run and marked keys are read before the press, as cancelling may end the run or empty its
  // list, and putBack needs both.
  const auto run = calibrationRun();
  const std::set<int> marked = run ? run->marked() : std::set<int>{};
  if (!press(cancel)) return note("analog page: the calibration's Cancel out of reach");
  if (run) putBack(run, marked, "the calibration's Cancel");
  else note("analog page: the calibration found running stops being waited for");
}

// Makes sure the key has a toggle key, making one if there is none, then types a new delay and
// closes the editor with Done. The program can run at every press and tap, so the page is checked
// again before each further use.
void ProfileSequence::editToggleKey(ConfigurationFrame* frame, AdvancedKeyPage* page) {
  const int key = oneOf(kToggleKeys);
  // Searches the page's present bindings at each call, so the same question serves before and
  // after the toggle key is made. Only bindings of layer 0 count.
  const auto bindingOf = [&]() -> std::shared_ptr<AdvancedKeyInfo> {
    for (const auto& binding : page->bindings())
      if (binding->srcKeyId == key && binding->fnLayer == 0) return binding;
    return nullptr;
  };
  // The search above knows layer 0 alone, so on another layer a missing binding would not mean
  // that the key is free.
  if (page->pageLayer() != 0) return note("advanced key page: another layer shown");
  const QPointer<AdvancedKeyPage> alive(page);
  // An editor left open is closed unchanged first.
  if (page->leftPanel() && find<NumberOptions>(page->leftPanel(), "delayField")) {
    if (!press(find<QAbstractButton>(page->leftPanel(), "editorDone")))
      return note("advanced key page: Done out of reach");
    note("advanced key page: the editor left open closed with Done");
    if (!alive) return;
  }
  if (bindingOf()) {
    if (!tapKey(page, key)) return note("advanced key page: gone before key " + std::to_string(key) + " was tapped");
    note("advanced key page: key " + std::to_string(key) + "'s toggle key opened");
  } else {
    QPointer<QAbstractButton> kind =
        page->leftPanel() ? find<QAbstractButton>(page->leftPanel(), "kind_toggleKey") : nullptr;
    if (!kind || !press(kind)) return note("advanced key page: no toggle key offered");
    // Profile and record are read before the tap, because the tap replaces the key's binding with
    // a pointer to the slot. Read afterwards, the record could already hold that pointer.
    const int profile = shownProfile(frame);
    // The slot keeps the key's own binding, as the profile holds it.
    const Bytes record = model(0).record_in(std::uint8_t(profile), fw::kKeys, std::uint8_t(key));
    const Bytes own(record.begin() + kBindingAt, record.begin() + kBindingAt + kBindingSize);
    if (!alive || !tapKey(page, key))
      return note("advanced key page: gone before key " + std::to_string(key) + " was tapped");
    // Ends as soon as the binding exists or the page is gone; the two checks that follow tell
    // these cases and a timeout apart.
    processUntil([&] { return !alive || bindingOf(); }, 1000);
    if (!alive) return note("advanced key page: gone as key " + std::to_string(key) + " was bound");
    const auto bound = bindingOf();
    if (!bound) return note("advanced key page: key " + std::to_string(key) + " tapped, no toggle key made");
    const int slot = bound->advIndex;
    // The binding that points to a slot: the mode comes first and the slot's number fifth, the
    // rest being zero. Slot 3 gives kSlotMode, 0, 0, 0, 3, 0, 0, 0.
    const Bytes pointer = {kSlotMode, 0, 0, 0, std::uint8_t(slot), 0, 0, 0};
    std::vector<std::pair<std::size_t, std::uint8_t>> sets;
    for (std::size_t i = 0; i < pointer.size(); ++i) sets.emplace_back(kBindingAt + i, pointer[i]);
    // A single tap changes several things, so it is journalled as four edits: the key's binding,
    // the slot's kind, its function and its first delay.
    made({"key " + std::to_string(key) + " bound to slot " + std::to_string(slot), Field::binding, std::uint8_t(key),
          sets, {}, false, profile});
    made({"toggle key in slot " + std::to_string(slot), Field::slotKind, std::uint8_t(slot),
          bytesOf(kSlotKindAt, kToggleKey, 1), {}, false, profile});
    // The slot takes over what the key did before, so its function must equal the binding saved
    // ahead of the tap, byte for byte.
    made({"toggle key's function in slot " + std::to_string(slot), Field::slotBody, std::uint8_t(slot), {},
          [own](const Bytes& slotRecord) {
            return std::equal(own.begin(), own.end(), slotRecord.begin() + kSlotFunctionAt);
          },
          false, profile});
    // The page picks the first delay itself, so any value is accepted. The edit still records that
    // the delay was written here, ahead of the one typed below.
    made({"toggle key's first delay in slot " + std::to_string(slot), Field::slotDelay, std::uint8_t(slot), {},
          [](const Bytes&) { return true; }, false, profile});
    note("advanced key page, profile " + std::to_string(profile) + ": a toggle key made on key " +
         std::to_string(key) + " in slot " + std::to_string(slot));
  }
  settle();
  if (!alive) return;
  // Looked up again after the layout, for both ways of getting here, because the slot's number is
  // needed for the delay.
  const auto binding = bindingOf();
  QPointer<NumberOptions> delay = page->leftPanel() ? find<NumberOptions>(page->leftPanel(), "delayField") : nullptr;
  if (!binding || !delay) return note("advanced key page: no toggle key's delay shown");
  const std::optional<int> value = freshValue(Field::slotDelay, {std::uint8_t(binding->advIndex)}, 100, 255, true);
  if (!value) return note("advanced key page: every delay used");
  // Goes through clickInto and typeOver and not through type(), which would journal every digit as
  // a change of its own.
  if (!clickInto(delay->lineEdit())) return note("advanced key page: the delay out of reach");
  // Read after the click into the field and before Done, with the program having had its chance to
  // run in between.
  const int profile = shownProfile(frame);
  typeOver(QString::number(*value));
  if (!alive || !press(find<QAbstractButton>(page->leftPanel(), "editorDone")))
    return note("advanced key page: Done out of reach");
  // Written on Done, the number typed alone.
  made({"toggle delay " + std::to_string(*value) + " in slot " + std::to_string(binding->advIndex), Field::slotDelay,
        std::uint8_t(binding->advIndex), bytesOf(kSlotDelayAt, *value, 1), {}, true, profile});
  note("advanced key page, profile " + std::to_string(profile) + ": key " + std::to_string(key) +
       "'s toggle delay " + std::to_string(*value) + ", Done");
}

// Restores a backup written on the spot. The first dialog's answer draws the records, writes the
// file and picks it; the second selects everything, journals the edits and confirms. Both answers
// are set up before the tile is pressed, in the order in which the dialogs show.
void ProfileSequence::restore(ConfigurationFrame* frame, DevicePage* page) {
  QPointer<QAbstractButton> tile = find<QAbstractButton>(page, "restoreTile");
  if (!tile || !tile->isEnabled()) return note("backup page: no restore offered");
  const QString path = files.filePath(QStringLiteral("step%1.zuvibak").arg(step));
  // Filled by the first answer and read by the second, both by reference. Neither answer may
  // therefore still be waiting when this function returns.
  std::vector<Edit> restored;
  dialogs.answerNext([this, path, frame = QPointer(frame), &restored](QDialog* dialog) {
    auto* chooser = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(chooser, nullptr);
    const int profile = frame ? shownProfile(frame) : 0;
    restored = restoredRecords(profile);
    ZuviBak backup;
    backup.pid = keyboard.product_id;
    for (const Edit& edit : restored) {
      // A segment holds a whole record, so the edit's bytes are laid over the record that the
      // profile has as its base.
      Bytes record = base(profile, placeOf(edit.field).cmd, edit.index);
      for (const auto& [at, byte] : edit.sets) record.at(at) = byte;
      // A trigger level and its calibration are two edits of one record, which the file may hold
      // once. The trigger comes first and its segment starts from the base, so it already contains
      // the calibration and the second edit can be skipped.
      if (std::none_of(backup.segments.begin(), backup.segments.end(), [&](const ZuviBakSegment& s) {
            return s.cmd() == placeOf(edit.field).cmd && s.index() == edit.index;
          }))
        backup.segments.emplace_back(placeOf(edit.field).cmd, edit.index, record);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const BackupBytes image = backup.bytes();
    file.write(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
    // Closed before the dialog is accepted, so that the content is on disk when the program opens
    // the file.
    file.close();
    chooser->selectFile(path);
    if (auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      name->setText(QFileInfo(path).fileName());
    // Called by name because accept is protected in QFileDialog but can still be invoked as a
    // slot.
    QMetaObject::invokeMethod(chooser, "accept");
  });
  bool confirmed = false;
  dialogs.answerNext([this, frame = QPointer(frame), &restored, &confirmed](QDialog* dialog) {
    ASSERT_EQ(dialog->objectName(), "popupSelection");
    QTest::mouseClick(find<QAbstractButton>(dialog, "selectAll"), Qt::LeftButton);
    // The records go into the profile shown as the user confirms.
    const int profile = frame ? shownProfile(frame) : 0;
    // The profile may have changed since the file was written, so the one shown now replaces it.
    // The edits are journalled before the click on confirm, which lets the program start writing;
    // made() gets copies, as the note below still needs the list.
    for (Edit& edit : restored) {
      edit.profile = profile;
      made(edit);
    }
    confirmed = true;
    QTest::mouseClick(find<QAbstractButton>(dialog, "confirm"), Qt::LeftButton);
  });
  // The restore's job is recognised as the one that was not in the list before the press.
  const auto jobsBefore = work()->jobs();
  if (!press(tile)) {
    dialogs.forgetUnused();
    return note("backup page: the restore tile out of reach");
  }
  const bool answered = processUntil([&] { return dialogs.allAnswered(); }, 5000);
  EXPECT_TRUE(answered) << "step " << step << ": the restore's dialogs did not show";
  // Their answers must not outlive this step.
  dialogs.forgetUnused();
  processUntil([&] { return dialogs.allAnswered(); }, 1000);
  for (const auto& job : work()->jobs())
    if (std::find(jobsBefore.begin(), jobsBefore.end(), job) == jobsBefore.end()) restoring = job;
  std::string named;
  for (const Edit& edit : restored) named += "; " + edit.what;
  note("backup page: a restore" + std::string(confirmed ? "" : " not confirmed") + named);
}

// Draws one to three times among key, LED and analog key. A draw that hits a record already taken,
// or finds no unused value, is dropped, so the list can come out shorter or empty; an analog draw
// adds two edits.
std::vector<ProfileSequence::Edit> ProfileSequence::restoredRecords(int profile) {
  std::vector<Edit> restored;
  const int count = 1 + below(3);
  // Each record once: a file holds a record once.
  const auto inFile = [&](Field field, std::uint8_t index) {
    return std::any_of(restored.begin(), restored.end(),
                       [&](const Edit& e) { return placeOf(e.field).cmd == placeOf(field).cmd && e.index == index; });
  };
  for (int i = 0; i < count; ++i) {
    switch (below(3)) {
      case 0: {
        const int key = oneOf(kKeys);
        if (inFile(Field::binding, std::uint8_t(key))) break;
        const std::optional<int> value = freshValue(Field::binding, {std::uint8_t(key)}, 100, 255, true);
        if (!value) break;
        auto sets = repeatTime(*value);
        // Sets the other bytes of the binding to zero, so that the restored binding is fully known
        // whatever the key held before.
        for (std::size_t at : {kBindingAt + 1, kBindingAt + 2, kBindingAt + 3, kBindingAt + 4, kBindingAt + 6,
                               kBindingAt + 7})
          sets.emplace_back(at, 0);
        restored.push_back({"restored repeat time " + std::to_string(*value) + " of key " + std::to_string(key),
                            Field::binding, std::uint8_t(key), sets, {}, true, profile});
        break;
      }
      case 1: {
        // Picks a position but keeps the device's index, under which the used values and the
        // file's records are filed.
        const std::uint8_t led = deviceIndexOfLed(oneOf(kLeds));
        if (inFile(Field::darkDuration, led)) break;
        const std::optional<int> value = freshValue(Field::darkDuration, {led}, 100, 255, true);
        if (!value) break;
        restored.push_back(
            {"restored dark duration " + std::to_string(*value) + " of LED record " + std::to_string(led),
             Field::darkDuration,
             led,
             bytesOf(kDarkAt, *value, 1),
             {},
             true,
             profile});
        break;
      }
      default: {
        const int key = oneOf(kAnalogKeys);
        if (inFile(Field::trigger, std::uint8_t(key))) break;
        const std::optional<int> value = freshValue(Field::trigger, {std::uint8_t(key)}, 2001, 3999, false);
        if (!value) break;
        restored.push_back(
            {"restored trigger level " + std::to_string(*value) + " of analog key " + std::to_string(key),
             Field::trigger,
             std::uint8_t(key),
             bytesOf(kTriggerAt, *value, 2),
             {},
             true,
             profile});
        // The record's calibration is the file's, the profile's own.
        const Bytes record = base(profile, fw::kAnalogV2, std::uint8_t(key));
        // Restoring writes the record as a whole, calibration included. The unchanged value is
        // therefore journalled as a write of its own.
        restored.push_back({"restored calibration of analog key " + std::to_string(key), Field::calibration,
                            std::uint8_t(key), bytesOf(kCalibrationAt, u16At(record, kCalibrationAt), 2), {}, false,
                            profile});
        break;
      }
    }
  }
  return restored;
}

// Presses the button, answers the question with reset and expects the calibration of every analog
// record to be zero. The profile is the one shown as the button went down, not the one shown once
// the question is answered.
void ProfileSequence::clearCalibration(ConfigurationFrame* frame, DevicePage* page) {
  QPointer<QAbstractButton> button = find<QAbstractButton>(page, "clearCalibration");
  if (!button || !button->isEnabled()) return note("device options: no Clear Calibration offered");
  dialogs.answerNext(
      [](QDialog* dialog) { QTest::mouseClick(find<QAbstractButton>(dialog, "reset"), Qt::LeftButton); });
  const auto pressed = pressOnTheProfileShown(frame, button);
  if (!pressed) {
    // The question will not come without the press, and an answer left waiting would be given to
    // some later dialog.
    dialogs.forgetUnused();
    return note("device options: Clear Calibration out of reach");
  }
  const int profile = *pressed;
  EXPECT_TRUE(processUntil([&] { return dialogs.allAnswered(); }, 5000))
      << "step " << step << ": the question of Clear Calibration did not show";
  dialogs.forgetUnused();
  for (std::size_t key = 0; key < model(0).record_count(fw::kAnalogV2); ++key)
    made({"calibration of analog key " + std::to_string(key) + " cleared", Field::calibration, std::uint8_t(key),
          bytesOf(kCalibrationAt, 0, 2), {}, false, profile, 0, 0, std::nullopt,
          "Clear Calibration of step " + std::to_string(step)});
  note("device options, profile " + std::to_string(profile) + ": Clear Calibration");
}

// Picks an edit that suits the page shown. A page that is still loading, or one that offers
// nothing for the mode, ends the step without an edit.
void ProfileSequence::editOnThePageShown(ConfigurationFrame* frame, EditMode mode) {
  const bool asTheKeyIsHeard = mode == EditMode::asTheKeyIsHeard;
  // The user waits for the page to show what it read, while the device
  // answers, and looks at it laid out.
  QPointer<DevicePage> page = dynamic_cast<DevicePage*>(frame->pageElement());
  // Waits only while no answer of the device is being kept back, since the page could otherwise be
  // loading for as long as the answer is kept.
  if (page && page->state() == DevicePage::State::loading && !held && !writeHeld)
    processUntil([&] { return !page || page->state() != DevicePage::State::loading; }, 5000);
  settle();
  if (!page || page->state() != DevicePage::State::content) return note("the page is still loading: the user waits");
  // A flow that asks the device's records is not started while a write's
  // answer is kept: its answer would take the kept one's place.
  const bool flows = mode == EditMode::plain && !writeHeld;
  if (auto* keys = dynamic_cast<KeyConfig*>(page.data())) return editKey(frame, keys, asTheKeyIsHeard);
  if (auto* lights = dynamic_cast<LightConfig*>(page.data())) {
    const bool effectOn = lights->effectSwitch() && lights->effectSwitch()->isChecked();
    // With the effect on, the step always goes to the effect; with it off, about three in ten do,
    // and the rest type a dark duration.
    if (effectOn || chance(0.3)) return editEffect(frame, lights, asTheKeyIsHeard);
    return editDarkDuration(frame, lights, asTheKeyIsHeard);
  }
  if (auto* analog = dynamic_cast<AnalogKeyConfig*>(page.data())) {
    const bool calibrating = analog->calibrating();
    // Weights are relative, and zero rules a choice out. In plain mode with nothing calibrating,
    // 4, 1 and 0.3 give about 75, 19 and 6 percent; while calibrating, 4 against 1.5 makes about
    // 27 percent cancel. As the device's key is heard, only the trigger level is left.
    const std::vector<double> weights = {4, flows && !calibrating ? 1.0 : 0.0, flows && !calibrating ? 0.3 : 0.0,
                                         !asTheKeyIsHeard && calibrating ? 1.5 : 0.0};
    switch (std::discrete_distribution<int>(weights.begin(), weights.end())(rng)) {
      case 0: return editTriggerLevel(frame, analog, asTheKeyIsHeard);
      case 1: return calibrate(frame, analog, false);
      case 2: return calibrate(frame, analog, true);
      default: return cancelCalibration(analog);
    }
  }
  if (asTheKeyIsHeard) return note("nothing to type on this page");
  // Asked before the check on flows, so a toggle key can be edited even while a write's answer is
  // kept.
  if (auto* advanced = dynamic_cast<AdvancedKeyPage*>(page.data())) return editToggleKey(frame, advanced);
  if (!flows) return note("no flow starts while a write's answer is kept");
  // These pages are told apart by object name, not by type as the ones above. A page that matches
  // neither ends the step without a note.
  if (page->objectName() == pageClassName(ConfigPage::backup)) return restore(frame, page);
  if (page->objectName() == pageClassName(ConfigPage::deviceOption)) return clearCalibration(frame, page);
}

}  // namespace profile_sequence
