#pragma once
// The firmware upgrade screen: a device-information card, the steps of the
// upgrade with their progress, and the log of the run. It starts the run
// when it opens; a failed run offers Retry, a run that waits for the device
// or downloads offers Cancel, and the back control is off while the device
// is being flashed. After a good run it closes itself 5 seconds later.
//
// In developer mode it starts nothing by itself: it lists the firmware rows
// of the device's description, the developer may add local image files, and
// the Upgrade button flashes the chosen entry.
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "pages/firmware_upgrade/firmware_choice.hpp"
#include "services/firmware/firmware_choice_loader.hpp"
#include "services/firmware/firmware_upgrade_run.hpp"
#include "services/firmware/upgrade_steps.hpp"
#include "services/ui_thread/ui_thread.hpp"

class AppBar;
class FirmwareChoiceBar;
class LinearProgress;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

class FirmwareUpgrade : public QWidget, private UpgradeObserver {
 public:
  static constexpr int kCloseAfterSuccessMs = 5000;

  explicit FirmwareUpgrade(UpgradeOptions options, UpgradeLimits limits = {}, QWidget* parent = nullptr);

  // Starts the run again (the Retry button).
  void retry();
  bool upgradingNow() const { return upgrading_; }
  bool failed() const { return failed_; }
  QStringList logLines() const { return log_; }
  UpgradeStepState stepState(UpgradeStep step) const { return steps_[std::size_t(step)].state; }
  // Developer mode: the list's entries and the chosen one.
  const std::vector<FirmwareChoice>& choices() const { return choices_; }
  std::optional<std::size_t> selectedChoice() const { return selected_; }
  bool loadingChoices() const { return loading_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  struct StepRow {
    UpgradeStepState state = UpgradeStepState::pending;
    std::optional<double> progress;
    bool visible = true;
    QLabel* label = nullptr;
  };

  void start();
  void prepareForUpgrade();
  // The Upgrade and Retry buttons.
  void triggerUpgrade();
  UiFlow loadManualOptions();
  void pickAndAddFirmware();
  void addLocalFirmware(const QString& path);
  void showChoices();
  void resetSteps();
  void rebuildTexts();
  void showStep(UpgradeStep step);
  void showDeviceFields();
  void showLog();
  void showButtons();

  // UpgradeObserver
  void log(const QString& line) override;
  void logOverwrite(const QString& line) override;
  void stepState(UpgradeStep step, UpgradeStepState state) override;
  void stepProgress(UpgradeStep step, std::optional<double> fraction) override;
  void eraseVisible(bool visible) override;
  void deviceFields(const UpgradeDeviceFields& fields) override;
  void upgrading(bool running) override;

  UpgradeOptions options_;
  const bool devMode_;
  FirmwareUpgradeRun* run_;
  FirmwareChoiceLoader* loader_ = nullptr;
  // Developer mode.
  bool loading_ = false;
  std::optional<FirmwareChoicesError> loadError_;
  bool noData_ = false;
  std::vector<FirmwareChoice> choices_;
  std::optional<std::size_t> selected_;
  std::optional<FirmwareConfig> loadedConfig_;
  std::optional<QString> loadedBase_;
  FirmwareChoiceBar* choiceBar_ = nullptr;
  bool upgrading_ = false;
  bool failed_ = false;
  QStringList log_;
  UpgradeDeviceFields fields_;
  std::array<StepRow, kUpgradeStepCount> steps_;
  std::optional<UpgradeStep> progressStep_;

  AppBar* bar_;
  QWidget* back_ = nullptr;
  QLabel* deviceTitle_;
  std::array<QLabel*, 5> fieldNames_{};
  std::array<QLabel*, 5> fieldValues_{};
  QLabel* stepsTitle_;
  QLabel* stepsPlaceholder_;
  LinearProgress* progress_;
  QPushButton* retry_;
  QPushButton* cancel_;
  QWidget* logSection_ = nullptr;
  QLabel* logEmpty_;
  QPlainTextEdit* logView_;
  QVBoxLayout* logBody_;
};
