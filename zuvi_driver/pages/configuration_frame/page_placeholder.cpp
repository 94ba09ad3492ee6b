/*
 * Shows a blank widget as its content, and loading only reveals it, without reading from the
 * device.
 */
#include "pages/configuration_frame/page_placeholder.hpp"

PagePlaceholder::PagePlaceholder(DeviceConfiguration& config, ConfigPage page, QWidget* parent)
    : DevicePage(config, page, Reload::never, parent) {
  showContent(new QWidget);
  start();
}

UiFlow PagePlaceholder::load(int) {
  showContent();
  co_return;
}
