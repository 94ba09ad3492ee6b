/*
 * Turns profile names into emulated devices that answer their protocol. For each name,
 * plug_products looks up a profile, makes its serial unique, has make_product wire device,
 * firmware, model and any stores together, and only then plugs the result into the backend. The
 * caller must keep the returned products, since they own the firmware and models behind the
 * plugged devices.
 */
#include "support/emulated_firmware/named_products.hpp"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace zuvi::testing {

// The match is exact, case and spaces included: in "lcd, keypad" the second name is " keypad",
// which gives nullopt.
std::optional<DeviceProfile> profile_named(const std::string& name) {
  if (name == "keypad") return small_keypad();
  if (name == "keyboard") return analog_keyboard();
  if (name == "lcd") return lcd_device();
  if (name == "locked") return locked_keypad();
  if (name == "receiver") return rf_receiver();
  if (name == "foreign_receiver") return foreign_receiver();
  return std::nullopt;
}

namespace {

bool lists_screen_buffer(const DeviceProfile& profile) {
  return std::find(profile.api_list.begin(), profile.api_list.end(), fw_cmd::kScreenBuffer) != profile.api_list.end();
}

}  // namespace

EmulatedProduct make_product(const DeviceProfile& profile) {
  EmulatedProduct product;
  product.hid = make_product_device(profile);
  product.firmware = std::make_unique<EmulatedFirmware>(product.hid);
  product.model = std::make_unique<FirmwareModel>(profile);
  product.model->install(*product.firmware);
  if (!profile.image_stores.empty() || !profile.script_slots.empty()) {
    product.stores = std::make_unique<AddressableStores>(*product.firmware);
    for (const auto& [slot, content] : profile.image_stores) product.stores->set_slot(fw_cmd::kImageStore, slot, content);
    for (const auto& [slot, content] : profile.script_slots)
      product.stores->set_slot(fw_cmd::kScripts, slot, content);
  }
  if (lists_screen_buffer(profile)) {
    // A profile with image or script slots already has its stores here; replacing them would lose
    // the content set above.
    if (!product.stores) product.stores = std::make_unique<AddressableStores>(*product.firmware);
    // The screen shows what the device's element lists draw, with the
    // pictures of its image stores.
    product.stores->set_frame_source([model = product.model.get(), stores = product.stores.get()] {
      // The captured raw pointers stay valid when the product is moved, because its unique_ptr
      // members hand over the same heap objects.
      return model->screen_frame([stores](std::uint8_t slot) { return stores->slot(fw_cmd::kImageStore, slot); });
    });
  }
  return product;
}

std::vector<EmulatedProduct> plug_products(EmulatedHidBackend& backend, const std::string& names) {
  std::vector<EmulatedProduct> products;
  std::stringstream list(names);
  std::string name;
  while (std::getline(list, name, ',')) {
    if (name.empty()) continue;
    auto profile = profile_named(name);
    if (!profile) throw std::invalid_argument("unknown emulated profile: " + name);
    static int plugged = 0;
    // The counter runs on across calls, so serials stay distinct between lists too: "lcd,lcd" in a
    // first call appends -0 and -1, and the next call starts at -2.
    profile->serial += "-" + std::to_string(plugged++);
    EmulatedProduct product = make_product(*profile);
    backend.plug(product.hid);
    products.push_back(std::move(product));
  }
  return products;
}

}  // namespace zuvi::testing
