/*
 * Offers the device's texts in a drop-down, filled from the cache or, failing that, by a device
 * read that also fills the cache. Both ways end in showTexts(), which gives the drop-down its
 * options together with the stored slot.
 */
#include "widgets/key_options/texts.hpp"

#include <QVBoxLayout>
#include <string>

#include "device_context/device_configuration.hpp"
#include "device_context/whole_lists.hpp"
#include "logic/text_slots/text_slots.hpp"
#include "zuvi/api/zuvi_device/commands.hpp"
#include "widgets/common/dropdowns.hpp"
#include "widgets/key_options/device_read_area.hpp"

namespace {

// The drop-down's callback, which reports the chosen slot as a list of one.
std::function<void(int)> reportAsList(std::function<void(const std::vector<int>&)> onChanged) {
  // Owns the moved callback, so it works after the constructor's parameter is gone. An empty
  // callback is skipped.
  return [onChanged = std::move(onChanged)](int slot) {
    if (onChanged) onChanged({slot});
  };
}

}  // namespace

// config is held by reference and must outlive the editor. The drop-down is created before the
// area that takes it, following the order of the members.
TextsOptions::TextsOptions(const QString& label, int value, DeviceConfiguration& config,
                           std::function<void(const std::vector<int>&)> onChanged, QWidget* parent)
    : QWidget(parent),
      value_(value),
      config_(config),
      dropdown_(new DropDownSingleSelection(label, value, reportAsList(std::move(onChanged)), {})),
      area_(new DeviceReadArea(dropdown_)) {
  dropdown_->setObjectName(QStringLiteral("textSlots"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  if (const auto& texts = config_.cachedTexts())
    showTexts(*texts);
  else
    readTexts();
}

// Suspends at co_await, so the constructor returns before the texts arrive. Only a complete list
// gets past the check to be converted, cached and shown.
UiFlow TextsOptions::readTexts() {
  const auto device = config_.device();
  auto read = wholeList(device, zuvi::api::zuvi_device::device::cmd::kString, device.get_strings());
  const auto records = co_await onUi(std::move(read), this);
  // A list cut short is no answer; nothing is kept, so the next editor asks
  // again.
  if (!records) co_return area_->showFailure();
  const QStringList texts = text_slots::textsOf(*records);
  config_.setCachedTexts(texts);
  showTexts(texts);
}

// The option's value is the index from 0, while the label counts from 1: slot 0 holding "abc"
// reads "1: abc".
void TextsOptions::showTexts(const QStringList& texts) {
  std::vector<DropdownOption> choices;
  for (int slot = 0; slot < texts.size(); ++slot)
    choices.emplace_back(slot, QString::number(slot + 1) + QStringLiteral(": ") + texts[slot]);
  dropdown_->setOptions(std::move(choices), value_);
  area_->showContent();
}
