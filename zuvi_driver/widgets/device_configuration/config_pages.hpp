#pragma once
// The page switch: the page element the frame shows for a ConfigPage. A new
// element is built at every call; the frame discards the previous one.
#include "widgets/device_configuration/config_page.hpp"

class DeviceConfiguration;
class QWidget;

QWidget* buildConfigPage(ConfigPage page, DeviceConfiguration& config);
