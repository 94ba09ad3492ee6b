/*
 * Fits the shared delay editor to a toggle key, with a single function box and a delay that goes
 * straight into the key's record.
 */
#include "pages/advanced_key/advanced_key_tk.hpp"

// The pointer is copied to the base, not moved, because the delay's arguments use it in the same
// call.
AdvancedKeyTK::AdvancedKeyTK(DeviceConfiguration& config, std::shared_ptr<ToggleKey> info, OnResult onResult,
                             QWidget* parent)
    : DelayKeyEditor(config, info, advanced_key::Kind::toggleKey, {{134, 140}},
                     {info->delay(), [info](int delay) { info->setDelay(delay); }}, std::move(onResult), parent) {
  setObjectName(QStringLiteral("toggleKeyEditor"));
}

void AdvancedKeyTK::picked(const KeyLayout& row) { write(0, row); }
