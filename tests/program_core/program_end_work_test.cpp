// The program's end with work of each kind on its way to the device, run
// whole in this process against the emulated firmware: the user picks a
// language, starts the work from its page and closes the window while it
// runs (a restore also while it waits for a calibration, which the close
// ends). The device holds its replies from the close until the ending window
// shows. The program ends with exit code 0, what the work leaves behind is
// written back (no key stays calibrating), and the ending window speaks the
// language picked, counting down what is left.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_startup.hpp"
#include "device_context/device_configuration.hpp"
#include "l10n/app_locale.hpp"
#include "l10n/l10n_wrap.hpp"
#include "logic/pages/config_page.hpp"
#include "pages/analog_key/analog_key_config.hpp"
#include "pages/configuration_frame/configuration_frame.hpp"
#include "pages/configuration_frame/profile_selector.hpp"
#include "pages/image_assets/image_assets.hpp"
#include "pages/image_assets/image_editor.hpp"
#include "pages/page_harness.hpp"
#include "program_core/whole_program.hpp"
#include "services/device_list/device_list.hpp"
#include "services/settings/app_settings.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "support/emulated_firmware/named_products.hpp"
#include "widgets/common/profile_button.hpp"
#include "widgets/page/device_page.hpp"

namespace {

using program_test::processUntil;
using zuvi::api::zuvi_device::ZuviDevice;
namespace fw = zuvi::testing::fw_cmd;

constexpr int kAnalogKeys = 68;
const QString kDeviceName = QStringLiteral("Board 68HE");

struct Program;

// One kind of work, started on the page `page` of `product`'s frame; it
// returns once the work is on its way.
struct Work {
  std::string name;
  std::string product;
  ConfigPage page;
  std::function<void(Program&)> start;
  // Whether the end waits for it: the ending window then shows and counts
  // down. (A backup only reads, and ends with its page.)
  bool endingWindow = true;
  // Whether the first count the window shows is above one: work that counts
  // the changes it has left.
  bool countsDown = false;
};

struct Ending {
  Work work;
  QString language;
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.work.name << " " << ending.language.toStdString();
}

// The program as the user has it, with its window and the device's frame.
struct Program {
  std::vector<zuvi::testing::EmulatedProduct> products;
  QTemporaryDir dir;
  std::unique_ptr<page_test::DialogAnswerer> dialogs;
  ConfigurationFrame* frame = nullptr;

  zuvi::testing::EmulatedFirmware& firmware() { return *products.front().firmware; }
  zuvi::testing::FirmwareModel& model() { return *products.front().model; }
  QWidget* page() const { return frame->pageElement(); }
  template <typename Widget = QAbstractButton>
  Widget* find(const char* name) const {
    return page()->findChild<Widget*>(QLatin1String(name));
  }
  // Shows `page` in the frame and waits until it has loaded.
  bool show(ConfigPage shown) {
    frame->showPage(shown);
    return processUntil([&] {
      auto* loaded = dynamic_cast<DevicePage*>(frame->pageElement());
      return loaded && loaded->state() == DevicePage::State::content;
    }, 20000);
  }
};

// The answer of the second write of `cmd` (of any command when none) from
// now on is kept: the work stands still there until the program ends.
void holdSecondWrite(Program& program, std::optional<std::uint8_t> cmd = std::nullopt) {
  program.firmware().hold_next_write([cmd, writes = 0](const zuvi::testing::FirmwareRequest& request) mutable {
    return (!cmd || request.cmd == *cmd) && ++writes == 2;
  });
}

void calibrateOneKey(Program& program) {
  auto* page = dynamic_cast<AnalogKeyConfig*>(program.page());
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page_test::startCalibration(page, {20}));
  ASSERT_TRUE(processUntil([&] { return program.model().calibrating(20); }));
}

void calibrateAll(Program& program) {
  program.find("calibrateAllButton")->click();
  ASSERT_TRUE(processUntil([&] { return program.model().calibrating(kAnalogKeys - 1); }));
}

// The confirmation's button named `button` is clicked.
void confirmWith(Program& program, const char* button) {
  program.dialogs->answerNext([button](QDialog* dialog) {
    if (auto* confirm = dialog->findChild<QAbstractButton*>(QLatin1String(button))) confirm->click();
  });
}

void selectAll(Program& program) {
  program.dialogs->answerNext([](QDialog* dialog) {
    dialog->findChild<QAbstractButton*>(QStringLiteral("selectAll"))->click();
    dialog->findChild<QAbstractButton*>(QStringLiteral("confirm"))->click();
  });
}

// A backup of the whole device made through the backup page shown, in a
// file; its path (no file when it failed).
QString backUpEverything(Program& program) {
  const QString path = program.dir.filePath(QStringLiteral("all.zuvibak"));
  selectAll(program);
  program.dialogs->answerFile(path);
  program.find("backupTile")->click();
  EXPECT_TRUE(
      processUntil([&] { return QFile::exists(path) && program.find("restoreTile")->isEnabled(); }, 30000));
  return path;
}

const std::vector<Work>& works() {
  static const std::vector<Work> all{
      {"CalibrationWithItsPageShown", "keyboard", ConfigPage::analogkeyConfig, calibrateOneKey},
      {"CalibrationWithAnotherPageShown", "keyboard", ConfigPage::analogkeyConfig,
       [](Program& program) {
         calibrateOneKey(program);
         ASSERT_TRUE(program.show(ConfigPage::keyConfig));
       }},
      {"CalibrateAll", "keyboard", ConfigPage::analogkeyConfig, calibrateAll},
      {"ProfilePickWaitingForACalibration", "keyboard", ConfigPage::analogkeyConfig,
       [](Program& program) {
         calibrateAll(program);
         program.frame->profileButtons()->buttons().at(1)->click();
       }},
      {"ClearCalibration", "keyboard", ConfigPage::deviceOption,
       [](Program& program) {
         confirmWith(program, "reset");
         holdSecondWrite(program, fw::kAnalogV2);
         program.find("clearCalibration")->click();
         ASSERT_TRUE(processUntil([&] { return program.firmware().write_held(); }));
       },
       true, /*countsDown=*/true},
      {"Backup", "keyboard", ConfigPage::backup,
       [](Program& program) {
         selectAll(program);
         program.dialogs->answerFile(program.dir.filePath(QStringLiteral("all.zuvibak")));
         // Slow enough to be closed while it reads.
         program.firmware().delay_replies(std::chrono::milliseconds(20));
         program.find("backupTile")->click();
         ASSERT_TRUE(processUntil([&] { return program.find<QWidget>("cancelBackup")->isVisible(); }));
       },
       /*endingWindow=*/false},
      {"Restore", "keyboard", ConfigPage::backup,
       [](Program& program) {
         const QString path = backUpEverything(program);
         ASSERT_TRUE(QFile::exists(path));
         program.dialogs->answerFile(path);
         selectAll(program);
         holdSecondWrite(program);
         program.find("restoreTile")->click();
         ASSERT_TRUE(processUntil([&] { return program.firmware().write_held(); }));
       },
       true, /*countsDown=*/true},
      {"RestoreWaitingForACalibration", "keyboard", ConfigPage::backup,
       [](Program& program) {
         const QString path = backUpEverything(program);
         ASSERT_TRUE(QFile::exists(path));
         ASSERT_TRUE(program.show(ConfigPage::analogkeyConfig));
         calibrateOneKey(program);
         ASSERT_TRUE(program.show(ConfigPage::backup));
         program.dialogs->answerFile(path);
         selectAll(program);
         program.find("restoreTile")->click();
         ASSERT_TRUE(processUntil([&] { return program.find<QWidget>("cancelCalibration")->isVisible(); }));
       },
       true, /*countsDown=*/true},
      {"Upload", "lcd", ConfigPage::images,
       [](Program& program) {
         auto* page = dynamic_cast<ImageAssets*>(program.page());
         ASSERT_NE(page, nullptr);
         QImage picture(200, 120, QImage::Format_RGB32);
         picture.fill(Qt::darkCyan);
         QPainter(&picture).fillRect(0, 0, 100, 120, Qt::yellow);
         const QString path = program.dir.filePath(QStringLiteral("still.png"));
         ASSERT_TRUE(picture.save(path));
         page->editor()->openFile(path);
         ASSERT_TRUE(processUntil([&] { return page->editor()->uploadButton()->isEnabled(); }));
         holdSecondWrite(program, fw::kImageStore);
         page->editor()->uploadButton()->click();
         // A chunk written: the transfer has told how many it has.
         ASSERT_TRUE(processUntil([&] {
           const auto& adding = page->store().adding.value();
           return program.firmware().write_held() && adding && *adding &&
                  (*adding)->progress.value().value_or(0) > 0;
         }, 20000));
       },
       true, /*countsDown=*/true},
  };
  return all;
}

// The calibration, the program's one flow that waits for the user, in every
// language; each other kind of work in one of them.
std::vector<Ending> endings() {
  const std::vector<QString> languages{"en", "ru", "es", "vi", "zh"};
  std::vector<Ending> cases;
  for (const QString& language : languages) cases.push_back({works().front(), language});
  for (std::size_t i = 1; i < works().size(); ++i) cases.push_back({works()[i], languages[i % languages.size()]});
  return cases;
}

class ProgramEndWithWork : public ::testing::TestWithParam<Ending> {
 protected:
  // Runs the program: the language picked, the frame opened on the work's
  // page, the work started, the window closed (also when a step failed).
  // Its exit code.
  int run(const Ending& ending) {
    program.products = zuvi::testing::plug_products(*whole.backend, ending.work.product);
    int argc = 1;
    char name[] = "zuvi_driver";
    char* argv[] = {name, nullptr};
    return runZuviDriver(argc, argv, [&](QWidget* window) {
      QTimer::singleShot(0, window, [&, window] {
        program.dialogs = std::make_unique<page_test::DialogAnswerer>();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [this] {
          // It watches the application, which goes with the program.
          program.dialogs.reset();
          texts.watch();
        });
        startWork(ending);
        // The work changed the device: the close asks, and the user quits.
        program.dialogs->answerNext([](QDialog* dialog) {
          auto* question = qobject_cast<QMessageBox*>(dialog);
          ASSERT_NE(question, nullptr);
          for (QAbstractButton* button : question->buttons())
            if (question->buttonRole(button) == QMessageBox::AcceptRole) button->click();
        });
        texts.shown = [this] { releaseReplies(); };
        program.firmware().hold_replies();
        window->close();
      });
    });
  }

  void releaseReplies() {
    program.firmware().release_replies();
    program.firmware().release_held_write();
  }

  void startWork(const Ending& ending) {
    AppLocale::setLocate(QLocale(ending.language));
    ZuviDevice device;
    ASSERT_TRUE(processUntil([&] {
      const auto& devices = DeviceList::devices.value();
      if (!devices || devices->empty() || DeviceList::untilRemoteRetry(devices->front()).count() != 0) return false;
      device = devices->front();
      return true;
    }));
    AppSettings::devMode = ending.work.page == ConfigPage::deviceOption;
    ConfigurationFrame::open(device);
    program.frame = ConfigurationFrame::current();
    ASSERT_NE(program.frame, nullptr);
    ASSERT_TRUE(program.show(ending.work.page));
    ending.work.start(program);
    DeviceList::session(device)->name = kDeviceName;
  }

  program_test::WholeProgram whole;
  Program program;
  program_test::EndingWindowTexts texts;
};

TEST_P(ProgramEndWithWork, EndsCleanlyInTheLanguagePickedAndLeavesNoKeyCalibrating) {
  const Ending& ending = GetParam();
  const int exitCode = run(ending);
  // Whatever the end left held (a backup's reads) goes out now.
  releaseReplies();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(program.model().any_calibrating());
  if (!ending.work.endingWindow) return;

  ASSERT_FALSE(texts.seen.empty()) << "no ending window";
  // The window's lines in the language picked: its text with a count.
  const QString pattern = AppL10n(AppLocalizations::forLanguage(ending.language))
                              .end_writes_left(QStringLiteral("\x01"), kDeviceName);
  const QString before = pattern.section(QChar(1), 0, 0);
  const QString after = pattern.section(QChar(1), 1);
  std::vector<int> counts;
  for (const QString& line : texts.seen) {
    ASSERT_TRUE(line.startsWith(before) && line.endsWith(after)) << line.toStdString();
    bool number = false;
    counts.push_back(line.mid(before.size(), line.size() - before.size() - after.size()).toInt(&number));
    ASSERT_TRUE(number) << line.toStdString();
  }
  if (ending.work.countsDown) {
    EXPECT_GT(counts.front(), 1) << "it counts what it has left";
  }
  EXPECT_TRUE(std::is_sorted(counts.rbegin(), counts.rend())) << "the count only goes down";
}

INSTANTIATE_TEST_SUITE_P(EachKindOfWork, ProgramEndWithWork, ::testing::ValuesIn(endings()),
                         [](const auto& info) {
                           return info.param.work.name + "_" + info.param.language.toStdString();
                         });

}  // namespace
