#pragma once
// What the firmware server offers for a device: the first firmware row of a
// model in a channel's firmware description of a product. The application
// installs the server lookup at start; tests install their own answers.
//
// UI thread only.
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "services/firmware/firmware_config.hpp"
#include "zuvi/runtime/task.hpp"

struct FirmwareOnSite {
  QString modelName;
  std::uint16_t version = 0;
};

class FirmwareSite {
 public:
  virtual ~FirmwareSite() = default;
  // Nothing when the channel (its base address ends with "/") lists no
  // firmware for the model, or the description cannot be had; never fails.
  virtual zuvi::runtime::Task<std::optional<FirmwareOnSite>> hasFirmwareOnSite(int productId, int modelCode,
                                                                                QString channelBase) = 0;
  // A product's whole firmware description on a channel; nothing when it
  // cannot be had (no answer, an error page, a body that does not parse),
  // which the caller tells apart from a description that lists no firmware
  // for a model.
  virtual zuvi::runtime::Task<std::optional<FirmwareConfig>> firmwareConfig(int productId, QString channelBase) = 0;
};

// The installed lookup; none before one is installed.
FirmwareSite* firmwareSite();
// Replaces the installed lookup (none removes it).
void installFirmwareSite(std::unique_ptr<FirmwareSite> site);
