/*
 * Sets up the shared delay editor for a mod-tap: two function boxes, and a delay read from and
 * stored in the same ModTap.
 */
#include "pages/advanced_key/advanced_key_mt.hpp"

AdvancedKeyMT::AdvancedKeyMT(DeviceConfiguration& config, std::shared_ptr<ModTap> info, OnResult onResult,
                             QWidget* parent)
    : DelayKeyEditor(config, info, advanced_key::Kind::modTap, {{78, 182}, {157, 182}},
                     {info->delay(), [info](int delay) { info->setDelay(delay); }}, std::move(onResult), parent) {
  setObjectName(QStringLiteral("modTapEditor"));
}

void AdvancedKeyMT::picked(const KeyLayout& row) {
  // Returning at the first empty box keeps one tap from filling both.
  for (std::size_t i = 0; i < boxes().size(); ++i) {
    if (isEmpty(i)) return write(i, row);
  }
}
