/*
 * Turns each report of the HID layer into a list of BlockedInterface and publishes that list whole
 * in `blocked`, so a report replaces the one before it and an empty report clears the list.
 */
#include "services/device_list/device_access.hpp"

#include "services/ui_thread/ui_thread.hpp"
#include "zuvi/api/hid/hid_api.hpp"

void DeviceAccess::followLibrary() {
  using zuvi::api::hid::hid_api::UnopenedInterface;
  auto onChange = [](std::vector<UnopenedInterface> unopened) {
    std::vector<BlockedInterface> interfaces;
    for (const auto& u : unopened)
      interfaces.push_back({QString::fromStdString(u.path), u.vendor_id, u.product_id,
                            QString::fromStdString(u.error)});
    blocked.set(std::move(interfaces));
  };
  zuvi::api::hid::hid_api::sub_unopened_interfaces(
      zuvi::api::hid::hid_api::SafeCallbackUnopened(answerAtOnce<std::vector<UnopenedInterface>>(onChange)));
}
