#pragma once
// One row of the device and RF option pages: the option's name on the left,
// its control in a fixed 200 x 50 box on the right.
#include <QString>

class QWidget;

// The row takes ownership of `control`.
QWidget* buildOption(const QString& label, QWidget* control, QWidget* parent = nullptr);
