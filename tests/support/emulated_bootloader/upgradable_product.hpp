#pragma once
// An emulated product whose firmware can be replaced: it runs its
// application (the device protocol, a FirmwareModel of its profile) until it
// is told to restart into its bootloader; then it leaves and comes back as a
// device with the bootloader report only, served by an EmulatedBootloader.
// Once a verified image is started it leaves again and comes back as the
// same profile, with its factory configuration.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "support/emulated_bootloader/emulated_bootloader.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "support/emulated_firmware/emulated_firmware.hpp"
#include "support/emulated_firmware/firmware_model.hpp"

namespace zuvi::testing {

class UpgradableProduct {
 public:
  // Plugs the product in, running its application.
  UpgradableProduct(EmulatedHidBackend& backend, DeviceProfile profile, BootloaderConventions conventions = {});
  ~UpgradableProduct();

  // Applied to every bootloader the product starts, before it is plugged
  // (faults, hooks).
  void prepare_bootloader(std::function<void(EmulatedBootloader&)> setup);
  // Restarts into the bootloader at once (as a key held at power-up does).
  void restart_into_bootloader();
  // The cable is pulled (from any thread, also from a hook of the device).
  void unplug();
  // Plugged in again, it comes up in its bootloader, the one it was in or a
  // new one when it ran its application.
  void plug_in_bootloader();

  // Waits until the product runs its bootloader (true) or its application.
  bool wait_in_bootloader(bool in_bootloader, std::chrono::milliseconds limit = std::chrono::seconds(10));
  bool in_bootloader() const;
  // The device plugged now.
  std::shared_ptr<EmulatedDevice> hid() const;
  // The running bootloader or the running application's model; null when
  // the product runs the other one.
  EmulatedBootloader* bootloader() const;
  FirmwareModel* model() const;
  // How often a verified image was started.
  int upgrades() const;
  const DeviceProfile& profile() const { return profile_; }

 private:
  void switch_to(bool bootloader);
  void retire();
  void plug_application();
  void plug_bootloader();

  EmulatedHidBackend& backend_;
  const DeviceProfile profile_;
  const BootloaderConventions conventions_;
  // Restarts run on threads of their own. Declared before the device parts,
  // whose threads (a hook of the device, a started image) may still ask for
  // one while those parts go: they find the product closing.
  std::mutex switches_mutex_;
  bool closing_ = false;
  std::vector<std::thread> switches_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void(EmulatedBootloader&)> setup_;
  std::shared_ptr<EmulatedDevice> hid_;
  // The firmware goes before the model it answers from.
  std::unique_ptr<FirmwareModel> model_;
  std::unique_ptr<EmulatedFirmware> firmware_;
  std::unique_ptr<EmulatedBootloader> bootloader_;
  int upgrades_ = 0;
  // What the product left behind: a thread of the old one may still run.
  std::vector<std::shared_ptr<void>> retired_;
};

}  // namespace zuvi::testing
