#pragma once
// A short message at the bottom of a screen: one line of plain text on the
// inverse surface (an error on the error colour), shown for a while and then
// gone. A new message over the same screen replaces the one shown.
#include <QString>

class QLabel;
class QWidget;

enum class ShortMessageRole { info, error };

// Shows `text` over the bottom of `screen` for `milliseconds`; the label.
QLabel* showShortMessage(QWidget* screen, const QString& text, int milliseconds = 2000,
                         ShortMessageRole role = ShortMessageRole::info);
