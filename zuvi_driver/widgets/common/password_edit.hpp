#pragma once
// The hidden password line of the device password dialogs (unlock, lock)
// and the passwords page.
#include <QString>

class QLineEdit;

// A line for a device password: every character shown as "•", and no input
// help that would learn or keep what is typed.
QLineEdit* makePasswordEdit(const QString& objectName);
