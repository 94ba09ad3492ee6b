#pragma once
// The rules of the RF settings page, without a window: which rows a wireless
// record offers, the names of the wireless modes, the address text, what a
// written address or channel needs afterwards, and which connected devices
// can pair with this one.
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zuvi/api/zuvi_device/structures/rf_config.hpp"

class AppL10n;

namespace rf_options {

// The record's mode byte of the 2.4 GHz link.
inline constexpr std::uint8_t kTwoPointFour = 1;

using RFConfig = zuvi::api::zuvi_device::structures::RFConfig;

// The rows of the page, in display order.
enum class RfRow {
  mode,
  addressField,  // developer mode: the address itself, with a pair button
  pairButton,    // otherwise: only the pair button
  channel,
  gap,
  timeOut,
  sleepTime,
  ledTimeOut,
};

// The device offers a mode choice and is in mode 1 (2.4 GHz).
bool inTwoPointFourMode(const RFConfig& record);
// The rows the record offers, top to bottom; some only in developer mode.
std::vector<RfRow> rowsFor(const RFConfig& record, bool devMode);

// The wireless modes by number: 0 "BLE & Auto", 1 "2.4GHz".
const std::map<int, QString>& rfModeNames();
// The mode's name; one without an entry is "Unknown" (in the user's language),
// a space and its number.
QString modeName(int mode, const AppL10n& texts);
// The choices 0 to `selectRange` with their names.
std::vector<std::pair<int, QString>> modeChoices(int selectRange, const AppL10n& texts);

// "0x" and the address in upper-case hexadecimal digits.
QString formatAddress(std::uint32_t address);
// Empty text is 0; "0x" and hexadecimal digits (none: 0); else a decimal
// number. Nothing for any other text or a value beyond 32 bits.
std::optional<std::uint32_t> parseAddress(const QString& text);
// The address field's conversion: without texts, the text of `current`;
// with them, the typed text and its address when it parses, else the old
// text ("0" when there is none) and nothing.
std::pair<QString, std::optional<std::uint32_t>> addressEdit(const std::optional<QString>& newText,
                                                             const std::optional<QString>& oldText,
                                                             std::uint32_t current);

// A device with a model code above 4096 (a receiver) takes a new address or
// channel only after a restart. Without a model code the device's kind is
// unknown, and no restart is asked for.
bool appliesAfterRestart(std::optional<int> modelCode);

// What follows a written address or channel: a restart where the device
// needs one; otherwise a save of the address, while a channel is left
// unsaved.
enum class AfterWrite { nothing, save, askReboot };
AfterWrite afterAddressWrite(std::optional<int> modelCode);
AfterWrite afterChannelWrite(std::optional<int> modelCode);

// Two devices pair when their model codes differ in bit 12 alone.
inline constexpr int kPairingBit = 0x1000;
bool canPair(int modelCode, int otherModelCode);

// What a connected device told about itself when asked for pairing.
struct PairQuery {
  bool offersProtocol = false;  // it has report 0x21 or 0x22
  std::optional<int> modelCode;
  std::optional<RFConfig> rfConfig;
};
enum class PairOutcome {
  unreadable,     // no model code: "Can't get device info."
  paired,         // on 2.4 GHz with this device's address and channel
  pairable,       // compatible model code
  notCompatible,  // any other model code
};
// `other` is on 2.4 GHz with the address and channel of `mine`.
bool pairedWith(const RFConfig& other, const RFConfig& mine);
PairOutcome pairOutcome(const PairQuery& query, const RFConfig& mine, int myModelCode);

// The USB product name, or "Unknown Device" (in the user's language) for a
// device without one.
QString otherDeviceName(const std::optional<std::string>& productName, const AppL10n& texts);

}  // namespace rf_options
