// The profile sequence: the user's hands and the edits they make.
#include "pages/profile_sequence.hpp"

namespace profile_sequence {

// Stamps the current step and the next event number on the edit, replacing whatever the caller put
// there. The number rises before it is used, so a later edit carries a higher one.
void ProfileSequence::made(Edit edit) {
  edit.step = step;
  edit.at = ++events;
  edits.push_back(std::move(edit));
}

// Splits the value into bytes, lowest first: 2345 is 0x0929, so at width 2 it gives 0x29 at the
// offset and 0x09 one further on.
std::vector<std::pair<std::size_t, std::uint8_t>> ProfileSequence::bytesOf(std::size_t at, int value,
                                                                           std::size_t width) {
  std::vector<std::pair<std::size_t, std::uint8_t>> sets;
  for (std::size_t i = 0; i < width; ++i) sets.emplace_back(at + i, std::uint8_t(value >> (8 * i)));
  return sets;
}

std::vector<std::pair<std::size_t, std::uint8_t>> ProfileSequence::repeatTime(int value) {
  auto sets = bytesOf(kRepeatAt, value, 1);
  sets.emplace_back(kBindingAt, kMediaMode);
  return sets;
}

// Draws a value that none of the given records has had in this field, then marks it used for all
// of them, so a value found in a record points to one edit. Gives nothing after 1000 failed draws.
std::optional<int> ProfileSequence::freshValue(Field field, const std::vector<std::uint8_t>& records, int from,
                                               int to, bool mayEndInZero) {
  for (int tries = 0; tries < 1000; ++tries) {
    const int value = from + below(to - from + 1);
    if (!mayEndInZero && value % 10 == 0) continue;
    if (std::any_of(records.begin(), records.end(),
                    [&](std::uint8_t record) { return usedValues[{field, record}].contains(value); }))
      continue;
    for (std::uint8_t record : records) usedValues[{field, record}].insert(value);
    return value;
  }
  return std::nullopt;
}

// Laying out and scrolling can run the program and delete the field, hence the guarded pointer and
// a check after each call. True only if the click gave this field the focus.
bool ProfileSequence::clickInto(QLineEdit* edit) {
  const QPointer<QLineEdit> field(edit);
  // Where it shows once laid out, as the user sees it.
  settle();
  if (!field) return false;
  hand_checks::bringIntoView(field);
  if (!field) return false;
  page_test::clickThroughTheWindow(field);
  return field && QApplication::focusWidget() == field;
}

bool ProfileSequence::press(QAbstractButton* button, const std::function<void()>& asItGoesDown) {
  const QPointer<QAbstractButton> alive(button);
  settle();
  if (!alive || !alive->isVisible() || !alive->isEnabled()) return false;
  hand_checks::bringIntoView(alive);
  return alive && page_test::clickThroughTheWindow(alive, std::nullopt, asItGoesDown);
}

// Reads the profile inside the click, since another one may be shown by the time the click
// returns.
std::optional<int> ProfileSequence::pressOnTheProfileShown(ConfigurationFrame* frame, QAbstractButton* button) {
  int profile = -1;
  if (!press(button, [&] { profile = shownProfile(frame); })) return std::nullopt;
  return profile;
}

std::string ProfileSequence::whatIsUnder(QWidget* widget) {
  QWidget* hit = widget ? page_test::widgetUnder(widget, widget->rect().center()) : nullptr;
  if (!hit) return "nothing";
  return hand_checks::nameOf(hit, hit->window()).toStdString() + " (" + hit->metaObject()->className() + ")";
}

void ProfileSequence::typeOver(const QString& text) {
  if (QWidget* focused = QApplication::focusWidget()) QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
  page_test::typeIntoTheFocus(text);
}

// Journals one edit per record and per number on the way: 150 typed for two records makes six
// edits, 1, 15 and 150 for each. Just the last number is marked as typed in full.
void ProfileSequence::type(ConfigurationFrame* frame, Typing typing, bool asTheKeyIsHeard) {
  if (!clickInto(typing.line))
    return note(typing.what + ": out of reach under " + whatIsUnder(typing.line) + ", nothing typed");
  // Read before the device's key is pressed, so the edits belong to the profile the user saw when
  // starting to type.
  const int profile = shownProfile(frame);
  std::optional<std::size_t> heard;
  if (asTheKeyIsHeard) {
    pressTheDevicesProfileKey();
    // A fatal failure in the call above ends that call alone, so it has to be asked for here.
    if (HasFatalFailure()) return;
    heard = deviceSwitches.size() - 1;
  }
  typeOver(typing.text);
  if (typing.line) {
    EXPECT_EQ(typing.line->text(), typing.text) << "step " << step << ": " << typing.what << " keeps what was typed";
  }
  for (std::uint8_t record : typing.records)
    for (std::size_t i = 0; i < typing.passed.size(); ++i) {
      const bool typed = i + 1 == typing.passed.size();
      made({std::string(placeOf(typing.field).name) + " " + std::to_string(typing.passed[i]) +
                (typed ? "" : " (on the way)") + " of record " + std::to_string(record),
            typing.field, record, typing.gives(typing.passed[i]), {}, typed, profile, 0, 0, heard});
    }
  note(typing.what + ", profile " + std::to_string(profile) + ": " + typing.text.toStdString() + " typed" +
       (asTheKeyIsHeard ? " as the device's key was heard" : ""));
}

// The number after each digit: "150" gives 1, 15, 150.
std::vector<int> ProfileSequence::prefixes(const QString& text) {
  std::vector<int> passed;
  for (int digits = 1; digits <= text.size(); ++digits) passed.push_back(text.left(digits).toInt());
  return passed;
}

}  // namespace profile_sequence
