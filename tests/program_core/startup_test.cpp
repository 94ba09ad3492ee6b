// The program's start-up run in this process against the emulated backend,
// and the exit guard of the frame it shows.
#include "app/app_startup.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "program_core/ui_test_support.hpp"
#include "services/device_list/device_list.hpp"
#include "support/emulated_hid/emulated_hid_backend.hpp"
#include "zuvi/api/hid/hid_backend.hpp"

namespace {

using program_test::await;
using program_test::processUntil;
using program_test::settle;

struct Startup : ::testing::Test {
  program_test::IsolatedSettings settings;
  int argc = 0;
  QApplication app{argc, nullptr};
  std::shared_ptr<zuvi::testing::EmulatedHidBackend> backend =
      std::make_shared<zuvi::testing::EmulatedHidBackend>();

  Startup() { zuvi::api::hid::set_hid_backend(backend); }

  // Starts the program; what it printed up to the shown frame.
  std::string start(QWidget*& window) {
    ::testing::internal::CaptureStdout();
    window = await(startApp());
    settle();
    return ::testing::internal::GetCapturedStdout();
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
  QWidget* window = nullptr;
  const std::string printed = start(window);
  expectInOrder(printed, {
                             "hid_api init success",
                             "zuvi_device init success",
                             "Device library initialized.",
                             "Is WeChat Browser: false",
                             "Is HID Supported: true",
                             "devMode is null",
                             "l10nDev is null",
                             "App settings initialized.",
                             "init cb",
                             "sub cb",
                             "sub cb done",
                             "Device list initialized.",
                             "App lifecycle manager initialized.",
                             "Windows key data injector initialized if applicable.",
                             "BeforeLeave hooks set based on unsaved changes.",
                         });
  // No exit guard at start.
  EXPECT_EQ(printed.find("hookBeforeLeave io"), std::string::npos);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Zuvi Device");
  EXPECT_TRUE(DeviceList::initialized());
}

// Answers the exit dialog with the button of the given text once it shows.
void answerExitDialog(const QString& button, bool& shown) {
  QTimer::singleShot(0, [button, &shown] {
    auto* dialog = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!dialog) return;
    shown = true;
    EXPECT_EQ(dialog->text(), "Exit App?");
    EXPECT_EQ(dialog->informativeText(), "Some changes have not been saved to your device.");
    for (auto* b : dialog->buttons())
      if (b->text() == button) b->click();
  });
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

  ::testing::internal::CaptureStdout();
  unsaved.value()->insert(1);
  unsaved.notify();
  unsaved.value()->insert(2);
  unsaved.notify();
  settle();
  std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed.find("hookBeforeLeave io"), printed.rfind("hookBeforeLeave io"));  // once
  EXPECT_NE(printed.find("hookBeforeLeave io"), std::string::npos);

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
  printed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("unhookBeforeLeave io"), std::string::npos);
  EXPECT_EQ(printed.find("unhookBeforeLeave io"), printed.rfind("unhookBeforeLeave io"));
}

}  // namespace
