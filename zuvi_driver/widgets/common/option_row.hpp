#pragma once
// One row of the device and RF option pages: the option's name on the left,
// its control in a fixed 200 x 50 box on the right, wider only for a control
// that cannot be narrower (a button's caption).
#include <QString>

class QWidget;

// The row takes ownership of `control`.
QWidget* buildOption(const QString& label, QWidget* control, QWidget* parent = nullptr);
