// The program's start-up run in this process against the emulated backend,
// and the exit guard of the frame it shows.
#include "app/app_startup.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>

#include "app/program_language.hpp"
#include "program_core/ui_test_support.hpp"
#include "services/device_list/device_list.hpp"
#include "services/firmware/firmware_upgrade_run.hpp"
#include "support/emulated_hid/emulated_hid_backend.hpp"
#include "support/event_limit.hpp"
#include "zuvi/api/hid/hid_backend.hpp"
#include "zuvi/api/log.hpp"

namespace {

using program_test::await;
using program_test::processUntil;
using program_test::settle;

// What the program printed since standard output was captured. Once the
// program's sink is in, lines reach it on a thread of the library's.
std::string printed() {
  EXPECT_TRUE(zuvi::api::log::wait_until_delivered(zuvi::testing::kEventLimit));
  return ::testing::internal::GetCapturedStdout();
}

struct Startup : ::testing::Test {
  // First of all: debug lines are on only where a test turns them on.
  bool debugNotFromEnvironment = ::unsetenv("ZUVI_DEBUG") == 0;
  program_test::IsolatedSettings settings;
  int argc = 0;
  QApplication app{argc, nullptr};
  // As the program holds it, around its start-up and its window.
  ProgramLanguage language;
  std::shared_ptr<zuvi::testing::EmulatedHidBackend> backend =
      std::make_shared<zuvi::testing::EmulatedHidBackend>();

  Startup() { zuvi::api::hid::set_hid_backend(backend); }

  // Starts the program; what it printed up to the shown frame.
  std::string start(QWidget*& window) {
    ::testing::internal::CaptureStdout();
    window = await(startApp());
    settle();
    return printed();
  }
};


// The position of each line in `printed`, in the order given; fails on a
// missing line or one out of order.
void expectInOrder(const std::string& printed, const std::vector<std::string>& lines) {
  std::size_t from = 0;
  for (const auto& line : lines) {
    const std::size_t at = printed.find(line + "\n", from);
    ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << "\n" << printed;
    from = at + line.size();
  }
}

TEST_F(Startup, StepsRunInOrderAndTheFrameComesUp) {
  const zuvi::api::log::DebugLinesOn debug;
  QWidget* window = nullptr;
  const std::string printed = start(window);
  expectInOrder(printed, {
                             "[debug] hid_api init success",
                             "[debug] zuvi_device init success",
                             "[debug] Device library initialized.",
                             "[debug] Is WeChat Browser: false",
                             "[debug] Is HID Supported: true",
                             "[debug] devMode is null",
                             "[debug] l10nDev is null",
                             "[debug] App settings initialized.",
                             "[debug] init cb",
                             "[debug] sub cb",
                             "[debug] sub cb done",
                             "[debug] Device list initialized.",
                             "[debug] App lifecycle manager initialized.",
                             "[debug] Windows key data injector initialized if applicable.",
                             "[debug] BeforeLeave hooks set based on unsaved changes.",
                         });
  // No exit guard at start.
  EXPECT_EQ(printed.find("hookBeforeLeave io"), std::string::npos);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Zuvi Device");
  EXPECT_TRUE(DeviceList::initialized());
}

// Answers the exit dialog with the button of the given text once it shows.
void answerExitDialog(const QString& button, bool& shown,
                      const QString& tip = "Some changes have not been saved to your device.") {
  QTimer::singleShot(0, [button, &shown, tip] {
    auto* dialog = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!dialog) return;
    shown = true;
    EXPECT_EQ(dialog->text(), "Exit App?");
    EXPECT_EQ(dialog->informativeText(), tip);
    for (auto* b : dialog->buttons())
      if (b->text() == button) b->click();
  });
}

TEST_F(Startup, ByDefaultNothingIsNarrated) {
  QWidget* window = nullptr;
  const std::string printed = start(window);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(printed, "");
}

TEST_F(Startup, WithoutUnsavedChangesTheFrameClosesWithoutAsking) {
  QWidget* window = nullptr;
  start(window);
  bool asked = false;
  answerExitDialog("Cancel", asked);
  EXPECT_TRUE(window->close());
  settle();
  EXPECT_FALSE(asked);
}

TEST_F(Startup, WithUnsavedChangesOnlyConfirmLetsTheProgramExit) {
  QWidget* frame = nullptr;
  start(frame);
  QPointer<QWidget> window = frame;
  auto& unsaved = DeviceList::hasUnsavedChanges;
  const zuvi::api::log::DebugLinesOn debug;

  ::testing::internal::CaptureStdout();
  unsaved.value()->insert(1);
  unsaved.notify();
  unsaved.value()->insert(2);
  unsaved.notify();
  settle();
  std::string text = printed();
  EXPECT_EQ(text.find("hookBeforeLeave io"), text.rfind("hookBeforeLeave io"));  // once
  EXPECT_NE(text.find("[debug] hookBeforeLeave io"), std::string::npos);

  bool asked = false;
  answerExitDialog("Cancel", asked);
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(asked);
  EXPECT_TRUE(window->isVisible());

  asked = false;
  answerExitDialog("Confirm", asked);
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(asked);

  ::testing::internal::CaptureStdout();
  unsaved.value()->clear();
  unsaved.notify();
  unsaved.notify();
  text = printed();
  EXPECT_NE(text.find("[debug] unhookBeforeLeave io"), std::string::npos);
  EXPECT_EQ(text.find("unhookBeforeLeave io"), text.rfind("unhookBeforeLeave io"));
}

// Hears nothing: a run that only searches for its device.
struct QuietObserver : UpgradeObserver {
  void log(const QString&) override {}
  void logOverwrite(const QString&) override {}
  void stepState(UpgradeStep, UpgradeStepState) override {}
  void stepProgress(UpgradeStep, std::optional<double>) override {}
  void eraseVisible(bool) override {}
  void deviceFields(const UpgradeDeviceFields&) override {}
  void upgrading(bool) override {}
};

// A close while a firmware upgrade runs asks first, whatever is saved: the
// device could be left half flashed.
TEST_F(Startup, WhileAnUpgradeRunsTheCloseAsksFirst) {
  QWidget* frame = nullptr;
  start(frame);
  QPointer<QWidget> window = frame;
  QuietObserver observer;
  auto run = std::make_unique<FirmwareUpgradeRun>(observer, UpgradeTexts{}, UpgradeLimits{.searchMs = 60000});
  run->start({}, [](bool) {});
  ASSERT_TRUE(run->running());

  bool asked = false;
  answerExitDialog("Cancel", asked,
                   "A firmware upgrade is running. Leaving now can leave the device unusable until it is upgraded "
                   "again.");
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(asked);
  EXPECT_TRUE(window->isVisible());

  run.reset();
  asked = false;
  answerExitDialog("Cancel", asked);
  EXPECT_TRUE(window->close());
  settle();
  EXPECT_FALSE(asked);
}

}  // namespace
