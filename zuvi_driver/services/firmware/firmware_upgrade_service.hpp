#pragma once
// The firmware server lookups: a product's firmware description on one
// channel (cached in FirmwareConfigCache) and the firmware it lists for a
// model. A channel base address ends with "/"; the description of product
// id P is at base + P + "/config.json".
//
// Every failure ends in nothing, with one printed line:
//   "Failed to request firware info at <url>:\n <error>" (no answer, an
//     answer that is not 200 OK, time-out; nothing is cached then)
//   "Failed to parse firware info at <url>:\n <error>" (the body stays cached)
//
// UI thread only.
#include <QString>
#include <optional>

#include "services/firmware/firmware_config.hpp"
#include "services/firmware/firmware_site.hpp"
#include "zuvi/runtime/task.hpp"

class FirmwareUpgradeService {
 public:
  static constexpr int kRequestTimeLimitMs = 5000;

  // The description, with a 5-second limit on the request.
  static zuvi::runtime::Task<std::optional<FirmwareConfig>> getFirmwareConfig(int productId, QString channelBase);
  // The model name ("Unknown" when the row has none) and version (0 when it
  // has none) of the first row for `modelCode`.
  static zuvi::runtime::Task<std::optional<FirmwareOnSite>> hasFirmwareOnSite(int productId, int modelCode,
                                                                              QString channelBase);
};

// The firmware site the program installs at start: the server lookups above.
class ServerFirmwareSite final : public FirmwareSite {
 public:
  zuvi::runtime::Task<std::optional<FirmwareOnSite>> hasFirmwareOnSite(int productId, int modelCode,
                                                                        QString channelBase) override {
    return FirmwareUpgradeService::hasFirmwareOnSite(productId, modelCode, std::move(channelBase));
  }
  zuvi::runtime::Task<std::optional<FirmwareConfig>> firmwareConfig(int productId, QString channelBase) override {
    return FirmwareUpgradeService::getFirmwareConfig(productId, std::move(channelBase));
  }
};
