#pragma once
// Finding the device to flash: the user's chosen device is told to restart
// into its bootloader when it still runs its application, then the search
// waits, a bounded time, for exactly one device in its bootloader (of the
// chosen product id when there is one) and claims it. Several that could be
// it are refused rather than guessed between.
//
// UI thread only. Destroying the search stops it.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "services/firmware/device_claims.hpp"
#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/zuvi_device/device.hpp"
#include "zuvi/runtime/task.hpp"

class BootloaderSearch : public QObject {
 public:
  static constexpr int kPauseMs = 1000;

  explicit BootloaderSearch(QObject* parent = nullptr) : QObject(parent) {}
  ~BootloaderSearch() override;

  // Tells `device` to restart into its bootloader when it runs its
  // application; `say` hears what is done. Answers whether it was told.
  zuvi::runtime::Task<bool> restartChosen(zuvi::api::zuvi_device::ZuviDevice device,
                                          std::function<void(const QString&)> say);
  // The device, once found and claimed (the claim is then taken with
  // takeClaim); nothing after `limitMs` or a cancel. `several` is told once
  // when several devices could be it.
  zuvi::runtime::Task<std::optional<zuvi::api::zuvi_device::ZuviDevice>> find(std::optional<int> productId, int limitMs,
                                                                             std::function<void()> several);
  DeviceClaim takeClaim() { return std::move(claim_); }
  // Ends a search under way with nothing.
  void cancel();
  bool cancelled() const { return cancelled_; }

 private:
  UiFlow search(std::optional<int> productId, int limitMs, std::function<void()> several,
                zuvi::runtime::Promise<std::optional<zuvi::api::zuvi_device::ZuviDevice>> answer);
  UiFlow restart(zuvi::api::zuvi_device::ZuviDevice device, std::function<void(const QString&)> say,
                 zuvi::runtime::Promise<bool> answer);

  DeviceClaim claim_;
  bool cancelled_ = false;
  std::optional<zuvi::runtime::Promise<void>> pausing_;
};
