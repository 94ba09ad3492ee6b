#pragma once
// What a menu entry opens while its page is not part of the program yet: the
// page's title over an empty page area. Its object name is the page's class
// name, as the real page's will be.
#include "widgets/page/device_page.hpp"

class PagePlaceholder : public DevicePage {
 public:
  PagePlaceholder(DeviceConfiguration& config, ConfigPage page, QWidget* parent = nullptr);

 protected:
  UiFlow load(int generation) override;
};
