#pragma once
// The question a device card asks before it opens a device that supports
// high-speed USB reporting but runs at the base rate.
#include <functional>

class QDialog;
class QWidget;

enum class SpeedUpgradeDialogAction { cancel, upgrade, dontShowAgain };

// "Don't ask again", "Not now" and "Switch", in this order; closing the
// dialog any other way answers cancel. Answers once, later.
QDialog* showSpeedUpgradeDialog(QWidget* parent, std::function<void(SpeedUpgradeDialogAction)> done);
