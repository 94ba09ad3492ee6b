/*
 * Makes the options from the layer count known at construction and leaves selection and callbacks
 * to the base drop-down.
 */
#include "widgets/key_options/fn_layers_dropdown.hpp"

#include "device_context/device_configuration.hpp"

namespace {

// A count of 2 gives "fn 0" and "fn 1"; 0 gives an empty list.
std::vector<DropdownOption> layerChoices(int count) {
  std::vector<DropdownOption> choices;
  for (int layer = 0; layer < count; ++layer)
    choices.emplace_back(layer, QStringLiteral("fn ") + QString::number(layer));
  return choices;
}

}  // namespace

FnLayersDropdown::FnLayersDropdown(const QString& label, int value, const DeviceConfiguration& config,
                                   std::function<void(int)> onChanged, QWidget* parent)
    : DropDownSingleSelection(label, value, std::move(onChanged), layerChoices(config.fnLayerCount().value_or(0)),
                              parent) {}
