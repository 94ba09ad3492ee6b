// The reusable dialogs: key capturer, text input and the unlock prompt with
// the device password rule, against a locked emulated keypad.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "l10n/l10n_wrap.hpp"
#include "logic/device_password/device_password.hpp"
#include "pages/page_harness.hpp"
#include "widgets/common/physical_key_names.hpp"
#include "widgets/common/popup_windows.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;

class Dialogs : public page_test::PageTest {};

// X key codes of a few physical keys.
constexpr quint32 kKeyA = 38;  // the key right of Caps Lock
// X key codes are the Linux input codes plus 8, so Enter, input code 28, is 36 here, and mute,
// 113, is 121.
constexpr quint32 kEnter = 36;
constexpr quint32 kAudioMute = 121;

TEST(DevicePassword, ValidExactlyWhenBothTheDeviceAndTheLibraryAcceptIt) {
  struct Case {
    QString password;
    bool valid;
  };
  // Length and characters are tested separately: 3 and 33 characters fall just outside the range,
  // 4 and 32 just inside. Space and tilde are accepted, while a tab, an umlaut and an emoji are
  // refused although those texts are long enough.
  const Case cases[] = {
      {"", false},
      {"ab", false},
      {"abc", false},  // the device takes four characters at least
      {"abcd", true},
      {QString(32, 'x'), true},  // the device's longest
      {QString(33, 'x'), false},
      {"pa ss~", true},
      {QStringLiteral("pässwort"), false},
      {QStringLiteral("tab\there"), false},
      {QStringLiteral("emoji\U0001F600"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password.toStdString());
    EXPECT_EQ(device_password::isValid(c.password), c.valid);
  }
  const auto record = device_password::record(QStringLiteral("abcd"));
  EXPECT_EQ(record.encoding_byte(), 4);
  // The record is the text's bytes followed by a single zero, so four characters take five bytes.
  EXPECT_EQ(record.into_vec(), (std::vector<std::uint8_t>{'a', 'b', 'c', 'd', 0}));
}

TEST(PhysicalKeys, NamesAndScanCodes) {
  // The number is the HID usage page in the upper 16 bits and the usage in the lower: 0x70004 is
  // page 7, usage 4.
  EXPECT_EQ(physicalKeyName(0x70004), QStringLiteral("Key A"));
  EXPECT_EQ(physicalKeyName(0x7001E), QStringLiteral("Digit 1"));
  EXPECT_EQ(physicalKeyName(0x70028), QStringLiteral("Enter"));
  EXPECT_EQ(physicalKeyName(0x7002C), QStringLiteral("Space"));
  // On the keyboard page but not a key, so there is no name for it. The key capturer below relies
  // on this when it is opened with 0.
  EXPECT_EQ(physicalKeyName(0x70000), std::nullopt);
  EXPECT_EQ(physicalKeyName(0xC00E2), std::nullopt);  // another usage page
  EXPECT_EQ(keyboardUsageOfScanCode(kKeyA), 0x70004u);
  EXPECT_EQ(keyboardUsageOfScanCode(kEnter), 0x70028u);
  EXPECT_EQ(keyboardUsageOfScanCode(kAudioMute), std::nullopt);
  EXPECT_EQ(keyboardUsageOfScanCode(0), std::nullopt);
  // 70000 does not fit in 16 bits. A lookup that narrowed it would search for 4464 instead of
  // answering that there is no such key.
  EXPECT_EQ(keyboardUsageOfScanCode(70000), std::nullopt);
}

TEST_F(Dialogs, KeyCapturerTakesThePhysicalKeyAndAnswersOnOk) {
  auto* page = show(new QWidget);
  std::vector<std::optional<int>> answers;
  // A QPointer turns null when its widget is destroyed, which lets the test check further down
  // that the box is really gone and not merely hidden.
  QPointer<QWidget> box =
      showTransparentKeyCapturer(page, 0, [&](std::optional<int> key) { answers.push_back(key); });
  settle();
  auto* name = find<QLabel>(box, "capturedKeyName");
  EXPECT_EQ(name->text(), QStringLiteral("Press a key"));
  // The box's geometry is relative to its parent, so it is compared with the centre of the
  // window's own rectangle and not with a screen position.
  EXPECT_EQ(box->geometry().center(), page->window()->rect().center());
  shoot(box, QStringLiteral("key_capturer"));

  // A French layout prints Q on the key right of Caps Lock: the key is A.
  page_test::pressPhysicalKey(page, kKeyA, Qt::Key_Q, QStringLiteral("q"));
  EXPECT_EQ(name->text(), QStringLiteral("Key A"));
  // A media key is not the capturer's: the shown key stays.
  QKeyEvent mute(QEvent::KeyPress, Qt::Key_VolumeMute, Qt::NoModifier, kAudioMute, 0, 0);
  // Sent straight to the page, as a real key press would arrive there, with the scan code as the
  // fourth argument. That code has no keyboard usage, so the capturer has nothing to show for it.
  QApplication::sendEvent(page, &mute);
  // Fails only if the event was both accepted and changed the name; the line after it checks the
  // name whatever became of the event.
  EXPECT_FALSE(mute.isAccepted() && name->text() != QStringLiteral("Key A"));
  EXPECT_EQ(name->text(), QStringLiteral("Key A"));
  find<QPushButton>(box, "ok")->click();
  settle();
  // The answer is the usage of the physical key, not of the letter Q the layout gave.
  EXPECT_EQ(answers, std::vector<std::optional<int>>{0x70004});
  // Deferred deletions are delivered by hand, because a widget released with deleteLater lives on
  // until its event is handled. Without this the null check could still see the old box.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(box.isNull());
  // Closed: keys are no longer taken.
  page_test::pressPhysicalKey(page, kEnter, Qt::Key_Return, QStringLiteral("\r"));
  // The Enter press must leave the list at the one answer given by OK.
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(Dialogs, KeyCapturerOkWithoutAKeyGivesTheInitialOneAndOutsideActionsCancel) {
  auto* page = show(new QWidget);
  std::vector<std::optional<int>> answers;
  // All four boxes report into the same list, so the final comparison checks the order of the
  // answers and also that each box answers exactly once.
  auto record = [&](std::optional<int> key) { answers.push_back(key); };

  QWidget* box = showTransparentKeyCapturer(page, 0x70028, record);
  settle();
  EXPECT_EQ(find<QLabel>(box, "capturedKeyName")->text(), QStringLiteral("Enter"));
  // No key was pressed, so OK returns the starting value 0x70028 and not an empty answer.
  find<QPushButton>(box, "ok")->click();

  showTransparentKeyCapturer(page, 0x70028, record);
  settle();
  QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(5, 5));  // released outside the box

  showTransparentKeyCapturer(page, 0x70028, record);
  settle();
  // One wheel notch, 120 units, at a point near the window's corner and away from the centred box.
  // It has to cancel just as the click did.
  QWheelEvent wheel(QPointF(5, 5), page->mapToGlobal(QPointF(5, 5)), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(page, &wheel);

  box = showTransparentKeyCapturer(page, 0x70028, record);
  settle();
  find<QPushButton>(box, "cancel")->click();
  settle();
  EXPECT_EQ(answers, (std::vector<std::optional<int>>{0x70028, std::nullopt, std::nullopt, std::nullopt}));
}

TEST_F(Dialogs, TextFieldAnswersAChangedTextAlsoWhenEmptyAndNothingUnchangedOrOnCancel) {
  auto* page = show(new QWidget);
  std::vector<std::optional<QString>> answers;
  auto record = [&](std::optional<QString> text) { answers.push_back(text); };
  // Accepts a text when it contains no character other than 0 to 9; an empty text passes too.
  auto digitsOnly = acceptWhen([](const QString& t) { return t.count(QRegularExpression("[^0-9]")) == 0; });

  QDialog* dialog = showTextFieldDialog(page, QStringLiteral("Change PID"), QStringLiteral("12"), {digitsOnly}, record);
  settle();
  auto* field = find<QLineEdit>(dialog, "textField");
  EXPECT_TRUE(field->hasFocus());
  // Typed after the prefilled 12. The x is turned down on its own while the 3 and the 4 around it
  // go in, which gives 1234.
  QTest::keyClicks(field, QStringLiteral("3x4"));
  EXPECT_EQ(field->text(), QStringLiteral("1234"));
  find<QPushButton>(dialog, "ok")->click();
  // The dialogs opened for the picture get an empty callback, so closing them adds nothing to
  // answers.
  shootDialog(QStringLiteral("text_field_dialog"), [page] {
    return showTextFieldDialog(page, QStringLiteral("Change PID"), QStringLiteral("0x0101"), {}, {});
  });

  dialog = showTextFieldDialog(page, QStringLiteral("Name"), QStringLiteral("abc"), {}, record);
  // Clearing the field is a real change: the answer is an empty string, which the caller must keep
  // apart from nullopt, meaning no change.
  find<QLineEdit>(dialog, "textField")->clear();
  find<QPushButton>(dialog, "ok")->click();

  // The text as filled in, also typed over with itself, is no edit.
  dialog = showTextFieldDialog(page, QStringLiteral("Name"), QStringLiteral("abc"), {}, record);
  find<QPushButton>(dialog, "ok")->click();
  dialog = showTextFieldDialog(page, QStringLiteral("Name"), QStringLiteral("abc"), {}, record);
  settle();
  // Deletes the c and types it again. The field has been edited but reads abc as before, so what
  // counts is the comparison with the initial text and not whether the user typed. Return confirms
  // the dialog like OK does.
  QTest::keyClick(find<QLineEdit>(dialog, "textField"), Qt::Key_Backspace);
  QTest::keyClicks(find<QLineEdit>(dialog, "textField"), QStringLiteral("c"));
  QTest::keyClick(find<QLineEdit>(dialog, "textField"), Qt::Key_Return);

  dialog = showTextFieldDialog(page, QStringLiteral("Name"), QStringLiteral("abc"), {}, record);
  find<QPushButton>(dialog, "cancel")->click();
  dialog = showTextFieldDialog(page, QStringLiteral("Name"), QStringLiteral("abc"), {}, record);
  dialog->reject();  // Escape or the window's close button
  settle();
  // Six dialogs, six answers in order: the new number, the cleared text, then nullopt for the
  // unchanged text, the retyped text, Cancel and the rejected dialog.
  EXPECT_EQ(answers, (std::vector<std::optional<QString>>{QStringLiteral("1234"), QString(), std::nullopt,
                                                          std::nullopt, std::nullopt, std::nullopt}));
}

class Unlock : public page_test::PageTest {
 protected:
  QDialog* open(std::vector<UnlockOutcome>& outcomes) {
    // The device is captured by value because the dialog calls the unlock function after open has
    // returned. The outcomes vector is captured by reference, so it must outlive the dialog.
    const auto device = devices_.front();
    return showDeviceUnlockDialog(
        window(), [device](zuvi::api::zuvi_device::structures::StringContent record) { return device.unlock_device(std::move(record)); },
        [&outcomes](UnlockOutcome outcome) { outcomes.push_back(outcome); });
  }
  // The device has to be plugged in and a window shown before a test calls open, which uses both.
  void SetUp() override {
    PageTest::SetUp();
    devices_ = plug("locked");
    show(new QWidget);
  }
  std::vector<page_test::ZuviDevice> devices_;
};

TEST_F(Unlock, TheButtonFollowsThePasswordRuleAndTheErrorShowsOnlyForATypedInvalidText) {
  std::vector<UnlockOutcome> outcomes;
  QDialog* dialog = open(outcomes);
  settle();
  auto* field = find<QLineEdit>(dialog, "unlockPassword");
  auto* button = find<QPushButton>(dialog, "unlockButton");
  auto* error = find<QLabel>(dialog, "passwordError");
  EXPECT_EQ(field->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(field->hasFocus());
  struct Case {
    QString text;
    bool enabled;
    bool error;
  };
  // The rows run on the same field, so they also check the way back: abcd must clear the error
  // that abc left. An empty field disables the button without an error. The last row has to stay
  // invalid, since the Return press after the loop depends on it.
  const Case cases[] = {
      {"", false, false},
      {"ab", false, true},
      {"abc", false, true},
      {"abcd", true, false},
      {QString(32, 'k'), true, false},
      {QString(33, 'k'), false, true},
      {QStringLiteral("abcé"), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    field->setText(c.text);
    EXPECT_EQ(button->isEnabled(), c.enabled);
    EXPECT_EQ(error->text(), c.error ? AppL10n::of().device_lock_password_invalid() : QString());
  }
  // Enter with an invalid password does nothing.
  QTest::keyClick(field, Qt::Key_Return);
  settle();
  EXPECT_TRUE(dialog->isVisible());
  find<QPushButton>(dialog, "cancel")->click();
  // The dialogs opened for pictures report into a list of their own, so that outcomes holds only
  // the answer of the dialog under test.
  std::vector<UnlockOutcome> ignored;
  shootDialog(QStringLiteral("unlock_dialog"), [&] { return open(ignored); });
  shootDialog(QStringLiteral("unlock_dialog_invalid"), [&] {
    QDialog* shown = open(ignored);
    find<QLineEdit>(shown, "unlockPassword")->setText(QStringLiteral("ab"));
    return shown;
  });
  settle();
  EXPECT_EQ(outcomes, std::vector<UnlockOutcome>{UnlockOutcome::cancelled});
  EXPECT_EQ(ignored, (std::vector<UnlockOutcome>{UnlockOutcome::cancelled, UnlockOutcome::cancelled,
                                                 UnlockOutcome::cancelled, UnlockOutcome::cancelled}));
  const auto sent = firmware(0).received();
  // 0x06 is the command an unlock attempt sends, as the next test shows. None may have gone out,
  // as neither Return on an invalid text nor cancelling should reach the device.
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const auto& r) { return r.cmd == 0x06; }), 0);
  EXPECT_TRUE(model(0).locked());
}

TEST_F(Unlock, ARefusedPasswordIsShownAndTheRightOneUnlocksTheDevice) {
  std::vector<UnlockOutcome> outcomes;
  QDialog* dialog = open(outcomes);
  settle();
  auto* field = find<QLineEdit>(dialog, "unlockPassword");
  auto* error = find<QLabel>(dialog, "passwordError");
  // Six plain characters satisfy the password rule, so the text passes the dialog's own check and
  // the refusal has to come from the device.
  QTest::keyClicks(field, QStringLiteral("wrong1"));
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(processUntil([&] { return !error->text().isEmpty(); }));
  EXPECT_EQ(error->text(), AppL10n::of().device_lock_password_invalid());
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(model(0).locked());
  // A refusal is not an outcome yet: the dialog stays open for another try and reports only when
  // it ends.
  EXPECT_TRUE(outcomes.empty());

  field->setText(QStringLiteral("zuvi1234"));
  // Changing the text to a valid one removes the refusal at once, before anything is sent again.
  EXPECT_EQ(error->text(), QString());
  find<QPushButton>(dialog, "unlockButton")->click();
  ASSERT_TRUE(processUntil([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes, std::vector<UnlockOutcome>{UnlockOutcome::unlocked});
  EXPECT_FALSE(model(0).locked());
  const auto sent = firmware(0).received();
  // Calling back() on an empty list is undefined, so the test stops here if nothing was received.
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().cmd, 0x06);
  EXPECT_EQ(sent.back().status, 4);
  // The password's eight bytes and the closing zero, in the same form as the record built in the
  // password test above.
  EXPECT_EQ(sent.back().payload, (zuvi::testing::Bytes{'z', 'u', 'v', 'i', '1', '2', '3', '4', 0}));
}

// The error line keeps its room while empty: neither a typed invalid text
// nor the device's refusal grows the dialog or moves a button.
TEST_F(Unlock, TheErrorShowsWithoutMovingTheButtons) {
  std::vector<UnlockOutcome> outcomes;
  QDialog* dialog = open(outcomes);
  settle();
  auto* field = find<QLineEdit>(dialog, "unlockPassword");
  auto* cancel = find<QPushButton>(dialog, "cancel");
  auto* unlock = find<QPushButton>(dialog, "unlockButton");
  auto* error = find<QLabel>(dialog, "passwordError");
  // Taken after settling, once the layout is final; an earlier reading would differ for reasons
  // that have nothing to do with the error line.
  const QRect size = dialog->geometry();
  // Screen positions of the buttons' top left corners, so a shift inside the dialog and a move of
  // the dialog itself are both noticed.
  const auto places = [&] { return std::pair(cancel->mapToGlobal(QPoint()), unlock->mapToGlobal(QPoint())); };
  const auto before = places();

  QTest::keyClicks(field, QStringLiteral("ab"));
  settle();
  EXPECT_EQ(error->text(), AppL10n::of().device_lock_password_invalid());
  EXPECT_EQ(dialog->geometry(), size);
  EXPECT_EQ(places(), before) << "a typed invalid text";

  // Makes abcdef, which also clears the error from ab. The wait below depends on that: with the
  // old text still there it would end at once, before the device had answered.
  QTest::keyClicks(field, QStringLiteral("cdef"));  // valid, but not the device's
  QTest::mouseClick(unlock, Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return !error->text().isEmpty(); }));
  settle();
  EXPECT_TRUE(model(0).locked());
  EXPECT_TRUE(error->isVisible());
  EXPECT_EQ(dialog->geometry(), size);
  EXPECT_EQ(places(), before) << "the device's refusal";
}

TEST_F(Unlock, ClosingAfterARefusalSaysSo) {
  std::vector<UnlockOutcome> outcomes;
  QDialog* dialog = open(outcomes);
  settle();
  // Four characters pass the rule, so the button is enabled and the device is the one to refuse.
  find<QLineEdit>(dialog, "unlockPassword")->setText(QStringLiteral("nope"));
  find<QPushButton>(dialog, "unlockButton")->click();
  ASSERT_TRUE(processUntil([&] { return !find<QLabel>(dialog, "passwordError")->text().isEmpty(); }));
  dialog->reject();
  settle();
  // The same reject without a prior attempt would give cancelled; here the earlier refusal decides
  // the outcome, and it is reported once, on closing.
  EXPECT_EQ(outcomes, std::vector<UnlockOutcome>{UnlockOutcome::refused});
  std::vector<UnlockOutcome> ignored;
  shootDialog(QStringLiteral("unlock_dialog_refused"), [&] {
    QDialog* shown = open(ignored);
    find<QLineEdit>(shown, "unlockPassword")->setText(QStringLiteral("nope"));
    find<QPushButton>(shown, "unlockButton")->click();
    // The reply arrives asynchronously, so the dialog is handed over for the picture only after
    // the refusal is showing.
    processUntil([&] { return !find<QLabel>(shown, "passwordError")->text().isEmpty(); });
    return shown;
  });
}

}  // namespace
