/*
 * Offers the password slots in a drop-down, whose options come from the cached count or from a
 * device read. Both ways end in showSlots(); a failed read ends in the area's failure display
 * instead.
 */
#include "widgets/key_options/password.hpp"

#include <QVBoxLayout>
#include <optional>

#include "device_context/device_configuration.hpp"
#include "device_context/whole_lists.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/key_options/device_read_area.hpp"

// config is kept by reference and must outlive the editor. The drop-down starts without options.
PasswordOptions::PasswordOptions(const QString& label, int value, DeviceConfiguration& config,
                                 std::function<void(int)> onChanged, QWidget* parent)
    : QWidget(parent),
      value_(value),
      config_(config),
      dropdown_(new DropDownSingleSelection(label, value, std::move(onChanged), {})),
      area_(new DeviceReadArea(dropdown_)) {
  dropdown_->setObjectName(QStringLiteral("passwordSlots"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Tests whether a count is known, not its value, so a cached 0 also spares the read.
  if (const auto slotCount = config_.cachedPasswordSlots())
    showSlots(*slotCount);
  else
    readSlots();
}

// A coroutine: the constructor goes on while the list is being read.
UiFlow PasswordOptions::readSlots() {
  const auto device = config_.device();
  auto read = wholeList(device, zuvi::api::zuvi_device::device::cmd::kPassword, device.get_passwords());
  // Only the count is kept: the password texts go with the if statement.
  std::optional<int> slotCount;
  if (const auto passwords = co_await onUi(std::move(read), this)) slotCount = int(passwords->size());
  // A list cut short is no answer; nothing is kept, so the next editor asks
  // again.
  if (!slotCount) co_return area_->showFailure();
  config_.setCachedPasswordSlots(*slotCount);
  showSlots(*slotCount);
}

// Labels count from 1 but values from 0: a count of 3 shows "1" to "3" for slots 0 to 2.
void PasswordOptions::showSlots(int count) {
  std::vector<DropdownOption> choices;
  for (int slot = 0; slot < count; ++slot) choices.emplace_back(slot, QString::number(slot + 1));
  dropdown_->setOptions(std::move(choices), value_);
  area_->showContent();
}
