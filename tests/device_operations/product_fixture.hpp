#pragma once
// Fixture of the device-operation tests: emulated products (a device
// profile's USB device and firmware model) plugged into the emulated HID
// backend and attached to the library, with short protocol time limits.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "support/attached_device.hpp"
#include "support/emulated_firmware/device_profiles.hpp"
#include "support/emulated_firmware/firmware_model.hpp"
#include "support/log_capture.hpp"
#include "zuvi/api/zuvi_device/device.hpp"

namespace zuvi::testing {

using api::zuvi_device::ZuviDevice;
using api::zuvi_device::byte_converter::RwBytes;
using api::zuvi_device::structures::StringContent;
using namespace std::chrono_literals;

inline constexpr auto kReplyLimit = 300ms;

// The attached firmware goes before the model it answers from.
struct Product {
  std::unique_ptr<FirmwareModel> model;
  AttachedDevice attached;

  const ZuviDevice& device() const { return attached.device; }
  EmulatedFirmware& firmware() const { return *attached.firmware; }
  // Puts the model's handlers back after a test replaced some.
  void restore_firmware() const { model->install(*attached.firmware); }
};

using ProfileMaker = DeviceProfile (*)();

class ProductTest : public ::testing::Test {
 protected:
  void SetUp() override {
    api::zuvi_device::device::set_timing({200ms, kReplyLimit, 2000ms});
    backend = start_library();
  }

  // The product of a profile, plugged in on first use.
  Product& product(ProfileMaker make) {
    DeviceProfile profile = make();
    auto [it, fresh] = products_.try_emplace(profile.serial);
    if (fresh) {
      it->second.model = std::make_unique<FirmwareModel>(profile);
      it->second.attached = plug_and_attach(*backend, make_product_device(profile));
      it->second.model->install(*it->second.attached.firmware);
      assert_answering(it->second.device());
    }
    return it->second;
  }

  // Unplugs the product and waits until the library has let it go.
  void unplug(Product& p) {
    backend->unplug(p.attached.hid);
    ASSERT_TRUE(wait_attached(p.device(), false));
  }

  LogCapture log;
  std::shared_ptr<EmulatedHidBackend> backend;

 private:
  // An attached product answers its very first request.
  static void assert_answering(const ZuviDevice& device) {
    ASSERT_TRUE(device.get_system_info().get()) << "the product does not answer";
  }

  std::map<std::string, Product> products_;
};

template <typename R>
std::optional<Bytes> bytes_of(const std::optional<R>& record) {
  if (!record) return std::nullopt;
  return record->into_vec();
}

template <typename R>
R record_of(Bytes bytes) {
  return R::new_(RwBytes::new_(std::move(bytes)));
}

// A copy with every byte from `from` on changed, so that a write shows.
inline Bytes edited(Bytes bytes, std::size_t from = 0) {
  for (std::size_t i = from; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(bytes[i] ^ 0x5A);
  return bytes;
}

}  // namespace zuvi::testing
