#pragma once
// Opening the firmware upgrade screen from any page: the application hands
// over how the screen is made (pages never include one another).
#include <QWidget>
#include <functional>

#include "services/firmware/firmware_upgrade_run.hpp"

using UpgradeScreenFactory = std::function<QWidget*(UpgradeOptions options)>;

void setUpgradeScreen(UpgradeScreenFactory make);
// Pushes the screen for an upgrade with `options`; `closed` runs once it is
// popped. Nothing happens before a factory is set.
void openUpgradeScreen(UpgradeOptions options, std::function<void()> closed = {});
