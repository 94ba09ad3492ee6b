/*
 * Swaps one emulated device for another to act out a product that restarts. Hooks of the running
 * device ask for a change through switch_to(), whose thread retires the old parts, plugs the new
 * ones and wakes wait_in_bootloader(). Whether bootloader_ is set is the state itself, guarded by
 * mutex_; switches_mutex_ guards just the thread list and the closing flag.
 */
#include "support/emulated_bootloader/upgradable_product.hpp"

#include "support/emulated_hid/descriptors.hpp"

namespace zuvi::testing {

UpgradableProduct::UpgradableProduct(EmulatedHidBackend& backend, DeviceProfile profile,
                                     BootloaderConventions conventions)
    : backend_(backend), profile_(std::move(profile)), conventions_(conventions) {
  // Once plugged, the device may ask for a restart; that switch waits on this lock until the
  // application is fully set up.
  std::lock_guard lock(mutex_);
  plug_application();
}

UpgradableProduct::~UpgradableProduct() {
  // No restart is queued from here on, so none is left behind the ones
  // joined here: a started image's thread may ask for one at any moment.
  std::vector<std::thread> switches;
  {
    std::lock_guard lock(switches_mutex_);
    closing_ = true;
    switches = std::move(switches_);
  }
  // Joined with neither mutex held, because a pending switch needs mutex_ to finish.
  for (auto& t : switches) t.join();
  std::lock_guard lock(mutex_);
  if (hid_ && hid_->plugged()) backend_.unplug(hid_);
}

void UpgradableProduct::prepare_bootloader(std::function<void(EmulatedBootloader&)> setup) {
  std::lock_guard lock(mutex_);
  setup_ = std::move(setup);
}

void UpgradableProduct::restart_into_bootloader() { switch_to(true); }

void UpgradableProduct::switch_to(bool bootloader) {
  // Hooks call this on the device's own threads, under the device's locks:
  // the change runs apart, and only the thread list is locked here.
  std::lock_guard lock(switches_mutex_);
  if (closing_) return;
  switches_.emplace_back([this, bootloader] {
    std::lock_guard lock(mutex_);
    // A request for the state already reached is dropped, so two restarts in a row plug one
    // bootloader.
    if ((bootloader_ != nullptr) == bootloader) return;
    retire();
    if (bootloader) {
      plug_bootloader();
    } else {
      ++upgrades_;
      plug_application();
    }
    changed_.notify_all();
  });
}

// Needs mutex_ held. The old parts are kept, not destroyed, as one of their callbacks may still be
// running; the moves leave the members null for the next plug.
void UpgradableProduct::retire() {
  if (hid_ && hid_->plugged()) backend_.unplug(hid_);
  retired_.push_back(std::shared_ptr<void>(std::move(hid_)));
  retired_.push_back(std::shared_ptr<EmulatedFirmware>(std::move(firmware_)));
  retired_.push_back(std::shared_ptr<FirmwareModel>(std::move(model_)));
  retired_.push_back(std::shared_ptr<EmulatedBootloader>(std::move(bootloader_)));
}

// The parts stay in place: in_bootloader() and hid() answer as before the cable was pulled.
void UpgradableProduct::unplug() {
  std::shared_ptr<EmulatedDevice> hid;
  {
    std::lock_guard lock(mutex_);
    hid = hid_;
  }
  if (hid && hid->plugged()) backend_.unplug(hid);
}

// Runs on the caller's thread and builds a new bootloader even if one was running, so flash and
// request counts start afresh.
void UpgradableProduct::plug_in_bootloader() {
  std::lock_guard lock(mutex_);
  retire();
  plug_bootloader();
  changed_.notify_all();
}

void UpgradableProduct::plug_application() {
  hid_ = make_product_device(profile_);
  firmware_ = std::make_unique<EmulatedFirmware>(hid_);
  model_ = std::make_unique<FirmwareModel>(profile_);
  model_->install(*firmware_);
  model_->on_enter_bootloader([this] { switch_to(true); });
  // Plugged last, so that the first request finds its handlers installed.
  backend_.plug(hid_);
}

void UpgradableProduct::plug_bootloader() {
  EmulatedDevice::Config config;
  config.vendor_id = 0x8089;
  config.product_id = profile_.product_id;
  config.serial_number = profile_.serial;
  config.product_name = profile_.product_name;
  config.interfaces.push_back({"", bootloader_descriptor(), {}});
  hid_ = std::make_shared<EmulatedDevice>(std::move(config));
  EmulatedBootloader::Identity identity;
  identity.model_code = profile_.model_code;
  bootloader_ = std::make_unique<EmulatedBootloader>(hid_, identity, conventions_);
  bootloader_->on_started([this] { switch_to(false); });
  // Runs with mutex_ held: the setup must not call methods of the product that lock it.
  if (setup_) setup_(*bootloader_);
  backend_.plug(hid_);
}

bool UpgradableProduct::wait_in_bootloader(bool in_bootloader, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // The wait releases mutex_, letting a switch proceed; false means the limit passed first.
  return changed_.wait_for(lock, limit, [&] { return (bootloader_ != nullptr) == in_bootloader; });
}

bool UpgradableProduct::in_bootloader() const {
  std::lock_guard lock(mutex_);
  return bootloader_ != nullptr;
}

std::shared_ptr<EmulatedDevice> UpgradableProduct::hid() const {
  std::lock_guard lock(mutex_);
  return hid_;
}

// The pointer stays valid after a switch, since retire() keeps the old bootloader as long as the
// product lives.
EmulatedBootloader* UpgradableProduct::bootloader() const {
  std::lock_guard lock(mutex_);
  return bootloader_.get();
}

FirmwareModel* UpgradableProduct::model() const {
  std::lock_guard lock(mutex_);
  return model_.get();
}

int UpgradableProduct::upgrades() const {
  std::lock_guard lock(mutex_);
  return upgrades_;
}

}  // namespace zuvi::testing
