#pragma once
// The firmware upgrade screen: a device-information card, the steps of the
// upgrade with their progress, and the log of the run. It starts the run
// when it opens; a failed run offers Retry, a run that waits for the device
// or downloads offers Cancel, and the back control is off while the device
// is being flashed. After a good run it closes itself 5 seconds later.
#include <QWidget>
#include <array>
#include <optional>

#include "services/firmware/firmware_upgrade_run.hpp"
#include "services/firmware/upgrade_steps.hpp"

class AppBar;
class LinearProgress;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

class FirmwareUpgradePage : public QWidget, private UpgradeObserver {
 public:
  static constexpr int kCloseAfterSuccessMs = 5000;

  explicit FirmwareUpgradePage(UpgradeOptions options, UpgradeLimits limits = {}, QWidget* parent = nullptr);

  // Starts the run again (the Retry button).
  void retry();
  bool upgradingNow() const { return upgrading_; }
  bool failed() const { return failed_; }
  QStringList logLines() const { return log_; }
  UpgradeStepState stepState(UpgradeStep step) const { return steps_[std::size_t(step)].state; }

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
  FirmwareUpgradeRun* run_;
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
