#pragma once
// The questions of the device options page. Each opens over `parent`'s
// window and answers once through its callback (false when it is closed any
// other way than by Confirm); the UI thread never waits for it.
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// "Reboot Device Now?" after a new USB speed: Confirm answers true.
QDialog* showRebootPrompt(QWidget* parent, std::function<void(bool)> done);

// Before the device restarts into its bootloader for a firmware upgrade:
// `choice` names the channel and its version (the button's text); with
// `unsaved` the user is told that changes not yet saved will be lost.
QDialog* showUpgradeConfirm(QWidget* parent, const QString& choice, bool unsaved, std::function<void(bool)> done);
