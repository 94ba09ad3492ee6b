#pragma once
// The bootloader's version and model code from its reply to the
// bootloader-info request, logged as the upgrade screen shows them.
#include <QString>
#include <functional>
#include <optional>

#include "services/firmware/upgrade_steps.hpp"
#include "zuvi/api/bootloader/hid_passive_rw.hpp"

// The version and model code as device fields; nothing (and "Failed to get
// model code" logged) when the reply is missing or too short.
std::optional<UpgradeDeviceFields> readBootloaderInfo(const zuvi::api::bootloader::HidPassiveRW::Reply& reply,
                                                      int productId, const std::function<void(const QString&)>& log);
