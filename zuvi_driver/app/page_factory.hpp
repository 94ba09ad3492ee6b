#pragma once
// The page switch: the page element the frame shows for a ConfigPage. A new
// element is built at every call; the frame discards the previous one.
#include "logic/pages/config_page.hpp"

class DeviceConfiguration;
class QWidget;

QWidget* buildConfigPage(ConfigPage page, DeviceConfiguration& config);

// Hands the screens that the pages open by name (the configuration frame's
// pages, the settings screen) to the pages that open them: pages never
// include one another.
void installPageFactories();
