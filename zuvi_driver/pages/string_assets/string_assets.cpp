/*
 * Fills in the text slot page's hooks for the device's strings and adds an encoding choice to each
 * row. The base page is handed the function that sends one record, and readSlots supplies the
 * records. An encoding picked in a row changes that slot's record first; the row is then refreshed
 * and the slot reported as changed.
 */
#include "pages/string_assets/string_assets.hpp"

#include <QLineEdit>

#include "device_context/device_configuration.hpp"
#include "pages/string_assets/string_assets_model.hpp"
#include "services/log/log.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/text_slots/text_slot_list.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"

namespace {

constexpr int kEncodingWidth = 150;

}  // namespace

StringAssets::StringAssets(DeviceConfiguration& config, QWidget* parent)
    : TextSlotsPage(config, ConfigPage::strings, zuvi::api::zuvi_device::device::cmd::kString,
                    [](const zuvi::api::zuvi_device::ZuviDevice& device, std::uint8_t index, StringContent record) {
                      return device.set_string(index, std::move(record));
                    },
                    parent) {
  // Called here because the overrides of this class are not reached while the base constructor
  // runs.
  start();
}

DropDownSingleSelection* StringAssets::encoding(int slot) const {
  // Found by the object name that rowExtra gives the choice.
  return list()->row(slot)->findChild<DropDownSingleSelection*>(QStringLiteral("slotEncoding"));
}

zuvi::runtime::Task<std::vector<StringAssets::StringContent>> StringAssets::readSlots() {
  return config().device().get_strings();
}

void StringAssets::forgetKeyPageCopy() { config().clearCachedTexts(); }

QLineEdit* StringAssets::makeField() { return new QLineEdit; }

bool StringAssets::accepts(const StringContent& record, const QString& text) const {
  return text_slots::fits(record, text);
}

QWidget* StringAssets::rowExtra(QWidget* row, int slot) {
  const auto& record = records().at(std::size_t(slot));
  std::vector<DropdownOption> choices;
  for (const auto& [value, name] : string_assets::encodingChoices(record.encoding_byte()))
    choices.emplace_back(value, name);
  // A record without an encoding byte passes no current value. The handler keeps the row, not the
  // slot number, and looks the slot up when a choice is made.
  auto* choice = new DropDownSingleSelection(
      QString(), record.encoding_byte() ? std::optional<int>(*record.encoding_byte()) : std::nullopt,
      [this, row](int encoding) { encodingChosen(row, encoding); }, std::move(choices));
  choice->setObjectName(QStringLiteral("slotEncoding"));
  choice->setFixedWidth(kEncodingWidth);
  return choice;
}

void StringAssets::encodingChosen(QWidget* row, int encoding) {
  const int slot = slotOf(row);
  if (slot < 0) return;
  StringContent& record = records()[std::size_t(slot)];
  // A failure is logged and does not stop the steps below: the row is shown again from the record
  // as it then stands.
  if (!record.encoding(std::uint8_t(encoding))) logWarning("Failed to set string encoding");
  refreshRow(slot);
  slotChanged(slot);
}
