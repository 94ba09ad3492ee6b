#pragma once
// The steps of a firmware upgrade as the upgrade screen lists them, and what
// an upgrade run tells its screen.
#include <QString>
#include <cstdint>
#include <optional>

enum class UpgradeStep { getDeviceInfo, fetchFirmwareInfo, downloadFirmware, eraseFlash, writeFlash, verify, complete };
inline constexpr int kUpgradeStepCount = 7;

enum class UpgradeStepState { pending, running, success, failure };

// What the device-information card shows; each field is unknown until read.
struct UpgradeDeviceFields {
  std::optional<QString> deviceName;
  std::optional<int> vid;
  std::optional<int> pid;
  std::optional<int> version;
  std::optional<int> modelCode;
};

// Told on the UI thread, in order.
class UpgradeObserver {
 public:
  virtual ~UpgradeObserver() = default;
  virtual void log(const QString& line) = 0;
  // A progress line that takes the place of the last line.
  virtual void logOverwrite(const QString& line) = 0;
  virtual void stepState(UpgradeStep step, UpgradeStepState state) = 0;
  // The step's progress as a fraction, or none.
  virtual void stepProgress(UpgradeStep step, std::optional<double> fraction) = 0;
  virtual void eraseVisible(bool visible) = 0;
  virtual void deviceFields(const UpgradeDeviceFields& fields) = 0;
  // A device was found and the sequence runs (or has ended).
  virtual void upgrading(bool running) = 0;
};
