// What the user typed reaches the device, on a device that answers slowly,
// however the page is left at once after typing: through the side menu,
// the Back arrow, another profile, another device's card or the window
// closing; and Save pressed at once stores it. A password is handed on when
// its field is left, and neither Save nor any of these routes takes the
// focus; a text goes out as it is typed, its last keystroke waiting behind
// the one before, and is still sent once the page has gone. The typed
// value is an unsaved change: a route that asks about those asks.
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <tuple>

#include "app/before_leave.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/frame_bar.hpp"
#include "pages/configuration_frame/profile_selector.hpp"
#include "pages/configuration_frame/side_menu.hpp"
#include "pages/configuration_frame/side_menu_entry.hpp"
#include "pages/page_harness.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "widgets/common/icon_button.hpp"
#include "widgets/common/profile_button.hpp"
#include "widgets/text_slots/text_slots_page.hpp"

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;
using page_test::ZuviDevice;
using zuvi::testing::Bytes;
namespace fw = zuvi::testing::fw_cmd;

// A page and the empty slot typed into.
struct Typing {
  const char* name;
  ConfigPage page;
  std::uint8_t command;  // the slots the page writes
  int slot;              // empty, of single-byte text
};
void PrintTo(const Typing& typing, std::ostream* out) { *out << typing.name; }

constexpr Typing kPassword{"Password", ConfigPage::passwords, fw::kPasswords, 1};
constexpr Typing kText{"Text", ConfigPage::strings, fw::kTexts, 3};

enum class Route { sideMenu, backArrow, profile, anotherDevice, closingTheWindow };
void PrintTo(Route route, std::ostream* out) {
  constexpr const char* kNames[] = {"BySideMenu", "ByBackArrow", "ByProfile", "ByAnotherDevice",
                                    "ByClosingTheWindow"};
  *out << kNames[int(route)];
}

const QString kTyped = QStringLiteral("s3cret!");

// The single-byte text of a slot's record, up to its terminator.
QString textIn(const Bytes& record) {
  QString text;
  for (std::uint8_t byte : record) {
    if (byte == 0) break;
    text += QChar(byte);
  }
  return text;
}

class TypedEdits : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    show(new QWidget);
    window()->resize(1200, 800);
    followUnsavedChanges();
    watchCloseRequests(window());
  }

  // Plugs the screen pad and a keypad, opens the pad's frame on the page of
  // `typing` and types into its slot as a user does, on a device that
  // answers each request a while after it; the page's field.
  QLineEdit* typeInto(const Typing& typing) {
    devices = plug("lcd,keypad");
    frame = page_test::openFrame(devices[0], typing.page);
    auto* page = page_test::loadedPage<TextSlotsPage>(frame);
    if (!page) return nullptr;
    settle();
    firmware(0).delay_replies(std::chrono::milliseconds(100));
    QLineEdit* field = page->field(typing.slot);
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, kTyped);
    return field;
  }

  // Takes the route; answers the question it asks with its confirming
  // button, and fails when it does not ask.
  void leave(Route route) {
    const auto confirm = [](QDialog* dialog) { find<QAbstractButton>(dialog, "confirm")->click(); };
    switch (route) {
      case Route::sideMenu:
        QTest::mouseClick(frame->sideMenu()->entry(ConfigPage::deviceOption), Qt::LeftButton);
        break;
      case Route::backArrow:
        dialogs.answerNext(confirm);
        QTest::mouseClick(frame->bar()->backButton(), Qt::LeftButton);
        break;
      case Route::profile: QTest::mouseClick(frame->profileButtons()->buttons()[1], Qt::LeftButton); break;
      case Route::anotherDevice:
        dialogs.answerNext(confirm);
        // As the other device's card does.
        ConfigurationFrame::open(devices[1]);
        break;
      case Route::closingTheWindow:
        dialogs.answerNext([](QDialog* dialog) {
          for (QAbstractButton* button : static_cast<QMessageBox*>(dialog)->buttons())
            if (button->text() == "Confirm") button->click();
        });
        EXPECT_TRUE(window()->close());
        // The window takes its frame with it.
        delete frame;
        break;
    }
    EXPECT_TRUE(processUntil([&] { return dialogs.allAnswered(); })) << "the route did not ask";
    // The page left goes now, as it does once the event loop runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QString held(const Typing& typing) { return textIn(working(0, typing.command, std::uint8_t(typing.slot))); }

  std::vector<ZuviDevice> devices;
  ConfigurationFrame* frame = nullptr;
};

class LeavingMidEdit : public TypedEdits, public ::testing::WithParamInterface<std::tuple<Typing, Route>> {};

TEST_P(LeavingMidEdit, TheTypedTextReachesTheDevice) {
  const auto [typing, route] = GetParam();
  ASSERT_NE(typeInto(typing), nullptr);
  leave(route);
  EXPECT_TRUE(processUntil([&] { return held(typing) == kTyped; })) << "the device holds " << held(typing).toStdString();
  EXPECT_TRUE(unsaved(devices[0]));
}

INSTANTIATE_TEST_SUITE_P(EveryRoute, LeavingMidEdit,
                         ::testing::Combine(::testing::Values(kPassword, kText),
                                            ::testing::Values(Route::sideMenu, Route::backArrow, Route::profile,
                                                              Route::anotherDevice, Route::closingTheWindow)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  ::testing::PrintToString(std::get<1>(info.param));
                         });

class SavingAtOnce : public TypedEdits, public ::testing::WithParamInterface<Typing> {};

// The save stores the typed text, and the focus stays in its field.
TEST_P(SavingAtOnce, StoresWhatWasTyped) {
  const Typing typing = GetParam();
  QLineEdit* field = typeInto(typing);
  ASSERT_NE(field, nullptr);
  QTest::mouseClick(frame->sideMenu()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(processUntil([&] { return !unsaved(devices[0]); }));
  EXPECT_EQ(textIn(stored(0, typing.command, std::uint8_t(typing.slot))), kTyped);
  EXPECT_TRUE(field->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(EachPage, SavingAtOnce, ::testing::Values(kPassword, kText),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
