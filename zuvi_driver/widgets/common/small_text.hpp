#pragma once
// The small texts of forms and dialogs: notes and warnings under a field,
// and a field's error line.
#include <QColor>
#include <QString>

class OutlinedField;
class QLabel;

// Plain, wrapped text in the caption size and `color`.
QLabel* smallText(const QString& text, const QColor& color);

// The line for a field's error, in the error colour, empty until there is
// one. It keeps one line's room while empty: a dialog neither grows nor
// moves its buttons under the pointer when an error shows.
QLabel* errorLine(const QString& objectName);

// Shows `text` in `line` and marks `field` as wrong; an empty text clears
// both.
void showFieldError(OutlinedField* field, QLabel* line, const QString& text);
