#pragma once
// The pieces the device password dialogs (unlock, lock) share: the hidden
// password line and the small texts under a field.
#include <QColor>
#include <QString>

class QLabel;
class QLineEdit;

// A line for a device password: every character shown as "•", and no input
// help that would learn or keep what is typed.
QLineEdit* makePasswordEdit(const QString& objectName);

// Plain, wrapped text in the caption size and `color`.
QLabel* smallText(const QString& text, const QColor& color);
