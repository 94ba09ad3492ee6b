#pragma once
// The icon of each page's side-menu entry.
#include "logic/pages/config_page.hpp"
#include "widgets/common/icons.hpp"

AppIcon pageIcon(ConfigPage page);
