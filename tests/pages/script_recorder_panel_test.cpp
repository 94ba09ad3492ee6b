// The input recorder panel: its choices, a recording of synthetic input on a
// private X server, and a capture that cannot start.
// gtest and Qt come before Xlib, whose macros (None, Bool) they would trip
// over.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "host_services/xvfb_server.hpp"
#include "pages/page_harness.hpp"
#include "pages/script_assets/recorder.hpp"
#include "pages/script_assets/recorder_capture.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/common/physical_key_names.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using page_test::find;
using page_test::processUntil;
using page_test::settle;

// X key codes of the test server's keyboard.
constexpr int kXKeyA = 38, kXKeyS = 39;

class RecorderPanel : public page_test::PageTest {
 protected:
  void TearDown() override {
    // The panels stop their capture as they go; the X server goes last.
    if (QWidget* panel = navigator()->currentWidget()) delete panel;
    processUntil([] { return waitingUiFlows() == 0; });
    if (input_) XCloseDisplay(input_);
    page_test::PageTest::TearDown();
  }

  ScriptRecorderWidget* showPanel() {
    if (QWidget* previous = navigator()->currentWidget()) delete previous;
    auto* panel = new ScriptRecorderWidget;
    show(panel);
    return panel;
  }

  static RecorderCapture* capture(ScriptRecorderWidget* panel) {
    return find<RecorderCapture>(panel, "recorderCapture");
  }

  static QString lines(ScriptRecorderWidget* panel) {
    return find<QPlainTextEdit>(panel, "recorderLines")->toPlainText();
  }

  // The lines without the delays, which follow the X server's timing.
  static QStringList withoutDelays(const QString& text) {
    QStringList kept;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
      if (!line.startsWith(QLatin1String("SLEEP"))) kept.append(line);
    return kept;
  }

  void key(int keycode, bool down) {
    XTestFakeKeyEvent(input_, keycode, down, CurrentTime);
    XSync(input_, False);
  }
  void button(int number, bool down) {
    XTestFakeButtonEvent(input_, number, down, CurrentTime);
    XSync(input_, False);
  }

  std::unique_ptr<XvfbServer> server_;
  Display* input_ = nullptr;
};

TEST_F(RecorderPanel, RecordsTheDesktopBetweenStartAndItsStopKey) {
  std::string whyNot;
  server_ = XvfbServer::start(whyNot);
  if (!server_) GTEST_SKIP() << whyNot;
  input_ = XOpenDisplay(nullptr);
  ASSERT_NE(input_, nullptr);

  // The mouse mode and the start/stop key picked in one panel.
  ScriptRecorderWidget* panel = showPanel();
  auto* mode = find<DropDownSingleSelection>(panel, "recorderMouseMode");
  ASSERT_EQ(mode->value(), int(ScriptRecorderMouseMode::none));
  emit mode->comboBox()->activated(int(ScriptRecorderMouseMode::buttonOnly));
  auto* field = find<QLineEdit>(find<QWidget>(panel, "recorderStartStopKey"), "singleKeyField");
  EXPECT_EQ(field->text(), physicalKeyName(ScriptRecorder::kDefaultStartStopKey));
  QTest::mouseClick(field, Qt::LeftButton);
  settle();
  page_test::pressPhysicalKey(panel, kXKeyS, Qt::Key_S, QStringLiteral("s"));
  QPushButton* ok = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* button = widget->findChild<QPushButton*>(QStringLiteral("ok"))) ok = button;
  ASSERT_NE(ok, nullptr) << "no key capturer";
  ok->click();
  settle();

  // ...hold for the next panel.
  panel = showPanel();
  EXPECT_EQ(find<DropDownSingleSelection>(panel, "recorderMouseMode")->value(),
            int(ScriptRecorderMouseMode::buttonOnly));
  EXPECT_EQ(find<QLineEdit>(find<QWidget>(panel, "recorderStartStopKey"), "singleKeyField")->text(),
            physicalKeyName(kKeyboardUsagePage | 0x16));

  // Nothing is captured before the recording starts.
  key(kXKeyA, true);
  key(kXKeyA, false);
  auto* record = find<QToolButton>(panel, "recorderRecord");
  record->click();
  EXPECT_TRUE(panel->recording());
  ASSERT_TRUE(processUntil([&] { return capture(panel)->running(); }, 10000));

  key(kXKeyA, true);
  key(kXKeyA, false);
  button(1, true);
  button(1, false);
  button(4, true);  // one wheel step up
  button(4, false);
  key(kXKeyS, true);  // stops the recording
  ASSERT_TRUE(processUntil([&] { return !panel->recording(); }, 10000)) << lines(panel).toStdString();
  key(kXKeyS, false);
  EXPECT_EQ(withoutDelays(lines(panel)),
            (QStringList{"PRESS_GK hidkey_A", "RELEASE_GK hidkey_A", "PRESS_MK hidmouse_0",
                         "RELEASE_MK hidmouse_0", "MO_XYZ 2  1"}));

  // Stopped: the capture ends and nothing more is recorded.
  ASSERT_TRUE(processUntil([&] { return !capture(panel)->running(); }));
  const QString recorded = lines(panel);
  key(kXKeyA, true);
  key(kXKeyA, false);
  settle();
  EXPECT_EQ(lines(panel), recorded);
  shoot(panel, QStringLiteral("script_recorder"));

  QString transferred;
  QObject::connect(panel, &ScriptRecorderWidget::transferToCode,
                   [&](const QString& text) { transferred = text; });
  find<QToolButton>(panel, "recorderTransfer")->click();
  EXPECT_EQ(transferred, recorded);
  find<QToolButton>(panel, "recorderCopy")->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), recorded);

  // A new recording starts with no lines.
  record->click();
  EXPECT_EQ(lines(panel), QString());
  record->click();
  EXPECT_FALSE(panel->recording());
}

TEST_F(RecorderPanel, ACaptureThatCannotStartEndsTheRecordingAndSaysWhy) {
  unsetenv("DISPLAY");
  ScriptRecorderWidget* panel = showPanel();
  find<QToolButton>(panel, "recorderRecord")->click();
  ASSERT_TRUE(processUntil([&] { return !panel->recording(); }, 10000));
  EXPECT_EQ(page_test::shortMessage(window()),
            "Input recording could not start: Input recording needs X11 or XWayland. No X display: "
            "DISPLAY is not set");
  EXPECT_FALSE(capture(panel)->running());
}

}  // namespace
