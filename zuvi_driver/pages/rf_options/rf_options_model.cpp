/*
 * Works out what the RF page shows and what follows a write, from the record and the model code
 * alone, without asking a device. Two tests carry the rules: a companion range that is present and
 * not 0 means the value is offered, and 2.4 GHz needs an offered mode choice as well as mode 1.
 * The row list and the pairing check share that second test. The only data kept is constant, so
 * the functions can be called in any order.
 */
#include "pages/rf_options/rf_options_model.hpp"

#include "l10n/l10n_wrap.hpp"
#include "logic/numbers/dec_or_hex.hpp"

namespace rf_options {

namespace {

// Above this model code a device applies a new address or channel only
// after a restart.
constexpr int kRestartAbove = 4096;
const QString kHexPrefix = QStringLiteral("0x");

// A companion range that is there and not 0: the device offers the value.
bool offered(std::optional<std::uint8_t> range) { return range.value_or(0) != 0; }

}  // namespace

bool inTwoPointFourMode(const RFConfig& record) {
  return offered(record.rf_mode_select_range()) && record.rf_mode() == kTwoPointFour;
}

std::vector<RfRow> rowsFor(const RFConfig& record, bool devMode) {
  std::vector<RfRow> rows;
  const bool twoPointFour = inTwoPointFourMode(record);
  if (offered(record.rf_mode_select_range())) rows.push_back(RfRow::mode);
  if (twoPointFour) rows.push_back(devMode ? RfRow::addressField : RfRow::pairButton);
  if (devMode && twoPointFour && offered(record.rf_ch_range())) rows.push_back(RfRow::channel);
  if (devMode && offered(record.rf_gap_range())) rows.push_back(RfRow::gap);
  if (devMode && offered(record.rf_time_out_range())) rows.push_back(RfRow::timeOut);
  if (offered(record.rf_sleep_time_range())) rows.push_back(RfRow::sleepTime);
  if (offered(record.rf_led_time_range())) rows.push_back(RfRow::ledTimeOut);
  return rows;
}

const std::map<int, QString>& rfModeNames() {
  static const std::map<int, QString> names{{0, QStringLiteral("BLE & Auto")}, {1, QStringLiteral("2.4GHz")}};
  return names;
}

QString modeName(int mode, const AppL10n& texts) {
  const auto found = rfModeNames().find(mode);
  if (found != rfModeNames().end()) return found->second;
  return texts.unknow() + QLatin1Char(' ') + QString::number(mode);
}

std::vector<std::pair<int, QString>> modeChoices(int selectRange, const AppL10n& texts) {
  std::vector<std::pair<int, QString>> choices;
  // The range is the highest mode, not a count: 2 gives modes 0, 1 and 2, the last named by its
  // number because the table has no entry for it.
  for (int mode = 0; mode <= selectRange; ++mode) choices.emplace_back(mode, modeName(mode, texts));
  return choices;
}

QString formatAddress(std::uint32_t address) {
  // Only the digits are upper-cased, before the prefix is joined, so the x stays small: 6699
  // becomes 0x1A2B. Short addresses are not padded.
  return kHexPrefix + QString::number(address, 16).toUpper();
}

std::optional<std::uint32_t> parseAddress(const QString& text) {
  const auto address = parseDecOrHex(text, 0xFFFFFFFF);
  return address ? std::optional<std::uint32_t>(std::uint32_t(*address)) : std::nullopt;
}

std::pair<QString, std::optional<std::uint32_t>> addressEdit(const std::optional<QString>& newText,
                                                             const std::optional<QString>& oldText,
                                                             std::uint32_t current) {
  if (!newText && !oldText) return {formatAddress(current), current};
  if (newText) {
    // The typed text goes back unchanged, so 0x1a is not rewritten to 0x1A under the user's
    // cursor.
    if (const auto address = parseAddress(*newText)) return {*newText, address};
  }
  return {oldText.value_or(QStringLiteral("0")), std::nullopt};
}

bool appliesAfterRestart(std::optional<int> modelCode) { return modelCode && *modelCode > kRestartAbove; }

AfterWrite afterAddressWrite(std::optional<int> modelCode) {
  return appliesAfterRestart(modelCode) ? AfterWrite::askReboot : AfterWrite::save;
}

AfterWrite afterChannelWrite(std::optional<int> modelCode) {
  return appliesAfterRestart(modelCode) ? AfterWrite::askReboot : AfterWrite::nothing;
}

// 0x1005 and 0x0005 differ by 0x1000 and pair; equal codes give 0 and do not. The order of the two
// codes does not matter.
bool canPair(int modelCode, int otherModelCode) { return (modelCode ^ otherModelCode) == kPairingBit; }

bool pairedWith(const RFConfig& other, const RFConfig& mine) {
  return inTwoPointFourMode(other) && other.rf_addr() == mine.rf_addr() && other.rf_ch() == mine.rf_ch();
}

PairOutcome pairOutcome(const PairQuery& query, const RFConfig& mine, int myModelCode) {
  if (!query.offersProtocol) return PairOutcome::unreadable;
  // Tested before the model code, so a device that already shares the address and channel counts
  // as paired even when its model code could not be read.
  if (query.rfConfig && pairedWith(*query.rfConfig, mine)) return PairOutcome::paired;
  if (!query.modelCode) return PairOutcome::unreadable;
  return canPair(myModelCode, *query.modelCode) ? PairOutcome::pairable : PairOutcome::notCompatible;
}

QString otherDeviceName(const std::optional<std::string>& productName, const AppL10n& texts) {
  if (productName && !productName->empty()) return QString::fromStdString(*productName);
  return texts.unknow() + QLatin1Char(' ') + texts.device();
}

}  // namespace rf_options
