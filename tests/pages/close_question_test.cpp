// The question a close asks while a firmware upgrade runs follows what runs:
// when the upgrade ends behind it, the question asks about the unsaved
// changes left, or, with nothing left to lose, goes and lets the close go on.
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <memory>

#include "app/before_leave.hpp"
#include "l10n/l10n_wrap.hpp"
#include "pages/page_harness.hpp"
#include "services/device_list/device_list.hpp"
#include "services/firmware/firmware_upgrade_run.hpp"

namespace {

using page_test::processUntil;
using page_test::settle;

class SilentObserver : public UpgradeObserver {
 public:
  void log(const QString&) override {}
  void logOverwrite(const QString&) override {}
  void stepState(UpgradeStep, UpgradeStepState) override {}
  void stepProgress(UpgradeStep, std::optional<double>) override {}
  void eraseVisible(bool) override {}
  void deviceFields(const UpgradeDeviceFields&) override {}
  void upgrading(bool) override {}
};

struct Case {
  const char* name;
  bool unsaved;        // a device has unsaved changes too
  bool questionStays;  // once the upgrade has ended
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class CloseQuestion : public page_test::PageTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    show(new QWidget);
    followUnsavedChanges();
    // Whatever an earlier test of this program left marked.
    unhookBeforeLeave();
    watchCloseRequests(window());
  }
  void TearDown() override {
    run.reset();
    if (DeviceList::hasUnsavedChanges.value()) {
      DeviceList::hasUnsavedChanges.value()->clear();
      DeviceList::hasUnsavedChanges.notify();
    }
    PageTest::TearDown();
  }

  SilentObserver observer;
  std::unique_ptr<FirmwareUpgradeRun> run;
};

// The upgrade waits for a device in its bootloader, which never comes, until
// it is cancelled: it fails behind the question.
TEST_P(CloseQuestion, FollowsAnUpgradeThatEndsWhileItIsUp) {
  const Case& c = GetParam();
  const AppL10n l10n = AppL10n::of();
  if (c.unsaved) {
    const auto device = plug("keypad").front();
    DeviceList::hasUnsavedChanges.value()->insert(device.uuid);
    DeviceList::hasUnsavedChanges.notify();
  }
  run = std::make_unique<FirmwareUpgradeRun>(observer, UpgradeTexts{"tip", "complete", "failed", "no bootloader"},
                                             UpgradeLimits{60000, 3000, 3000});
  run->start(UpgradeOptions{}, [](bool) {});
  ASSERT_TRUE(FirmwareUpgradeRun::anyRunning());

  QString asked, askedAfter;
  bool shownAfter = false;
  dialogs.answerNext([&](QDialog* dialog) {
    QPointer<QMessageBox> question(static_cast<QMessageBox*>(dialog));
    asked = question->informativeText();
    run->cancel();
    EXPECT_TRUE(processUntil([] { return !FirmwareUpgradeRun::anyRunning(); }));
    settle();
    shownAfter = question && question->isVisible();
    if (!shownAfter) return;
    askedAfter = question->informativeText();
    for (QAbstractButton* button : question->buttons())
      if (button->text() == l10n.cancel()) button->click();
  });
  const bool closed = window()->close();
  EXPECT_TRUE(processUntil([&] { return dialogs.allAnswered(); })) << "the close did not ask";

  EXPECT_EQ(asked, l10n.exit_app_upgrade_tip());
  EXPECT_EQ(shownAfter, c.questionStays);
  if (c.questionStays) {
    EXPECT_EQ(askedAfter, l10n.exit_app_tip());
    EXPECT_FALSE(closed) << "the question was answered Cancel";
  } else {
    EXPECT_TRUE(closed) << "nothing was left to lose";
  }
}

INSTANTIATE_TEST_SUITE_P(Upgrades, CloseQuestion,
                         ::testing::Values(Case{"WithNothingElseToLose", false, false},
                                           Case{"WithUnsavedChanges", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
